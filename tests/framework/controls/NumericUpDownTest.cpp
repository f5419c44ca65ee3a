#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SliderSkin.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/KeyParam.h"
#include "framework/controlbase/MouseButtonParam.h"
#include "support/ScopedLocale.h"

namespace controlstest {
namespace {

std::string Narrow(const WString &text) { return NString(text).GetChars(); }

// The numeric field of the test skin in a fake window; the clock starts at 1,000 s.
class NumericUpDownTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterSliderClasses(*mFactory);
    BV::Test::WriteTextFile(mFolder / "Skins.xml", SliderSkinDocument());
    ASSERT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
    mMain = mFactory->CreateRootControl(u"main", mWindow);
    ASSERT_TRUE(mMain);
    mWindow->SetRootControl(mMain);
    mField = RCPtr<LNumericUpDown>::DynamicCast(mMain->FindChild(u"field"));
    ASSERT_TRUE(mField);
    ASSERT_TRUE(mField->GetTextBox());
    ASSERT_TRUE(mField->GetUpButton());
    ASSERT_TRUE(mField->GetDownButton());
    mApplication->SetTime(1000000);
    for (const char16_t *name : {LControl::kValueChange, LTextBox::kValidating, LTextBox::kValidated})
      mLog->Follow(mField, name);
  }
  void TearDown() override { mWindow->SetRootControl(RCPtr<LControl>()); }

  void Show(double minimum, double maximum, double value) {
    ASSERT_EQ(mField->SetRange(minimum, maximum, LControl::kLinearScale), S_OK);
    mField->SetNormalizedValue(mField->ValueToNormalized(value));
    mLog->Clear();
  }
  double Value() const { return mField->NormalizedToValue(mField->GetNormalizedValue()); }
  std::string Text() const { return Narrow(mField->GetTextBox()->GetText()); }
  void Key(uint32_t code) { mWindow->GetFocusControl()->OnKeyInput(LKeyParam::Create(KeyCode(code), 1)); }
  void Idle(uint32_t ms) {
    mApplication->SetTime(1000000 + ms);
    mWindow->RunIdle(true);
  }
  void ClickButton(const RCPtr<LButton> &button) {
    button->OnMouseEnter();
    mWindow->mMouseButtons = LControl::kLeftButton;
    button->OnMouseDown(LMouseButtonParam::Create(LControl::kLeftButton, {2, 2}, 0, false, 1, 0));
    mWindow->mMouseButtons = 0;
    button->OnMouseUp(LMouseButtonParam::Create(LControl::kLeftButton, {2, 2}, 0, false, 0, 0));
    button->OnMouseLeave();
  }

  BV::Test::TemporaryFolder mFolder;
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"PresetEditor");
  RCPtr<SliderApplication> mApplication = SliderApplication::Create(mFactory);
  RCPtr<BV::Test::FakeRootWindow> mWindow = BV::Test::FakeRootWindow::Create();
  RCPtr<NotificationLog> mLog = NotificationLog::Create();
  RCPtr<LControl> mMain;
  RCPtr<LNumericUpDown> mField;
};

// Text validated in the text box (Enter, the focus leaving) or set on the field by code: numbers
// are clamped to the range and taken as the whole number shown, a different spelling of the
// value in digits stays, any other text shows the value again (a paste brings letters the filter
// keeps out of typing). A zero never shows as "-0". The last "NID_VALUE_CHANGE" carries the value
// the field ends with. The point is the decimal point in any locale.
TEST_F(NumericUpDownTest, TextIsClampedKeptOrRevertedInAnyLocale) {
  struct Row {
    double minimum, maximum, value;
    bool byCode;  // SetText of the field; else typed into the text box and validated
    const char *text;
    double shownValue;
    const char *shownText;
  };
  const Row rows[] = {
      {0, 127, 64, false, "200", 127, "127"},     {0, 127, 64, true, "-3", 0, "0"},
      {-12, 12, 5, false, "-", 5, "5"},           {-12, 12, 5, false, "1-2", 5, "5"},
      {-12, 12, 5, false, "1.2.3", 5, "5"},       {-12, 12, 5, false, "", 5, "5"},
      {-12, 12, 5, false, ".", 5, "5"},           {-12, 12, 5, false, "abc", 5, "5"},
      {-12, 12, 5, false, "inf", 5, "5"},         {-12, 12, 5, false, "nan", 5, "5"},
      {-12, 12, 5, false, "-5", -5, "-5"},        {-12, 12, 5, false, "-4.6", -5, "-5"},
      {-12, 12, 5, false, "1e1", 10, "10"},       {-12, 12, 5, false, "7kg", 7, "7"},
      {0, 127, 7, false, "07", 7, "07"},          {0, 127, 0, false, "00", 0, "0"},
      {0, 127, 127, false, "127.0", 127, "127"},  {0, 127, 64, true, "12.5", 12, "12"},
      {0, 127, 40, false, "40x", 40, "40"},       {0, 127, 40, false, " 40", 40, "40"},
      {0, 127, 40, false, "40.0", 40, "40"},      {-12, 12, -7, false, "-07", -7, "-07"},
      {0, 127, 40, false, "1.5", 2, "2"},         {0, 127, 40, true, "1.5", 2, "2"},
      {0, 127, 2, false, "1.5", 2, "2"},          {-15, 7, 5, false, "0", 0, "0"},
      {-20, 57, 5, true, "0", 0, "0"},            {-20, 57, 5, false, "-0", 0, "0"},
      {-15, 7, 0, false, "0", 0, "0"},
  };
  for (const char *locale : {"C", BV::Test::kDecimalCommaLocale}) {
    const BV::Test::ScopedLocale scoped(locale);
    if (!scoped.Active()) {
      ADD_FAILURE() << "the locale " << locale << " is missing (scripts/deps generates it)";
      continue;
    }
    for (const Row &row : rows) {
      SCOPED_TRACE(std::string(locale) + ": \"" + row.text + "\"");
      Show(row.minimum, row.maximum, row.value);
      if (row.byCode) {
        EXPECT_EQ(mField->SetText(WString(row.text)), S_OK);
      } else {
        mField->GetTextBox()->SetText(WString(row.text));
        EXPECT_TRUE(mField->GetTextBox()->Validate()->mAccepted);
      }
      EXPECT_NEAR(Value(), row.shownValue, 1e-9);
      EXPECT_EQ(Text(), row.shownText);
      EXPECT_EQ(mLog->Count("field:NID_VALUE_CHANGE") > 0, row.shownValue != row.value) << "notified when changed";
      for (size_t i = mLog->mEntries.size(); i-- > 0;) {
        if (mLog->mEntries[i] != "field:NID_VALUE_CHANGE")
          continue;
        const LValueParam *last = dynamic_cast<const LValueParam *>(mLog->mData[i].Get());
        ASSERT_TRUE(last);
        EXPECT_NEAR(last->mMapped, row.shownValue, 1e-9) << "the last notification carries the value";
        break;
      }
    }
  }
}

