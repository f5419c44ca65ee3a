#include "Pictures.h"

namespace ResourceGenerator {

namespace {

// The drop cursors: the arrow pointer, whose tip at (1, 1) is the hot spot ((2, 2) in the
// high-density twin), carrying a dashed box; the copy cursor adds a plus badge.
constexpr int kSize = 32;

void DrawDropCursor(const Canvas &canvas, const Palette &palette, bool copy) {
  cairo_t *cr = canvas.Context();
  const double dash[] = {2, 2};
  cairo_rectangle(cr, 14.5, 17.5, 12, 9);
  canvas.Fill(Colour{1, 1, 1, 1});
  cairo_set_dash(cr, dash, 2, 0);
  cairo_rectangle(cr, 14.5, 17.5, 12, 9);
  canvas.Stroke(Colour{0, 0, 0, 1}, 1);
  cairo_set_dash(cr, nullptr, 0, 0);

  const double arrow[][2] = {{1, 1}, {1, 18}, {5, 14}, {8, 21}, {11, 19.5}, {8, 13}, {13.5, 13}};
  for (const auto &point : arrow)
    cairo_line_to(cr, point[0], point[1]);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_path_t *path = cairo_copy_path(cr);
  canvas.Fill(Colour{1, 1, 1, 1});
  cairo_append_path(cr, path);
  cairo_path_destroy(path);
  canvas.Stroke(Colour{0, 0, 0, 1}, 1);

  if (!copy)
    return;
  canvas.Circle(25, 25, 6);
  canvas.Fill(palette["Accent"]);
  canvas.Circle(25, 25, 6);
  canvas.Stroke(Colour{0, 0, 0, 1}, 1);
  cairo_rectangle(cr, 22, 24, 6, 2);
  cairo_rectangle(cr, 24, 22, 2, 6);
  canvas.Fill(palette["TextOnAccent"]);
}

}  // namespace

std::vector<Picture> CursorPictures(const Palette &palette) {
  return {
      {"CURSOR", "102.png", kSize, kSize, true,
       [&palette](const Canvas &canvas) { DrawDropCursor(canvas, palette, false); }},
      {"CURSOR", "103.png", kSize, kSize, true,
       [&palette](const Canvas &canvas) { DrawDropCursor(canvas, palette, true); }},
  };
}

}  // namespace ResourceGenerator
