/*
 * Describes the controller body and its five buttons as `Picture` records whose callbacks do the
 * drawing later. Each callback holds its colours by value, so it does not depend on the palette
 * once the list is built. `HardwareButton` runs one control function three times down a strip, and
 * only the background from `RegionBackground` differs between the states.
 */
#include <cmath>
#include <string>

#include "Pictures.h"

namespace ResourceGenerator {

namespace {

// The controller body and, laid over it, the five hardware buttons. Each button's image is the
// size of its region of the body and holds its three states stacked: normal (seamless with the
// body), hover (lit) and pressed (selected: tinted and outlined in the accent colour). The
// regions, in body pixels, are listed in resources/README.md.
constexpr int kBodyWidth = 880;
constexpr int kBodyHeight = 192;
constexpr double kRegionRadius = 6;

// The numeric value is the state's place in the strip: with a height of 40, Pressed (2) is drawn
// from y = 80. Reordering the names reorders the images.
enum class State { Normal, Hover, Pressed };

struct Colours {
  Colour body, window, hover, border, text, muted, accent, selection;
};

Colours ColoursOf(const Palette &palette) {
  // The values are matched to the fields of `Colours` by position. All have the same type, so a
  // swapped pair would still compile.
  return {palette["Raised"], palette["Window"], palette["Hover"],  palette["Border"],
          palette["Text"],   palette["TextMuted"], palette["Accent"], palette["Selection"]};
}

void RegionBackground(const Canvas &canvas, const Colours &colours, State state) {
  const double w = canvas.Width();
  // The canvas is the whole strip, so one state is a third of its height; this must agree with the
  // 3 * height in `HardwareButton`.
  const double h = canvas.Height() / 3.0;
  canvas.RoundedRectangle(0, 0, w, h, kRegionRadius);
  canvas.Fill(state == State::Normal ? colours.body : state == State::Hover ? colours.hover : colours.selection);
  if (state == State::Pressed) {
    // A 2-pixel line centred 1 pixel in covers 0 to 2 from the edge, so the clip cuts none of it
    // off. The radius shrinks by the same 1 pixel to keep the outer corner at `kRegionRadius`.
    canvas.RoundedRectangle(1, 1, w - 2, h - 2, kRegionRadius - 1);
    canvas.Stroke(colours.accent, 2);
  }
}

void Knobs(const Canvas &canvas, const Colours &colours) {
  cairo_t *cr = canvas.Context();
  // Each knob turned a little further, so the row reads as four separate controls.
  const double angles[] = {-135, -60, 20, 95};
  for (int i = 0; i < 4; ++i) {
    // Four knobs 72 apart fill the region's width of 288, with 36 left from the outer centres to
    // the edges.
    const double cx = 36 + 72 * i;
    const double cy = 36;
    canvas.Circle(cx, cy, 24);
    canvas.Fill(colours.window);
    canvas.Circle(cx, cy, 23.5);
    canvas.Stroke(colours.border, 1);
    canvas.Circle(cx, cy, 17);
    canvas.Fill(colours.hover);
    const double a = angles[i] * M_PI / 180;
    // Angles run clockwise from straight up, hence sine for x and minus cosine for y. At -135
    // degrees the first pointer ends near (25.4, 46.6), to the lower left of its centre (36, 36).
    cairo_move_to(cr, cx + 6 * std::sin(a), cy - 6 * std::cos(a));
    cairo_line_to(cr, cx + 15 * std::sin(a), cy - 15 * std::cos(a));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    canvas.Stroke(colours.text, 2.5);
    canvas.Text(std::to_string(i + 1), cx, 80, 10, true, colours.muted, 0.5);
  }
}

void Pads(const Canvas &canvas, const Colours &colours, int first) {
  for (int i = 0; i < 4; ++i) {
    // Pads 99 wide with gaps of 8: the last runs from 327 to 426, leaving the same margin of 6 in
    // a width of 432 as on the left.
    const double x = 6 + 107 * i;
    canvas.RoundedRectangle(x, 6, 99, 28, 4);
    canvas.Fill(colours.window);
    canvas.RoundedRectangle(x + 0.5, 6.5, 98, 27, 3.5);
    canvas.Stroke(colours.border, 1);
    canvas.Text(std::to_string(first + i), x + 49.5, 24, 11, true, colours.muted, 0.5);
  }
}

// The key sizes are tied to the region: 28 keys of 26 plus two insets of 6 make its width of 740,
// and 52 plus the insets its height of 64.
void Keybed(const Canvas &canvas, const Colours &colours) {
  cairo_t *cr = canvas.Context();
  constexpr int kWhiteKeys = 28;
  constexpr double kKey = 26;
  constexpr double kInset = 6;
  constexpr double kHeight = 52;
  cairo_save(cr);
  canvas.RoundedRectangle(kInset, kInset, kWhiteKeys * kKey, kHeight, 3);
  // Rounds the outer corners of the plain white rectangle and cuts off whatever the black keys
  // draw above the keybed. It narrows the clip of the current state, which the restore at the end
  // brings back.
  cairo_clip(cr);
  cairo_rectangle(cr, kInset, kInset, kWhiteKeys * kKey, kHeight);
  canvas.Fill(colours.text);
  for (int k = 1; k < kWhiteKeys; ++k)
    cairo_rectangle(cr, kInset + kKey * k, kInset, 1, kHeight);
  // The separators were gathered into one path and are filled together, before the black keys so
  // that those cover them.
  canvas.Fill(colours.border);
  // Black keys follow C, D, F, G and A: white keys 0, 1, 3, 4 and 5 of each octave.
  for (int k = 0; k < kWhiteKeys - 1; ++k) {
    const int inOctave = k % 7;
    if (inOctave == 2 || inOctave == 6)
      continue;
    // Centred on the line between two white keys: for k = 0 it spans 24 to 40 around x = 32.
    // Starting 4 above the clip hides the rounded top corners, so 32 of the 36 pixels show, with a
    // square top.
    canvas.RoundedRectangle(kInset + kKey * (k + 1) - 8, kInset - 4, 16, 36, 2);
    canvas.Fill(colours.window);
  }
  cairo_restore(cr);
}

void Wheels(const Canvas &canvas, const Colours &colours) {
  cairo_t *cr = canvas.Context();
  const double slots[] = {12, 56};
  const char *labels[] = {"PITCH", "MOD"};
  for (int i = 0; i < 2; ++i) {
    const double x = slots[i];
    canvas.RoundedRectangle(x, 8, 28, 100, 6);
    canvas.Fill(colours.window);
    canvas.RoundedRectangle(x + 4, 12, 20, 92, 4);
    canvas.Fill(colours.hover);
    // Ridges from y = 18 to 96, inside the wheel's face, which ends at 104.
    for (double y = 18; y < 100; y += 6)
      cairo_rectangle(cr, x + 6, y, 16, 1);
    canvas.Fill(colours.border);
    // Only the pitch wheel gets a centre mark, at 57 to 59 around the middle of its slot (8 to
    // 108).
    if (i == 0) {
      cairo_rectangle(cr, x + 4, 57, 20, 2);
      canvas.Fill(colours.text);
    }
    canvas.Text(labels[i], x + 14, 124, 8, true, colours.muted, 0.5);
  }
  canvas.Circle(22, 146, 5);
  canvas.Fill(colours.window);
  canvas.Circle(22, 146, 4.5);
  canvas.Stroke(colours.border, 1);
  canvas.Text("SUSTAIN", 32, 149, 8, true, colours.muted);
}

Picture HardwareButton(const char *fileName, int width, int height, const Colours &colours,
                       std::function<void(const Canvas &)> controls) {
  // `height` is that of one state, so a region of 160 gives a picture 480 high. The callback keeps
  // its own copy of `controls`, which it needs after this function has returned.
  return {"GDIPLUS", fileName, width, 3 * height, true, [=](const Canvas &canvas) {
            cairo_t *cr = canvas.Context();
            for (const State state : {State::Normal, State::Hover, State::Pressed}) {
              // Without the save and restore the shifts would add up: at height 40 the third state
              // would land at 120 instead of 80. The restore also undoes line caps and clips set
              // by `controls`.
              cairo_save(cr);
              cairo_translate(cr, 0, static_cast<int>(state) * height);
              // Given in shifted coordinates, so it must follow the translation; it keeps a state
              // from drawing into its neighbours in the strip.
              cairo_rectangle(cr, 0, 0, width, height);
              cairo_clip(cr);
              RegionBackground(canvas, colours, state);
              controls(canvas);
              cairo_restore(cr);
            }
          }};
}

}  // namespace

std::vector<Picture> DevicePictures(const Palette &palette) {
  const Colours colours = ColoursOf(palette);
  std::vector<Picture> pictures;
  pictures.push_back({"GDIPLUS", "controller_body.png", kBodyWidth, kBodyHeight, true, [=](const Canvas &canvas) {
                        canvas.RoundedRectangle(0, 0, kBodyWidth, kBodyHeight, 8);
                        canvas.Fill(colours.body);
                        canvas.RoundedRectangle(0.5, 0.5, kBodyWidth - 1, kBodyHeight - 1, 7.5);
                        canvas.Stroke(colours.border, 1);
                        // A faint highlight just under the 1-pixel outline, starting and ending 8
                        // pixels in, where the rounded corners give way to the straight edge.
                        cairo_rectangle(canvas.Context(), 8, 1, kBodyWidth - 16, 1);
                        canvas.Fill(Colour{1, 1, 1, 0.06});
                      }});
  pictures.push_back(HardwareButton("hardware_wheels.png", 96, 160, colours,
                                    [=](const Canvas &canvas) { Wheels(canvas, colours); }));
  pictures.push_back(HardwareButton("hardware_knobs.png", 288, 88, colours,
                                    [=](const Canvas &canvas) { Knobs(canvas, colours); }));
  pictures.push_back(HardwareButton("hardware_pads1to4.png", 432, 40, colours,
                                    [=](const Canvas &canvas) { Pads(canvas, colours, 1); }));
  pictures.push_back(HardwareButton("hardware_pads5to8.png", 432, 40, colours,
                                    [=](const Canvas &canvas) { Pads(canvas, colours, 5); }));
  pictures.push_back(HardwareButton("hardware_keybed.png", 740, 64, colours,
                                    [=](const Canvas &canvas) { Keybed(canvas, colours); }));
  return pictures;
}

}  // namespace ResourceGenerator
