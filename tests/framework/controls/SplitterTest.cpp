#include <gtest/gtest.h>

#include <string>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/controlbase/MouseButtonParam.h"
#include "framework/controlbase/PointWithModifiersParam.h"
#include "framework/controls/SplitterH.h"
#include "framework/controls/SplitterV.h"
#include "support/FakeRootWindow.h"
#include "support/TestApplication.h"
#include "support/TestFolders.h"
#include "framework/controlbase/LayoutDescriptor.h"

namespace controlstest {
namespace {

using namespace BV;

class Pane : public LControl {
public:
  Pane(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

protected:
  ~Pane() override = default;
};

// Seven empty looks for the bar, so that its look weights can be read.
const std::string kBarLooks =
    "<Looks><Look Name=\"plain\"/></Looks><LookLists><LookList Name=\"bar\" NumLooks=\"7\">" +
    [] {
      std::string looks;
      for (int i = 0; i < 7; ++i)
        looks += "<Look Name=\"plain\" Index=\"" + std::to_string(i) + "\"/>";
      return looks;
    }() +
    "</LookList></LookLists>";

// A main control of 800 x 600 in a window, with the children given as skin text; the bar is
// "bar" in every case. Made anew for each case: a factory reads a skin name once.
class Panes {
public:
  explicit Panes(const std::string &children) {
    mFactory->RegisterControlCreateFunction(u"Test.Pane", NewControl<Pane>);
    mFactory->RegisterControlCreateFunction(u"Framework.SplitterH", NewControl<LSplitterH>);
    mFactory->RegisterControlCreateFunction(u"Framework.SplitterV", NewControl<LSplitterV>);
    BV::Test::WriteTextFile(mFolder / "Skins.xml",
                            "<Root><Application Name=\"PresetEditor\">" + kBarLooks +
                                "<Skins><Skin Name=\"one\"><SubControl Class=\"Test.Pane\" Name=\"main\" "
                                "XSizeAbs=\"800\" YSizeAbs=\"600\"><Skin Name=\"m\">" +
                                children + "</Skin></SubControl></Skin></Skins></Application></Root>");
    EXPECT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
    mMain = mFactory->CreateRootControl(u"main", mWindow);
    mWindow->SetRootControl(mMain);
    bar = mMain->FindChild(u"bar");
  }
  ~Panes() { mWindow->SetRootControl(RCPtr<LControl>()); }

  // Presses the bar at `from`, moves the pointer to `to` (both in the main control) and keeps
  // the button down.
  void Drag(const PointT<double> &from, const PointT<double> &to) {
    mWindow->mMouseButtons = 1;
    bar->OnMouseEnter();
    bar->OnMouseDown(LMouseButtonParam::Create(1, Local(from), 0, false, 1, 0));
    bar->OnMouseMove(LPointWithModifiersParam::Create(Local(to), 0, 0));
  }
  void Release(const PointT<double> &at) {
    mWindow->mMouseButtons = 0;
    bar->OnMouseUp(LMouseButtonParam::Create(1, Local(at), 0, false, 0, 0));
  }
  // The main control takes another width, as when its window shrinks.
  void SetMainWidth(double width) {
    LLayoutDescriptor::AxisPosition position;
    LLayoutDescriptor::AxisSize size;
    mMain->GetLayout()->GetAxisPlacement(0, position, size);
    size.abs = width;
    mMain->SetAxisPlacement(0, position, size);
  }
  const RectT<double> &Bounds(const char16_t *name) const { return mMain->FindChild(name)->GetBounds(); }

