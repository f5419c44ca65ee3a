#include <cmath>

#include "Pictures.h"

namespace ResourceGenerator {

namespace {

// The knob's film strip: kFrames frames of kSize x kSize stacked from the top, the value rising
// from 0 (first frame) to 1 (last). Below them lie the picture laid over every frame while the
// knob has the focus (an accent ring) and the one laid over them while it is disabled (a veil in
// the window's colour). The value arc turns from 7:30 to 4:30 clockwise, 270 degrees.
constexpr int kSize = 32;
constexpr int kFrames = 32;
constexpr double kCentre = kSize / 2.0;
constexpr double kArcRadius = 13;
constexpr double kBodyRadius = 10;
constexpr double kStartAngle = 0.75 * M_PI;  // cairo angles: clockwise from 3 o'clock
constexpr double kSweep = 1.5 * M_PI;

void DrawFrame(const Canvas &canvas, const Palette &palette, double top, double value) {
  cairo_t *cr = canvas.Context();
  const double y = top + kCentre;
  const double angle = kStartAngle + kSweep * value;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_new_sub_path(cr);
  cairo_arc(cr, kCentre, y, kArcRadius, kStartAngle, kStartAngle + kSweep);
  canvas.Stroke(palette["Border"], 2);
  if (value > 0) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, kCentre, y, kArcRadius, kStartAngle, angle);
    canvas.Stroke(palette["Accent"], 2);
  }
  canvas.Circle(kCentre, y, kBodyRadius);
  canvas.Fill(palette["Raised"]);
  canvas.Circle(kCentre, y, kBodyRadius - 0.5);
  canvas.Stroke(palette["Border"], 1);
  cairo_move_to(cr, kCentre + 3 * std::cos(angle), y + 3 * std::sin(angle));
  cairo_line_to(cr, kCentre + (kBodyRadius - 2) * std::cos(angle), y + (kBodyRadius - 2) * std::sin(angle));
  canvas.Stroke(palette["Text"], 2);
}

void DrawKnob(const Canvas &canvas, const Palette &palette) {
  for (int frame = 0; frame < kFrames; ++frame)
    DrawFrame(canvas, palette, frame * kSize, static_cast<double>(frame) / (kFrames - 1));
  const double focusY = kFrames * kSize + kCentre;
  canvas.Circle(kCentre, focusY, kCentre - 0.5);
  canvas.Stroke(palette["Focus"], 1);
  const double disabledY = (kFrames + 1) * kSize + kCentre;
  canvas.Circle(kCentre, disabledY, kCentre);
  canvas.Fill(palette["Window"].WithAlpha(0.6));
}

}  // namespace

std::vector<Picture> KnobPictures(const Palette &palette) {
  return {{"GDIPLUS", "knob.png", kSize, kSize * (kFrames + 2), true,
           [&palette](const Canvas &canvas) { DrawKnob(canvas, palette); }}};
}

}  // namespace ResourceGenerator
