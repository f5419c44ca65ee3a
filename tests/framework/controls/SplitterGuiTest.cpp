#include <gtest/gtest.h>

#include <string>

#include "AppWindowGui.h"

namespace controlstest {
namespace {

using SplitterGuiTest = AppWindowGui;

// "left" (red, 200 wide, at least 100), the vertical bar "bar" (4 wide) placed after it, and
// "right" (blue) filling the rest of the 400 pixels after the bar.
const std::string kPanes =
    "<SubControl Class=\"Framework.Panel\" Name=\"left\" XSizeAbs=\"200\" YSizeAbs=\"300\" XMinSizeAbs=\"100\">"
    "<Skin Name=\"left\" LookList=\"red\"/></SubControl>"
    "<SubControl Class=\"Framework.SplitterV\" Name=\"bar\" LayoutOrder=\"1\" XPositionToControl=\"left\" "
    "XPositionRel=\"1\" XSizeAbs=\"4\" YSizeAbs=\"300\"><Skin Name=\"bar\" LookList=\"bar\"/></SubControl>"
    "<SubControl Class=\"Framework.Panel\" Name=\"right\" LayoutOrder=\"2\" XPositionToControl=\"bar\" "
    "XPositionRel=\"1\" XSizeToControl=\"Parent\" XSizeRel=\"1\" XSizeAbs=\"0\" YSizeAbs=\"300\">"
    "<Skin Name=\"right\" LookList=\"blue\"/></SubControl>";

// Dragging the bar with the mouse resizes the panes on both sides, no further than the left
// pane's smallest width; the window shows the new split.
TEST_F(SplitterGuiTest, ADraggedBarResizesThePanes) {
  Show(kPanes);
  const RCPtr<LControl> bar = mMain->FindChild(u"bar");
  const RCPtr<LControl> left = mMain->FindChild(u"left");
  const RCPtr<LControl> right = mMain->FindChild(u"right");
  ASSERT_TRUE(bar && left && right);
  struct Row {
    const char *what;
    int32_t by;  // pointer travel to the right
    double barX;
  };
  const Row rows[] = {{"right", 120, 320}, {"left, stopped by the smallest width", -300, 100}, {"back", 50, 150}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    const PointT<int32_t> from = Centre(bar);
    mInput->MoveTo(from.x, from.y);
    Pump([] { return false; }, 50);
    mInput->Button(1, true);
    Pump([] { return false; }, 50);
    for (int32_t step = 1; step <= 4; ++step) {
      mInput->MoveTo(from.x + row.by * step / 4, from.y);
      Pump([] { return false; }, 30);
    }
    mInput->Button(1, false);
    EXPECT_TRUE(Pump([&] { return bar->GetBounds().x == row.barX && !bar->HasCapture(); }))
        << bar->GetBounds().x;
    EXPECT_EQ(left->GetBounds().width, row.barX);
    EXPECT_EQ(right->GetBounds().x, row.barX + 4);
    EXPECT_EQ(right->GetBounds().width, 400 - row.barX - 4);
    const int32_t x = int32_t(row.barX);
    EXPECT_TRUE(Pump([&] { return ScreenColour(mMain, {x - 2, 150}) == 0xFF0000; }));
    EXPECT_TRUE(Pump([&] { return ScreenColour(mMain, {x + 6, 150}) == 0x0000FF; }));
  }
}

}  // namespace
}  // namespace controlstest
