#pragma once

#include "framework/core/Array.h"
#include "framework/core/Geometry.h"

namespace BV {

// Fills polygons through the one process-wide GLU tessellator (odd winding rule). Crossing edges
// are split at new vertices. The triangles go into whatever is being drawn or recorded in the
// current OpenGL context. One thread only: the tessellator and its vertex store are shared.
class CGLPolygon {
public:
  // Creates the process-wide tessellator on first use.
  CGLPolygon();
  virtual ~CGLPolygon() = default;

  // Emits the filled polygon; any number of points, as they are.
  void Tessellate(const IArray<PointT<float>> &polygon);
};

}  // namespace BV
