#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "editor/views/DeviceModelEntry.h"
#include "editor/views/DeviceView.h"
#include "framework/controlbase/MouseButtonParam.h"
#include "framework/controls/Button.h"
#include "framework/controls/ComboBox.h"
#include "editor/app/EditorViewsFixture.h"

namespace BV::Test {
namespace {

class DeviceView : public EditorViews {
protected:
  // Reopens the views after the test has stored settings, as the next start of the program.
  void Reopen() {
    mWindow->SetRootControl(RCPtr<LControl>());
    mApplication->mReinitializations = 0;
    Open();
  }
  int32_t StoredModel() {
    int32_t model = 0;
    mApplication->GetSettingsManager()->GetInt(mApplication->GetSettingsFileId(1), u"DeviceModel", 0, model);
    return model;
  }
  RCPtr<LButton> Button(std::initializer_list<const char16_t *> path) const {
    return RCPtr<LButton>::DynamicCast(Find(path));
  }
  static void Click(const RCPtr<LButton> &button) {
    button->OnLeftClick(LMouseButtonParam::Create(1, {2, 2}, 0, false, 0, 0));
  }
};

// The stored keyboard model is selected when the views attach, and the choice is stored and the
// MIDI manager re-created for it once; a model that matches no entry selects the first.
TEST_F(DeviceView, SelectsTheStoredModelOnAttach) {
  struct Case {
    int32_t stored;  // 0: none stored
    int32_t index;
    const char16_t *text;
    int32_t written;
  };
  const Case cases[] = {
      {0, 0, u"Ferros S Rev2", 86},
      {88, 2, u"Ferros L Rev2", 88},
      {5, 0, u"Ferros S Rev2", 86},
  };
  for (const Case &c : cases) {
    if (c.stored != 0) mApplication->SetDeviceModel(c.stored);
    Reopen();
    const RCPtr<LComboBox> combo = mView->GetModelComboBox();
    EXPECT_EQ(combo->GetSelectedIndex(), c.index) << c.stored;
    EXPECT_EQ(combo->GetText(), c.text) << c.stored;
    EXPECT_EQ(StoredModel(), c.written) << c.stored;
    EXPECT_EQ(mApplication->mReinitializations, 1) << c.stored;
  }
}

// A hardware button or a tab selects its page; both sides end pressed, "globalPads" shows on
// the pads pages only and the page area takes the focus.
TEST_F(DeviceView, KeepsHardwareButtonsTabsAndGlobalPadsInStep) {
  struct Case {
    const char16_t *button;  // a hardware button, else the tab of the same page
    const char16_t *tab;
    const char16_t *page;
    bool globalPads;
  };
  const Case cases[] = {
      {u"pads5to8Button", nullptr, u"pads5to8", true},
      {u"knobsButton", nullptr, u"knobs", false},
      {nullptr, u"pads1to4", u"pads1to4", true},
      {nullptr, u"keybed", u"keybed", false},
      {u"wheelsAndSustainButton", nullptr, u"wheelsAndSustain", false},
      {nullptr, u"pads5to8", u"pads5to8", true},
      {u"keybedButton", nullptr, u"keybed", false},
  };
  const char16_t *kButtons[][2] = {{u"knobsButton", u"knobs"},       {u"keybedButton", u"keybed"},
                                   {u"pads1to4Button", u"pads1to4"}, {u"pads5to8Button", u"pads5to8"},
                                   {u"wheelsAndSustainButton", u"wheelsAndSustain"}};
  const RCPtr<LTabControl> tabs = mView->GetTabControl();
  const RCPtr<LControl> pageHolder = tabs->FindChild(u"pageHolder");
  for (const Case &c : cases) {
    const std::string name = WString(c.page).ToNarrowString().GetChars();
    mWindow->mFocusControl.Reset();
    if (c.button)
      Click(Button({u"hardwareButtonsGroup", c.button}));
    else
      Click(RCPtr<LButton>::DynamicCast(tabs->GetButtonByName(c.tab)));
    EXPECT_EQ(tabs->GetSelectedName(), c.page) << name;
    EXPECT_TRUE(tabs->GetPageByName(c.page)->IsVisible(false)) << name;
    for (const auto &[button, page] : kButtons) {
      const bool selected = WString(page) == c.page;
      const std::string pageName = WString(page).ToNarrowString().GetChars();
      EXPECT_EQ(Button({u"hardwareButtonsGroup", button})->IsOn(), selected) << name << " button " << pageName;
      EXPECT_EQ(RCPtr<LButton>::DynamicCast(tabs->GetButtonByName(page))->IsOn(), selected) << name << " tab " << pageName;
    }
    EXPECT_EQ(mView->FindChild(u"globalPads")->IsVisible(false), c.globalPads) << name;
    RCPtr<LControl> focus = mWindow->mFocusControl;
    while (focus && focus != pageHolder) focus = focus->GetParent();
    EXPECT_TRUE(focus) << name << ": the focus is not in the page area";
  }
}

// The device face hands out the edit panels of the pages; pads 4 to 7 are pad1 to pad4 of the
// second pads page.
TEST_F(DeviceView, HandsOutThePanelsOfItsPages) {
  struct Case {
    RCPtr<LParameterizedModule> module;
    RCPtr<LControl> control;
  };
  const Case cases[] = {
      {RCPtr<LParameterizedModule>(mView->GetKeybed()), Find({u"tabControl", u"pageHolder", u"keybed"})},
      {RCPtr<LParameterizedModule>(mView->GetGlobalPadSettings()), Find({u"globalPads"})},
      {RCPtr<LParameterizedModule>(mView->GetPitchWheel()), Find({u"tabControl", u"pageHolder", u"wheelsAndSustain", u"pitchWheel"})},
      {RCPtr<LParameterizedModule>(mView->GetModWheel()), Find({u"tabControl", u"pageHolder", u"wheelsAndSustain", u"modWheel"})},
      {RCPtr<LParameterizedModule>(mView->GetSustainPedal()), Find({u"tabControl", u"pageHolder", u"wheelsAndSustain", u"sustainPedal"})},
      {RCPtr<LParameterizedModule>(mView->GetHardwareKnob(2)), Find({u"tabControl", u"pageHolder", u"knobs", u"knob3"})},
      {RCPtr<LParameterizedModule>(mView->GetPad(0)), Find({u"tabControl", u"pageHolder", u"pads1to4", u"pad1"})},
      {RCPtr<LParameterizedModule>(mView->GetPad(5)), Find({u"tabControl", u"pageHolder", u"pads5to8", u"pad2"})},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_TRUE(cases[i].control) << i;
    EXPECT_EQ(dynamic_cast<LControl *>(cases[i].module.Get()), cases[i].control.Get()) << i;
  }
  EXPECT_FALSE(mView->GetPad(8));
  EXPECT_FALSE(mView->GetPad(-1));
}

// Get and send in the menu are enabled only while the keyboard is connected; other entries keep
// their state.
TEST_F(DeviceView, EnablesGetAndSendMenuItemsOnlyWhileConnected) {
  struct Case {
    const char16_t *command;
    bool connected;
    bool enabled;
  };
  const Case cases[] = {
      {u"NID_MENU_FILE_SEND_PRESET_TO_DEVICE", false, false}, {u"NID_MENU_FILE_SEND_PRESET_TO_DEVICE", true, true},
      {u"NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE", false, false}, {u"NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE", true, true},
      {u"NID_MENU_FILE_SAVE_PRESET_TO_FILE", false, true},
  };
  for (const Case &c : cases) {
    mApplication->mMidi->mConnected = c.connected;
    LMenuItemState state;
    state.enabled = true;
    EXPECT_EQ(mView->UpdateMenuItemState(RCPtr<LMenuDescriptor>(), 0, c.command, state), 0);
    EXPECT_EQ(state.enabled, c.enabled) << WString(c.command).ToNarrowString().GetChars() << " " << c.connected;
  }
}

}  // namespace
}  // namespace BV::Test
