#pragma once

#include <span>
#include <vector>

#include "platform/draw/DrawTypes.h"

namespace BV::Platform {

enum class FillMode { Alternate = 0, Winding = 1 };

// A shape made of figures, each a run of connected points, open or closed. Adding fails only
// with OutOfMemory (or InvalidParameter for too few points), which is also kept as the last status.
class Path : public StatusKeeper {
public:
  explicit Path(FillMode mode = FillMode::Alternate) : mFillMode(mode) {}

  FillMode GetFillMode() const { return mFillMode; }

  // Ends the current figure without closing it; the next line starts a new figure.
  void StartFigure() { mFigureOpen = false; }
  // Adds a line to the current figure; when the figure does not end where the line starts, the
  // two are joined by a line, as GDI+ does.
  Status AddLine(PointF from, PointF to);
  // Adds connected lines through the points to the current figure (at least two points).
  Status AddLines(std::span<const PointF> points);
  // Adds a closed figure through the points (at least two points).
  Status AddPolygon(std::span<const PointF> points);
  // Scales every point about the origin (0, 0).
  void Scale(float sx, float sy);

  struct Figure {
    std::vector<PointF> points;
    bool closed = false;
  };
  const std::vector<Figure> &Figures() const { return mFigures; }

private:
  Status Append(std::span<const PointF> points, bool closed);

  FillMode mFillMode;
  std::vector<Figure> mFigures;
  bool mFigureOpen = false;
};

}  // namespace BV::Platform
