#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/Screen.h"

namespace BV::Platform {
namespace {

// The desktop's font setting as GTK spells it, down to face, points and style bits; what the
// setting leaves out keeps the defaults, so that the answer never fails.
TEST(Screen, UiFontIsReadFromTheDesktopsFontName) {
  struct Case {
    const char *setting;
    std::string face;
    float points;
    int style;
  };
  const std::vector<Case> cases = {
      {"Cantarell 11", "Cantarell", 11.0f, 0},
      {"DejaVu Sans Bold 9", "DejaVu Sans", 9.0f, 1},
      {"Noto Sans Bold Italic 10.5", "Noto Sans", 10.5f, 3},
      {"Liberation Serif Oblique 12", "Liberation Serif", 12.0f, 2},
      {"Sans 16px", "Sans", 12.0f, 0},
      {"Ubuntu", "Ubuntu", 10.0f, 0},
      {"", "Sans", 10.0f, 0},
  };
  for (const Case &c : cases) {
    const UiFont font = ParseUiFont(c.setting);
    EXPECT_EQ(font.face, c.face) << c.setting;
    EXPECT_FLOAT_EQ(font.points, c.points) << c.setting;
    EXPECT_EQ(font.style, c.style) << c.setting;
  }
}

}  // namespace
}  // namespace BV::Platform
