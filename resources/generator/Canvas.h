#pragma once

#include <cairo.h>

#include <string>

#include "Palette.h"

namespace ResourceGenerator {

// A transparent image that is drawn on in standard-density pixels: at scale 2 it has twice the
// pixels on each axis and every drawing lands twice as large, so one drawing serves both densities.
class Canvas {
public:
  Canvas(int width, int height, int scale);
  ~Canvas();
  Canvas(const Canvas &) = delete;
  Canvas &operator=(const Canvas &) = delete;

  cairo_t *Context() const { return mContext; }
  // The size in standard-density pixels.
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }

  // Path helpers: a rectangle with corners of radius `radius`; a circle.
  void RoundedRectangle(double x, double y, double width, double height, double radius) const;
  void Circle(double x, double y, double radius) const;
  // Fill or stroke the current path in a colour (the path is consumed).
  void Fill(const Colour &colour) const;
  void Stroke(const Colour &colour, double lineWidth) const;
  // A line of Liberation Sans whose baseline starts at (x, y) when `anchor` is 0, is centred on x
  // at 0.5, ends at x at 1; returns its advance width.
  double Text(const std::string &text, double x, double y, double size, bool bold, const Colour &colour,
              double anchor = 0) const;
  // The advance width of a line as `Text` would draw it.
  double TextWidth(const std::string &text, double size, bool bold) const;

  // Writes the image as PNG; throws std::runtime_error when that fails.
  void WritePng(const std::string &path) const;

private:
  void SelectFont(double size, bool bold) const;

  int mWidth;
  int mHeight;
  cairo_surface_t *mSurface;
  cairo_t *mContext;
};

}  // namespace ResourceGenerator
