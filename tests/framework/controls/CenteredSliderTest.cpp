#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "SliderSkin.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/KeyParam.h"
#include "framework/controlbase/MouseButtonParam.h"
#include "framework/controlbase/PointWithModifiersParam.h"
#include "framework/controls/CenteredSlider.h"
#include "support/ThrowText.h"

namespace controlstest {
namespace {

// A centred slider of 140 x 40 whose thumbStart (20 x 20) lies at (10, 10) and thumbEnd at
// `end`, with both bounds panels (each 40 x 8 at (0, 16) holding a "fill") unless `bounds` is
// false, and the create parameters `params`.
std::string CenteredSlider(const std::string &name, const std::string &end, bool bounds = true,
                           const std::string &params = "") {
  const auto sub = [](const std::string &cls, const std::string &child, const std::string &attributes,
                      const std::string &children = "") {
    return "<SubControl Class=\"" + cls + "\" Name=\"" + child + "\" " + attributes + "><Skin Name=\"" + child +
           "\" LookList=\"dark\">" + children + "</Skin></SubControl>";
  };
  const auto panel = [&](const std::string &child, int order) {
    return sub("Framework.CenteredSliderBounds", child,
               "LayoutOrder=\"" + std::to_string(order) + "\" YPositionAbs=\"16\" XSizeAbs=\"40\" YSizeAbs=\"8\"",
               sub("Framework.Panel", "fill", "XSizeAbs=\"40\" YSizeAbs=\"8\""));
  };
  return "<SubControl Class=\"Framework.CenteredSlider\" Name=\"" + name +
         "\" XPositionAbs=\"100\" YPositionAbs=\"100\" XSizeAbs=\"140\" YSizeAbs=\"140\">" + params + "<Skin Name=\"" +
         name + "\" LookList=\"three\">" + (bounds ? panel("lowRangeBounds", 1) + panel("highRangeBounds", 2) : "") +
         sub("Framework.Button", "thumbStart",
             "LayoutOrder=\"3\" XPositionAbs=\"10\" YPositionAbs=\"10\" XSizeAbs=\"20\" YSizeAbs=\"20\"") +
         sub("Framework.Button", "thumbEnd", "LayoutOrder=\"4\" " + end + " XSizeAbs=\"20\" YSizeAbs=\"20\"") +
         "</Skin></SubControl>";
}

class CenteredSliderTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterSliderClasses(*mFactory);
    mFactory->RegisterControlCreateFunction(u"Framework.Panel", NewControl<LPanel>);
    mFactory->RegisterControlCreateFunction(u"Framework.CenteredSlider", NewControl<LCenteredSlider>);
    mFactory->RegisterControlCreateFunction(u"Framework.CenteredSliderBounds", NewControl<LPanel>);
    // The slider test skin's colours and looks, with centred sliders in place of its controls.
    std::string skin = SliderSkinDocument();
    const std::string sliders =
        CenteredSlider("horizontal", "XPositionAbs=\"110\" YPositionAbs=\"10\"") +
        CenteredSlider("vertical", "XPositionAbs=\"10\" YPositionAbs=\"110\"") +
        CenteredSlider("slanted", "XPositionAbs=\"110\" YPositionAbs=\"60\"") +
        CenteredSlider("plain", "XPositionAbs=\"110\" YPositionAbs=\"10\"", false) +
        CenteredSlider("initial", "XPositionAbs=\"110\" YPositionAbs=\"10\"", true,
                       "<CreateParamList><CreateParam ID=\"INITIAL_VALUE\">0.25</CreateParam></CreateParamList>");
    const size_t skins = skin.find("<Skin Name=\"one\">") + std::string("<Skin Name=\"one\">").size();
    skin = skin.substr(0, skins) +
           "<SubControl Class=\"Test.Plain\" Name=\"centred\" XSizeAbs=\"1024\" YSizeAbs=\"768\"><Skin Name=\"c\" "
           "LookList=\"solid\">" +
           sliders +
           "</Skin></SubControl><SubControl Class=\"Framework.CenteredSlider\" Name=\"thumbless\" XSizeAbs=\"10\" "
           "YSizeAbs=\"10\"/>" +
           skin.substr(skins);
    BV::Test::WriteTextFile(mFolder / "Skins.xml", skin);
    ASSERT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
    mMain = mFactory->CreateRootControl(u"centred", mWindow);
    ASSERT_TRUE(mMain);
    mWindow->SetRootControl(mMain);
  }
  void TearDown() override { mWindow->SetRootControl(RCPtr<LControl>()); }

  RCPtr<LCenteredSlider> Slider(const char16_t *name) const {
    return RCPtr<LCenteredSlider>::DynamicCast(mMain->FindChild(name));
  }
  static LLayoutDescriptor::AxisPosition Position(const RCPtr<LControl> &control, int32_t axis) {
    LLayoutDescriptor::AxisPosition position;
    LLayoutDescriptor::AxisSize size;
    control->GetLayout()->GetAxisPlacement(axis, position, size);
    return position;
  }

  BV::Test::TemporaryFolder mFolder;
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"PresetEditor");
  RCPtr<SliderApplication> mApplication = SliderApplication::Create(mFactory);
  RCPtr<BV::Test::FakeRootWindow> mWindow = BV::Test::FakeRootWindow::Create();
  RCPtr<LControl> mMain;
};

