/*
 * Draws through one cairo context over one image surface, both made in the constructor and freed
 * in the destructor. The shape helpers only add to the context's current path; nothing shows until
 * `Fill` or `Stroke` uses that path up. The methods are const, yet colour, line width, font and
 * path are state of the shared context and carry over from call to call.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ResourceGenerator {

Canvas::Canvas(int width, int height, int scale)
    : mWidth(width),
      mHeight(height),
      mSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, height * scale)),
      mContext(cairo_create(mSurface)) {
  // A surface that could not be made puts the context created on it in error too, so this one test
  // covers both.
  if (cairo_status(mContext) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot make a drawing surface of " + std::to_string(width * scale) + " x " +
                             std::to_string(height * scale));
  cairo_scale(mContext, scale, scale);
  // Outlines are neither hinted nor snapped to the pixel grid, so that text drawn twice as large
  // is the same drawing.
  cairo_font_options_t *options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(mContext, options);
  cairo_font_options_destroy(options);
}

Canvas::~Canvas() {
  cairo_destroy(mContext);
  cairo_surface_destroy(mSurface);
}

void Canvas::RoundedRectangle(double x, double y, double width, double height, double radius) const {
  // The radius is held to half the shorter side, so opposite corners never overlap: 20 x 8 with
  // radius 6 is drawn with 4.
  const double r = std::min(radius, std::min(width, height) / 2);
  // Starts a fresh sub-path, or cairo would join the first arc to the previous point. Cairo adds
  // the straight sides between the arcs itself.
  cairo_new_sub_path(mContext);
  cairo_arc(mContext, x + width - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(mContext, x + width - r, y + height - r, r, 0, M_PI / 2);
  cairo_arc(mContext, x + r, y + height - r, r, M_PI / 2, M_PI);
  cairo_arc(mContext, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(mContext);
}

void Canvas::Circle(double x, double y, double radius) const {
  cairo_new_sub_path(mContext);
  cairo_arc(mContext, x, y, radius, 0, 2 * M_PI);
}

void Canvas::Fill(const Colour &colour) const {
  cairo_set_source_rgba(mContext, colour.red, colour.green, colour.blue, colour.alpha);
  cairo_fill(mContext);
}

void Canvas::Stroke(const Colour &colour, double lineWidth) const {
  cairo_set_source_rgba(mContext, colour.red, colour.green, colour.blue, colour.alpha);
  cairo_set_line_width(mContext, lineWidth);
  cairo_stroke(mContext);
}

void Canvas::SelectFont(double size, bool bold) const {
  cairo_select_font_face(mContext, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(mContext, size);
}

double Canvas::TextWidth(const std::string &text, double size, bool bold) const {
  SelectFont(size, bold);
  cairo_text_extents_t extents;
  cairo_text_extents(mContext, text.c_str(), &extents);
  return extents.x_advance;
}

double Canvas::Text(const std::string &text, double x, double y, double size, bool bold, const Colour &colour,
                    double anchor) const {
  // Measuring also selects the font that the outlines below are made with. With width 40, x 100
  // and anchor 0.5 the line starts at 80.
  const double width = TextWidth(text, size, bold);
  cairo_move_to(mContext, x - anchor * width, y);
  // The glyph outlines join the current path, so a shape still waiting there would be filled with
  // them.
  cairo_text_path(mContext, text.c_str());
  Fill(colour);
  return width;
}

void Canvas::WritePng(const std::string &path) const {
  cairo_surface_flush(mSurface);
  const cairo_status_t status = cairo_surface_write_to_png(mSurface, path.c_str());
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(path + ": " + cairo_status_to_string(status));
}

}  // namespace ResourceGenerator
