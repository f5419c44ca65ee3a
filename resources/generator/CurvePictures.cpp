#include <cmath>
#include <string>

#include "Pictures.h"

namespace ResourceGenerator {

namespace {

// Eight distinct velocity curves, numbered 1 to 8: how hard a key or pad is struck (left to right)
// against the velocity it sends (bottom to top). They picture the choices; they do not claim to be
// the keyboard's own response.
double Smoothstep(double x) { return x * x * (3 - 2 * x); }

double CurveValue(int curve, double x) {
  switch (curve) {
    case 1: return x;
    case 2: return std::pow(x, 0.6);
    case 3: return std::pow(x, 0.4);
    case 4: return std::pow(x, 0.25);
    case 5: return std::pow(x, 1.6);
    case 6: return std::pow(x, 2.5);
    case 7: return Smoothstep(x);
    default: return 0.5 - std::sin(std::asin(1 - 2 * x) / 3);  // the inverse of curve 7
  }
}

constexpr int kSize = 56;
constexpr double kLeft = 6;
constexpr double kBottom = 50;
constexpr double kSpan = 44;
constexpr int kSteps = 88;

void CurvePath(cairo_t *cr, int curve) {
  for (int i = 0; i <= kSteps; ++i) {
    const double x = static_cast<double>(i) / kSteps;
    cairo_line_to(cr, kLeft + kSpan * x, kBottom - kSpan * CurveValue(curve, x));
  }
}

void DrawCurve(const Canvas &canvas, const Palette &palette, int curve) {
  cairo_t *cr = canvas.Context();
  canvas.RoundedRectangle(0, 0, kSize, kSize, 4);
  canvas.Fill(palette["Window"]);
  for (int q = 0; q <= 4; ++q) {
    const double at = kLeft + kSpan * q / 4;
    cairo_rectangle(cr, at - 0.5, kLeft, 1, kSpan);
    cairo_rectangle(cr, kLeft, at - 0.5, kSpan, 1);
  }
  canvas.Fill(palette["Border"].WithAlpha(0.5));
  cairo_move_to(cr, kLeft, kBottom);
  CurvePath(cr, curve);
  cairo_line_to(cr, kLeft + kSpan, kBottom);
  cairo_close_path(cr);
  canvas.Fill(palette["Accent"].WithAlpha(0.25));
  cairo_new_path(cr);
  CurvePath(cr, curve);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  canvas.Stroke(palette["Accent"], 2);
  canvas.Text(std::to_string(curve), kLeft + 3, kLeft + 10, 9, true, palette["Text"]);
}

}  // namespace

std::vector<Picture> CurvePictures(const Palette &palette) {
  std::vector<Picture> pictures;
  for (int curve = 1; curve <= 8; ++curve)
    pictures.push_back({"GDIPLUS", "curve" + std::to_string(curve) + ".png", kSize, kSize, true,
                        [&palette, curve](const Canvas &canvas) { DrawCurve(canvas, palette, curve); }});
  return pictures;
}

}  // namespace ResourceGenerator