// The bounds panels stand on the thumb's centre along a horizontal or vertical track, whatever set
// the value: code, a drag of the thumb or a key; the other axis keeps its placement. A slanted
// track moves neither. The skin's initial value is shown once the thumb exists.
TEST_F(CenteredSliderTest, TheBoundsFollowTheThumbsCentreAlongTheTrack) {
  enum Action { kNone, kSet, kDrag, kKey };
  struct Row {
    const char16_t *slider;
    Action action;
    double value;      // kSet: the value; kDrag: the pointer's offset along the track
    double expected;   // the bounds' offset on the track's axis
  };
  const Row rows[] = {
      {u"horizontal", kSet, 0.5, 70},
      {u"horizontal", kDrag, 90, 100},
      {u"horizontal", kKey, 0, 100 + 1},  // one unit (100 / 127 pixels) right, rounded
      {u"vertical", kSet, 0.25, 45},
      {u"vertical", kDrag, 20, 30},
      {u"slanted", kSet, 0.5, 0},
      {u"initial", kNone, 0, 45},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(NString(WString(row.slider)).GetChars() + std::string(" ") + std::to_string(int(row.action)));
    const RCPtr<LCenteredSlider> slider = Slider(row.slider);
    ASSERT_TRUE(slider && slider->GetLowBounds() && slider->GetHighBounds());
    const bool vertical = slider->GetThumbEnd()->GetBounds().x == slider->GetThumbStart()->GetBounds().x;
    const int32_t axis = vertical ? 1 : 0;
    const LLayoutDescriptor::AxisPosition across = Position(slider->GetLowBounds(), 1 - axis);
    const RCPtr<LControl> thumb = slider->GetThumb();
    switch (row.action) {
    case kNone:
      break;
    case kSet:
      slider->SetNormalizedValue(row.value);
      break;
    case kDrag: {
      // The thumb held at its centre (10, 10) and moved to the offset on the track.
      const PointT<int32_t> at = ToIntPoint(PointT<double>{thumb->GetBounds().x, thumb->GetBounds().y});
      const PointT<int32_t> to = vertical ? PointT<int32_t>{20, int32_t(row.value) + 10}
                                          : PointT<int32_t>{int32_t(row.value) + 10, 20};
      mWindow->mMouseButtons = LControl::kLeftButton;
      thumb->OnMouseDown(LMouseButtonParam::Create(LControl::kLeftButton, {10, 10}, 0, false, 1, 0));
      thumb->OnMouseMove(LPointWithModifiersParam::Create({to.x - at.x, to.y - at.y}, 0, 0));
      const RectT<double> &moved = thumb->GetBounds();
      EXPECT_EQ(Position(slider->GetLowBounds(), axis).abs, row.expected) << "during the drag";
      mWindow->mMouseButtons = 0;
      thumb->OnMouseUp(LMouseButtonParam::Create(LControl::kLeftButton, {int32_t(to.x - moved.x), int32_t(to.y - moved.y)},
                                                 0, false, 0, 0));
      break;
    }
    case kKey:
      slider->SetFocus(true);
      mWindow->GetFocusControl()->OnKeyInput(LKeyParam::Create(KeyCode(0x20270000, 0, 0), 1));
      break;
    }
    for (const RCPtr<LControl> &bounds : {slider->GetLowBounds(), slider->GetHighBounds()}) {
      EXPECT_EQ(Position(bounds, axis).abs, row.expected);
      EXPECT_EQ(Position(bounds, 1 - axis), across) << "the other axis";
    }
  }
}

// The bounds panels and their fills let the pointer through to the thumb and the track; without
// panels the slider works as a slider; without a thumb the centred slider cannot be made.
TEST_F(CenteredSliderTest, BoundsLetThePointerThroughAndAThumbIsRequired) {
  const RCPtr<LCenteredSlider> slider = Slider(u"horizontal");
  slider->SetNormalizedValue(0.0);
  RCPtr<LControl> hit;
  PointT<int32_t> local;
  int32_t level = INT32_MIN;
  // Over both panels and their fills (from the thumb's centre at x = 20 on), beside the thumb.
  slider->HitTest(hit, {40, 20}, true, local, level);
  EXPECT_EQ(hit, RCPtr<LControl>(slider));

  const RCPtr<LCenteredSlider> plain = Slider(u"plain");
  EXPECT_FALSE(plain->GetLowBounds());
  EXPECT_EQ(plain->SetNormalizedValue(0.5), 0.5);
  EXPECT_EQ(plain->GetThumb()->GetBounds().x, 60.0);

  try {
    mFactory->CreateRootControl(u"thumbless", mWindow);
    ADD_FAILURE() << "a centred slider without thumb was made";
  } catch (const std::runtime_error &e) {
    ExpectTextWithLine(e,
                       "Runtime Error : Null Pointer : Thumb Child was not created. : "
                       "BV::LCenteredSlider::SetBoundsPosFromThumbPos : framework/controls/CenteredSlider : Line ");
  }
}

}  // namespace
}  // namespace controlstest
