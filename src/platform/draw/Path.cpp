/*
 * Gathers points into figures: the adders all go through Append, where mFigureOpen decides whether
 * a run extends the last figure or starts another.
 */
#include "platform/draw/Path.h"

#include <new>

namespace BV::Platform {

Status Path::Append(std::span<const PointF> points, bool closed) {
  if (points.size() < 2) return Keep(Status::InvalidParameter);
  try {
    // A closed run gets a figure of its own, so an open line before it stays open and unchanged.
    if (!mFigureOpen || closed) mFigures.emplace_back();
    Figure &figure = mFigures.back();
    figure.points.insert(figure.points.end(), points.begin(), points.end());
    figure.closed = closed;
  } catch (const std::bad_alloc &) {
    return Keep(Status::OutOfMemory);
  }
  mFigureOpen = !closed;
  return Status::Ok;
}

Status Path::AddLine(PointF from, PointF to) {
  const PointF points[] = {from, to};
  return Append(points, false);
}

Status Path::AddLines(std::span<const PointF> points) { return Append(points, false); }

Status Path::AddPolygon(std::span<const PointF> points) { return Append(points, true); }

void Path::Scale(float sx, float sy) {
  for (Figure &figure : mFigures) {
    for (PointF &point : figure.points) point = {point.x * sx, point.y * sy};
  }
}

}  // namespace BV::Platform
