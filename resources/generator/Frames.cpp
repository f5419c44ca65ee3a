#include "Pictures.h"

namespace ResourceGenerator {

namespace {

// The frames are 9-slice images: a 3 x 3 grid of pieces the size of the corner radius. The
// skin docks the corners, stretches the edge pieces along the sides and the centre piece over
// the client area.
constexpr int kRadius = 4;
constexpr int kCell = 3 * kRadius;
constexpr double kBorder = 1;

struct FrameStyle {
  const char *fileName;
  const char *fill;  // palette role, or null for a ring without fill
  const char *border;
};

constexpr FrameStyle kStyles[] = {
    {"frame_card.png", "Panel", "Raised"},
    {"frame_raised.png", "Raised", "Border"},
    {"frame_raised_hover.png", "Hover", "Border"},
    {"frame_pressed.png", "Panel", "Border"},
    {"frame_field.png", "Window", "Border"},
    {"frame_selected.png", "Accent", "Accent"},
    {"frame_selected_pressed.png", "AccentPressed", "AccentPressed"},
    {"frame_focus.png", nullptr, "Focus"},
    {"frame_disabled.png", nullptr, "Raised"},
    {"frame_tooltip.png", "Tooltip", "Border"},
};

}  // namespace

std::vector<Picture> FramePictures(const Palette &palette) {
  std::vector<Picture> pictures;
  for (const FrameStyle &style : kStyles) {
    const Colour border = palette[style.border];
    const bool filled = style.fill != nullptr;
    const Colour fill = filled ? palette[style.fill] : Colour{};
    pictures.push_back({"GDIPLUS", style.fileName, kCell, kCell, true, [=](const Canvas &canvas) {
                          // The border runs along the middle of the outermost pixel.
                          const double inset = kBorder / 2;
                          if (filled) {
                            canvas.RoundedRectangle(0, 0, kCell, kCell, kRadius);
                            canvas.Fill(fill);
                          }
                          canvas.RoundedRectangle(inset, inset, kCell - kBorder, kCell - kBorder, kRadius - inset);
                          canvas.Stroke(border, kBorder);
                        }});
  }
  return pictures;
}

}  // namespace ResourceGenerator
