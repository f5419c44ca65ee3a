#include "framework/renderer/opengl/GLPolygon.h"

#include <GL/glu.h>

#include <array>
#include <deque>

#include "framework/core/ArrayBuffer.h"
#include "framework/renderer/opengl/GLErrors.h"

namespace BV {

namespace {

GLUtesselator *gTessellator = nullptr;

// x, y, z of each point of the polygon being tessellated. It only grows.
ArrayBuffer<double> &VertexStore() {
  static ArrayBuffer<double> store;
  return store;
}

// The vertices the tessellator makes where edges cross; they must stay put until the polygon
// ends, so they live apart from the growing vertex store.
std::deque<std::array<GLdouble, 3>> &CombinedVertices() {
  static std::deque<std::array<GLdouble, 3>> vertices;
  return vertices;
}

void GLAPIENTRY Combine(GLdouble coords[3], void * /*neighbours*/[4], GLfloat /*weights*/[4], void **out) {
  try {
    std::array<GLdouble, 3> &vertex = CombinedVertices().emplace_back();
    vertex = {coords[0], coords[1], coords[2]};
    *out = vertex.data();
  } catch (...) {
    // Without the new vertex the tessellator drops the polygon rather than crash.
    *out = nullptr;
  }
}

using Callback = void(GLAPIENTRY *)();

}  // namespace

CGLPolygon::CGLPolygon() {
  if (gTessellator != nullptr) {
    return;
  }
  gTessellator = gluNewTess();
  if (gTessellator == nullptr) {
    return;
  }
  gluTessNormal(gTessellator, 0, 0, 1);
  gluTessProperty(gTessellator, GLU_TESS_TOLERANCE, 1.0);
  gluTessCallback(gTessellator, GLU_TESS_VERTEX, reinterpret_cast<Callback>(&glVertex3dv));
  gluTessCallback(gTessellator, GLU_TESS_BEGIN, reinterpret_cast<Callback>(&glBegin));
  gluTessCallback(gTessellator, GLU_TESS_END, reinterpret_cast<Callback>(&glEnd));
  gluTessCallback(gTessellator, GLU_TESS_COMBINE, reinterpret_cast<Callback>(&Combine));
}

void CGLPolygon::Tessellate(const IArray<PointT<float>> &polygon) {
  if (gTessellator == nullptr) {
    return;
  }
  const uint32_t count = polygon.GetCount();
  ArrayBuffer<double> &store = VertexStore();
  if (store.GetCount() < 3 * count) {
    store.SetCount(3 * count);
  }
  CombinedVertices().clear();
  gluTessProperty(gTessellator, GLU_TESS_BOUNDARY_ONLY, 0.0);
  gluTessBeginPolygon(gTessellator, store.GetData());
  gluTessBeginContour(gTessellator);
  const PointT<float> *points = polygon.GetData();
  for (uint32_t i = 0; i < count; ++i) {
    double *vertex = store.GetData() + 3 * size_t{i};
    vertex[0] = points[i].x;
    vertex[1] = points[i].y;
    vertex[2] = 0.0;
    gluTessVertex(gTessellator, vertex, vertex);
  }
  gluTessEndContour(gTessellator);
  gluTessEndPolygon(gTessellator);
  CombinedVertices().clear();
  DrainGLErrors();
}

}  // namespace BV
