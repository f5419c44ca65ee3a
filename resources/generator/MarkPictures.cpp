#include <algorithm>
#include <cmath>
#include <string>

#include "Pictures.h"

namespace ResourceGenerator {

namespace {

// A word mark: one line of bold text on a transparent image of fixed size, made smaller when the
// name would not fit.
Picture WordMark(const char *fileName, int width, int height, double size, const std::string &text,
                 const Colour &colour) {
  return {"GDIPLUS", fileName, width, height, true, [=](const Canvas &canvas) {
            const double fitted = std::min(size, size * width / std::max(1.0, canvas.TextWidth(text, size, true)));
            canvas.Text(text, 0, (height + 0.7 * fitted) / 2, fitted, true, colour);
          }};
}

// The application icon at one size, drawn in fractions of that size: a knob in the accent colour
// on a dark tile, with keys below it from 32 pixels up.
void DrawIcon(const Canvas &canvas, const Palette &palette) {
  cairo_t *cr = canvas.Context();
  const double s = canvas.Width();
  const bool keys = s >= 32;
  // A thin edge keeps the dark tile apart from a dark panel behind it.
  const double edge = std::max(1.0, s / 64);
  canvas.RoundedRectangle(0, 0, s, s, 0.2 * s);
  canvas.Fill(palette["Panel"]);
  canvas.RoundedRectangle(edge / 2, edge / 2, s - edge, s - edge, 0.2 * s - edge / 2);
  canvas.Stroke(palette["Border"], edge);
  const double cx = 0.5 * s;
  const double cy = keys ? 0.4 * s : 0.5 * s;
  const double r = keys ? 0.26 * s : 0.34 * s;
  canvas.Circle(cx, cy, r);
  canvas.Fill(palette["Raised"]);
  canvas.Circle(cx, cy, r);
  canvas.Stroke(palette["Accent"], 0.08 * s);
  const double a = 40 * M_PI / 180;
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx + 0.8 * r * std::sin(a), cy - 0.8 * r * std::cos(a));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  canvas.Stroke(palette["Accent"], 0.08 * s);
  if (!keys)
    return;
  const double top = 0.74 * s;
  const double key = 0.7 * s / 5;
  for (int k = 0; k < 5; ++k)
    canvas.RoundedRectangle(0.15 * s + k * key + 0.01 * s, top, key - 0.02 * s, 0.14 * s, 0.02 * s);
  canvas.Fill(palette["Text"]);
}

}  // namespace

std::vector<Picture> MarkPictures(const Palette &palette, const Names &names) {
  std::vector<Picture> pictures;
  pictures.push_back(WordMark("company_logo.png", 160, 32, 20, names.company, palette["Text"]));
  pictures.push_back(WordMark("product_logo.png", 240, 40, 26, names.product, palette["Accent"]));
  for (const int size : {16, 24, 32, 48, 64, 128, 256})
    pictures.push_back({"ICON", "2002_" + std::to_string(size) + ".png", size, size, false,
                        [&palette](const Canvas &canvas) { DrawIcon(canvas, palette); }});
  return pictures;
}

}  // namespace ResourceGenerator