// The field passes its text box's validation notifications on with the same data, before it
// checks the text and after the box took it.
TEST_F(NumericUpDownTest, ValidationNotificationsArePassedOnWithTheSameData) {
  Show(0, 127, 64);
  mField->GetTextBox()->SetText(u"200");
  const RCPtr<LTextValidationParams> params = mField->GetTextBox()->Validate();
  // The new value's text is validated once more (nested) before the value change goes out.
  EXPECT_EQ(mLog->mEntries, (std::vector<std::string>{"field:NID_TEXTBOX_VALIDATING", "field:NID_TEXTBOX_VALIDATING",
                                                       "field:NID_TEXTBOX_VALIDATED", "field:NID_VALUE_CHANGE",
                                                       "field:NID_TEXTBOX_VALIDATED"}));
  EXPECT_EQ(mLog->mData.front(), RCPtr<LRefCountedObject>(params));
  EXPECT_EQ(mLog->mData.back(), RCPtr<LRefCountedObject>(params));
  EXPECT_EQ(Narrow(params->mText), "127");
}

// A new range keeps the normalized value: the number shown changes without "NID_VALUE_CHANGE".
// A bad range changes nothing. A "-" may be typed only when the range reaches below 0.
TEST_F(NumericUpDownTest, ANewRangeShowsTheValueAnewSilently) {
  Show(0, 127, 127);
  EXPECT_EQ(Narrow(mField->GetTextBox()->GetCharacterFilter()), "0123456789");
  EXPECT_TRUE(mField->GetTextBox()->IsFilterAllowList());
  EXPECT_EQ(mField->SetRange(0, 12, LControl::kLinearScale), S_OK);
  EXPECT_EQ(Text(), "12");
  EXPECT_EQ(mField->SetRange(-1, 5, LControl::kLogScale), E_INVALIDARG);
  EXPECT_EQ(Text(), "12");
  EXPECT_EQ(mField->SetRange(-12, 12, LControl::kLinearScale), S_OK);
  EXPECT_EQ(Narrow(mField->GetTextBox()->GetCharacterFilter()), "0123456789-");
  EXPECT_EQ(mLog->Count("field:NID_VALUE_CHANGE"), 0);
}

// The buttons step by one within the range, never wrapping; Up and Down press them: the value
// moves when the shown press ends 0.15 s later, or at once when the key comes again.
TEST_F(NumericUpDownTest, ButtonsAndArrowKeysStepWithinTheRange) {
  Show(0, 127, 5);
  ASSERT_EQ(mField->SetFocus(true), S_OK);
  ASSERT_EQ(mWindow->GetFocusControl(), RCPtr<LControl>(mField->GetTextBox()));
  enum Action { kUp, kDown, kIdle, kUpButton, kDownButton };
  struct Step {
    Action action;
    uint32_t ms;
    double value;
    int changes;
  };
  const Step steps[] = {
      {kDown, 0, 5, 0},    {kIdle, 100, 5, 0},  {kIdle, 160, 4, 1},       {kUp, 200, 4, 1},
      {kUp, 250, 5, 2},    {kIdle, 420, 6, 3},  {kUpButton, 500, 7, 4},   {kDownButton, 600, 6, 5},
  };
  for (const Step &step : steps) {
    mApplication->SetTime(1000000 + step.ms);
    switch (step.action) {
    case kUp:
      Key(0x20260000);
      break;
    case kDown:
      Key(0x20280000);
      break;
    case kIdle:
      mWindow->RunIdle(true);
      break;
    case kUpButton:
      ClickButton(mField->GetUpButton());
      break;
    case kDownButton:
      ClickButton(mField->GetDownButton());
      break;
    }
    EXPECT_EQ(Value(), step.value) << step.ms << " ms";
    EXPECT_EQ(mLog->Count("field:NID_VALUE_CHANGE"), step.changes) << step.ms << " ms";
  }

  Show(0, 127, 0);
  ClickButton(mField->GetDownButton());
  EXPECT_EQ(Value(), 0);
  EXPECT_EQ(Text(), "0");
  EXPECT_EQ(mLog->Count("field:NID_VALUE_CHANGE"), 0) << "no step below the minimum, no wrap";
}

}  // namespace
}  // namespace controlstest