  BV::Test::TemporaryFolder mFolder;
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"PresetEditor");
  RCPtr<BV::Test::TestApplication> application = BV::Test::TestApplication::Create(mFactory);
  RCPtr<BV::Test::FakeRootWindow> mWindow = BV::Test::FakeRootWindow::Create();
  RCPtr<LControl> mMain;
  RCPtr<LControl> bar;

private:
  // The pointer in the bar's own coordinates from one in the main control's.
  PointT<int32_t> Local(const PointT<double> &inMain) const {
    const RectT<double> &bounds = bar->GetBounds();
    return ToIntPoint(PointT<double>{inMain.x - bounds.x, inMain.y - bounds.y});
  }
};

// A vertical bar right of "left" (200 wide at first, smallest 100 and largest as given) that
// follows the pointer, with "right" placed after the bar.
std::string VerticalPanes(const std::string &leftLimits, const std::string &rightLimits) {
  return "<SubControl Class=\"Test.Pane\" Name=\"left\" XSizeAbs=\"200\" YSizeAbs=\"600\" " + leftLimits +
         "/><SubControl Class=\"Framework.SplitterV\" Name=\"bar\" LayoutOrder=\"1\" XPositionToControl=\"left\" "
         "XPositionRel=\"1\" XSizeAbs=\"4\" YSizeAbs=\"600\"><Skin Name=\"bar\" LookList=\"bar\"/></SubControl>"
         "<SubControl Class=\"Test.Pane\" Name=\"right\" "
         "LayoutOrder=\"2\" XPositionToControl=\"bar\" XPositionRel=\"1\" XSizeToControl=\"Parent\" XSizeRel=\"1\" "
         "XSizeAbs=\"0\" YSizeAbs=\"600\" " +
         rightLimits + "/>";
}

TEST(SplitterTest, AVerticalBarResizesItsReferencePaneWithinTheSiblingsLimits) {
  struct Row {
    const char *what;
    std::string leftLimits;
    std::string rightLimits;
    double pointerX;  // the bar is pressed at x 202
    double barX;
  };
  const Row rows[] = {
      {"free to the right", "XMinSizeAbs=\"100\"", "", 502, 500},
      {"the left pane's smallest size stops it", "XMinSizeAbs=\"100\"", "", 22, 100},
      {"the left pane's largest size stops it", "XMinSizeAbs=\"100\" XMaxSizeAbs=\"300\"", "", 502, 300},
      {"a largest size of 0 bounds nothing", "XMaxSizeAbs=\"0\"", "", 702, 700},
      // "right" fills the rest (596) and is placed by the bar with a factor: it gives up room as
      // the bar moves right, down to its smallest 250.
      {"the attached pane's smallest size stops it", "", "XMinSizeAbs=\"250\"", 702, 546},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    Panes panes(VerticalPanes(row.leftLimits, row.rightLimits));
    panes.Drag({202, 300}, {row.pointerX, 300});
    EXPECT_EQ(panes.bar->GetBounds().x, row.barX);
    EXPECT_EQ(panes.Bounds(u"left").width, row.barX);
    EXPECT_EQ(panes.Bounds(u"right").x, row.barX + 4);
    panes.Release({row.pointerX, 300});
    // The bar is placed by its reference pane again and stays where it was let go.
    EXPECT_EQ(panes.bar->GetLayout()->XPositionToControl.kind, LayoutFields::kPositionSibling);
    EXPECT_EQ(panes.bar->GetLayout()->XPositionToControl.name, u"left");
    EXPECT_EQ(panes.bar->GetLayout()->XPositionAbs, 0);
    EXPECT_EQ(panes.bar->GetBounds().x, row.barX);
  }
}

TEST(SplitterTest, AHorizontalBarMovesOnlyUpAndDown) {
  Panes panes("<SubControl Class=\"Test.Pane\" Name=\"top\" XSizeAbs=\"800\" YSizeAbs=\"200\" YMinSizeAbs=\"50\"/>"
              "<SubControl Class=\"Framework.SplitterH\" Name=\"bar\" LayoutOrder=\"1\" XPositionAbs=\"10\" "
              "YPositionToControl=\"top\" YPositionRel=\"1\" XSizeAbs=\"780\" YSizeAbs=\"4\"/>");
  panes.Drag({400, 202}, {300, 2});
  EXPECT_EQ(panes.bar->GetBounds(), (RectT<double>{10, 50, 780, 4}));
  EXPECT_EQ(panes.Bounds(u"top").height, 50);
  panes.Release({300, 2});
  EXPECT_EQ(panes.bar->GetLayout()->YPositionToControl.name, u"top");
}

TEST(SplitterTest, AShrinkingWindowPullsTheBarBackInside) {
  Panes panes(VerticalPanes("XMinSizeAbs=\"100\"", "XMinSizeAbs=\"350\""));
  panes.SetMainWidth(500);
  // "right" would be 296 wide, below its smallest 350: the left pane gives up 54 pixels.
  EXPECT_EQ(panes.bar->GetBounds().x, 146);
  EXPECT_EQ(panes.Bounds(u"left").width, 146);
  EXPECT_EQ(panes.Bounds(u"right").width, 350);
}

TEST(SplitterTest, ABarWithoutReferenceMovesButResizesNothing) {
  Panes panes("<SubControl Class=\"Test.Pane\" Name=\"left\" XSizeAbs=\"200\" YSizeAbs=\"600\"/>"
              "<SubControl Class=\"Framework.SplitterV\" Name=\"bar\" XPositionToControl=\"missing\" "
              "XPositionAbs=\"200\" XSizeAbs=\"4\" YSizeAbs=\"600\"/>");
  const double before = panes.bar->GetBounds().x;
  panes.Drag({before + 2, 300}, {before + 52, 300});
  EXPECT_EQ(panes.bar->GetBounds().x, before + 50);
  EXPECT_EQ(panes.Bounds(u"left").width, 200);
  panes.Release({before + 52, 300});
  panes.SetMainWidth(100);
  EXPECT_EQ(panes.Bounds(u"left").width, 200);
}

TEST(SplitterTest, TheCursorAndTheLooksFollowTheOrientationAndTheState) {
  Panes panes(VerticalPanes("", ""));
  panes.bar->OnMouseEnter();
  EXPECT_EQ(panes.mWindow->mCursors.back(), panes.application->GetCursor(u"UI_CURSOR_SIZE_WE"));
  EXPECT_EQ(panes.bar->GetLookWeight(1), 1.0f);
  // Pressed at its left edge and moved 3 pixels: the pointer is still over the bar, which the
  // press focused.
  panes.Drag({200, 300}, {203, 300});
  EXPECT_EQ(panes.bar->GetBounds().x, 203);
  EXPECT_TRUE(panes.bar->HasFocus());
  EXPECT_EQ(panes.bar->GetLookWeight(5), 1.0f);
  // The pointer leaves it while the drag goes on.
  panes.bar->OnMouseLeave();
  EXPECT_EQ(panes.bar->GetLookWeight(4), 1.0f);
  panes.bar->SetEnabled(false);
  EXPECT_EQ(panes.bar->GetLookWeight(6), 1.0f);
}

}  // namespace
}  // namespace controlstest
