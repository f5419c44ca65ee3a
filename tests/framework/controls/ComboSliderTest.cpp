#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SliderSkin.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/KeyParam.h"
#include "framework/controlbase/MouseButtonParam.h"
#include "framework/controlbase/PointWithModifiersParam.h"
#include "framework/controls/ComboSlider.h"
#include "framework/controls/Panel.h"

namespace controlstest {
namespace {

// Combo sliders of 60 x 24: "combo", whose panel (160 x 40, below it) holds a slider like the
// slider test's (track from x 10 to 110), and "bare" without a panel.
class ComboSliderTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterSliderClasses(*mFactory);
    mFactory->RegisterControlCreateFunction(u"Framework.ComboSlider", NewControl<LComboSlider>);
    mFactory->RegisterControlCreateFunction(u"Framework.ComboSlider.DropDownPanel", NewControl<LPanel>);
    std::string skin = SliderSkinDocument();
    // The slider test's slider, moved into the panel.
    const size_t from = skin.find("<SubControl Class=\"Framework.Slider\" Name=\"slider\"");
    const size_t to = skin.find("<SubControl Class=\"Framework.NumericUpDown\"", from);
    std::string slider = skin.substr(from, to - from);
    slider.replace(slider.find("XPositionAbs=\"100\" YPositionAbs=\"100\""), 37, "XPositionAbs=\"0\" YPositionAbs=\"0\"");
    const std::string combos =
        "<SubControl Class=\"Framework.ComboSlider\" Name=\"combo\" TabStop=\"1\" XPositionAbs=\"100\" "
        "YPositionAbs=\"100\" XSizeAbs=\"60\" YSizeAbs=\"24\"><Skin Name=\"combo\" LookList=\"three\">"
        "<SubControl Class=\"Framework.ComboSlider.DropDownPanel\" Name=\"dropDownPanel\" ClipToParent=\"False\" "
        "YPositionAbs=\"24\" XSizeAbs=\"160\" YSizeAbs=\"40\"><Skin Name=\"dropDownPanel\" LookList=\"solid\">" +
        slider +
        "</Skin></SubControl></Skin></SubControl><SubControl Class=\"Framework.ComboSlider\" Name=\"bare\" "
        "TabStop=\"2\" XPositionAbs=\"300\" YPositionAbs=\"100\" XSizeAbs=\"60\" YSizeAbs=\"24\"><Skin Name=\"bare\" "
        "LookList=\"three\"/></SubControl>";
    skin.replace(from, to - from, combos);
    BV::Test::WriteTextFile(mFolder / "Skins.xml", skin);
    ASSERT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
    mMain = mFactory->CreateRootControl(u"main", mWindow);
    ASSERT_TRUE(mMain);
    mWindow->SetRootControl(mMain);
    mCombo = RCPtr<LComboSlider>::DynamicCast(mMain->FindChild(u"combo"));
    ASSERT_TRUE(mCombo && mCombo->GetSlider() && mCombo->GetSlider()->GetThumb());
    // The range is the program's to give; the slider keeps its own 0 .. 127.
    mCombo->SetRange(0.0, 127.0, LControl::kLinearScale);
    mLog->Follow(mCombo, LControl::kValueChange);
  }
  void TearDown() override { mWindow->SetRootControl(RCPtr<LControl>()); }

  void Key(uint32_t code) { mWindow->GetFocusControl()->OnKeyInput(LKeyParam::Create(KeyCode(code, 0, 0), 1)); }

  BV::Test::TemporaryFolder mFolder;
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"PresetEditor");
  RCPtr<SliderApplication> mApplication = SliderApplication::Create(mFactory);
  RCPtr<BV::Test::FakeRootWindow> mWindow = BV::Test::FakeRootWindow::Create();
  RCPtr<NotificationLog> mLog = NotificationLog::Create();
  RCPtr<LControl> mMain;
  RCPtr<LComboSlider> mCombo;
};

// A value set by code moves the slider's thumb and shows once in the caption; a thumb drag sets
// the combo slider's value with every move and repeats it once at the release.
TEST_F(ComboSliderTest, TheSliderAndTheCaptionFollowTheSharedValue) {
  const RCPtr<LSlider> slider = mCombo->GetSlider();
  mCombo->SetNormalizedValue(0.5);
  EXPECT_EQ(slider->GetThumb()->GetBounds().x, 60.0);
  EXPECT_EQ(NString(mCombo->GetText()).GetChars(), std::string("64")) << "63.5 rounded, no decimal point";
  EXPECT_EQ(mLog->mEntries, (std::vector<std::string>{"combo:NID_VALUE_CHANGE"}));

  ASSERT_EQ(mCombo->ShowDropDown(true), S_OK);
  mLog->Clear();
  const RCPtr<LControl> thumb = slider->GetThumb();
  mWindow->mMouseButtons = LControl::kLeftButton;
  thumb->OnMouseDown(LMouseButtonParam::Create(LControl::kLeftButton, {5, 10}, 0, false, 1, 0));
  thumb->OnMouseMove(LPointWithModifiersParam::Create({15, 10}, 0, 0));
  EXPECT_EQ(mCombo->GetNormalizedValue(), 0.6);
  thumb->OnMouseMove(LPointWithModifiersParam::Create({15, 10}, 0, 0));
  EXPECT_EQ(mCombo->GetNormalizedValue(), 0.7);
  mWindow->mMouseButtons = 0;
  thumb->OnMouseUp(LMouseButtonParam::Create(LControl::kLeftButton, {5, 10}, 0, false, 0, 0));
  EXPECT_EQ(mLog->mEntries,
            (std::vector<std::string>{"combo:NID_VALUE_CHANGE", "combo:NID_VALUE_CHANGE", "combo:NID_VALUE_CHANGE"}));
  EXPECT_EQ(mCombo->GetNormalizedValue(), 0.7);
  EXPECT_EQ(NString(mCombo->GetText()).GetChars(), std::string("89"));
}

// Down and Return open the panel and do not close it; Escape closes it. Without a panel the
// control only shows its value.
TEST_F(ComboSliderTest, KeysOpenAndCloseThePanel) {
  ASSERT_EQ(mCombo->SetFocus(true), S_OK);
  struct Step {
    uint32_t key;
    bool open;
  };
  const Step steps[] = {{0x200D0000, true}, {0x200D0000, true}, {0x201B0000, false},
                        {0x20280000, true}, {0x201B0000, false}, {0x201B0000, false}};
  for (const Step &step : steps) {
    Key(step.key);
    EXPECT_EQ(mCombo->IsDroppedDown(), step.open) << std::hex << step.key;
  }
  const RCPtr<LComboSlider> bare = RCPtr<LComboSlider>::DynamicCast(mMain->FindChild(u"bare"));
  ASSERT_TRUE(bare);
  bare->SetRange(0.0, 127.0, LControl::kLinearScale);
  EXPECT_EQ(bare->ShowDropDown(true), E_FAIL);
  EXPECT_FALSE(bare->IsDroppedDown());
  bare->SetNormalizedValue(1.0);
  EXPECT_EQ(NString(bare->GetText()).GetChars(), std::string("127"));
}

}  // namespace
}  // namespace controlstest
