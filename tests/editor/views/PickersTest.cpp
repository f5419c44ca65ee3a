/*
 * Drives the editor's note selector, curve picker and byte-value panel through their controls and
 * checks what they show, what value they hold and how often they report a change. The fixture
 * tests find a control by its path of names, set a normalized value, click a button or send a key,
 * then read back captions, values and lit buttons. A counter subscribed to a control tells a real
 * change from a repeated one. The last test stands apart from the fixture: it writes its own skin
 * with one button missing and expects building the view to throw.
 */
#include <string>
#include <vector>

#include "EditPanelsFixture.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/KeyParam.h"
#include "framework/notification/NotificationClient.h"
#include "support/TestFolders.h"

namespace viewstest {
namespace {

// Counts the "NID_VALUE_CHANGE" notifications of one control.
class ValueChangeCounter : public LNotificationClient {
public:
  // The constructor is protected, so a counter can only be made here, already owned by an RCPtr
  // and subscribed. Changes made before this call are not counted, so tests create it after
  // checking the starting state.
  static RCPtr<ValueChangeCounter> Create(const RCPtr<LControl> &control) {
    RCPtr<ValueChangeCounter> counter(new ValueChangeCounter);
    counter->Subscribe(RCPtr<LNotificationDistributor>(control), LControl::kValueChange);
    return counter;
  }
  // Neither argument is looked at: the subscription in Create already limits what arrives to value
  // changes of the one control.
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &) override {
    ++mCount;
    return S_OK;
  }
  // Public so that a test can set it back to 0 before each row and then expect exactly 1.
  int mCount = 0;

protected:
  ValueChangeCounter() = default;
  ~ValueChangeCounter() override = default;
};

// Holds the lookups and conversions the picker tests share, on top of the fixture's panels.
class PickersTest : public EditPanelsFixture {
protected:
  RCPtr<LCurveSelectionComboView> KeybedCurve() const {
    return At<LCurveSelectionComboView>({u"tabControl", u"pageHolder", u"keybed", u"keybedCurve", u"parameterControl"});
  }
  static RCPtr<LCurveSelectionView> ViewOf(const RCPtr<LCurveSelectionComboView> &combo) {
    return RCPtr<LCurveSelectionView>::DynamicCast(combo->GetView());
  }
  // The curve buttons that are on, numbered from 1.
  static std::vector<int> ButtonsOn(const RCPtr<LCurveSelectionView> &view) {
    std::vector<int> on;
    // Button index i stands for value i and caption "Curve i + 1", so value 7 is reported here as
    // 8.
    for (uint32_t i = 0; i < view->GetCurveButtons().GetCount(); ++i)
      if (view->GetCurveButtons().ElementAt(i)->IsOn())
        on.push_back(static_cast<int>(i) + 1);
    return on;
  }
  static double ValueOf(const RCPtr<LControl> &control) {
    // Goes back through the control's own conversion, so tests can compare with plain numbers such
    // as 60 instead of fractions of a range.
    return control->NormalizedToValue(control->GetNormalizedValue());
  }
  void Key(const RCPtr<LControl> &control, uint32_t code) { control->OnKeyInput(LKeyParam::Create(KeyCode(code), 1)); }
};

// The note number shows as name and octave, the octave counted from -1.
TEST_F(PickersTest, NotesShowTheirNamesAndOctaves) {
  const RCPtr<LMidiNoteSelector> selector = At<LMidiNoteSelector>(
      {u"tabControl", u"pageHolder", u"pads1to4", u"pad1", u"notePanel", u"noteMidiNoteNumber", u"parameterControl"});
  ASSERT_TRUE(selector);
  EXPECT_EQ(Narrow(selector->GetNoteNameLabel()->GetText()), "C");
  EXPECT_EQ(Narrow(selector->GetOctaveNameLabel()->GetText()), "-1");
  // The selector starts on note 0, so that row comes last: each row must differ from the one
  // before it, or the count of 1 would fail. The pairs 11/12 and 59/60 straddle an octave
  // boundary; 60 is 5 * 12, and 5 - 1 gives octave 4, while 127 is 10 * 12 + 7, hence G in octave
  // 9.
  const struct {
    int note;
    const char *name, *octave;
  } rows[] = {{11, "B", "-1"}, {12, "C", "0"}, {59, "B", "3"}, {60, "C", "4"},
              {61, "C#", "4"}, {127, "G", "9"}, {0, "C", "-1"}};
  const RCPtr<ValueChangeCounter> counter = ValueChangeCounter::Create(selector);
  for (const auto &row : rows) {
    SCOPED_TRACE(row.note);
    counter->mCount = 0;
    selector->SetNormalizedValue(selector->ValueToNormalized(row.note));
    EXPECT_EQ(Narrow(selector->GetNoteNameLabel()->GetText()), row.name);
    EXPECT_EQ(Narrow(selector->GetOctaveNameLabel()->GetText()), row.octave);
    EXPECT_EQ(Narrow(selector->GetNumericUpDown()->GetTextBox()->GetText()), std::to_string(row.note));
    EXPECT_EQ(ValueOf(selector), row.note);
    EXPECT_EQ(counter->mCount, 1);
    selector->SetNormalizedValue(selector->ValueToNormalized(row.note));
    EXPECT_EQ(counter->mCount, 1) << "the same note again is no change";
  }
}

// The curve picker shows the chosen curve's caption and turns its button on; a value without a
// curve shows no caption and no button.
TEST_F(PickersTest, TheCurvePickerShowsTheChosenCurve) {
  const RCPtr<LCurveSelectionComboView> combo = KeybedCurve();
  ASSERT_TRUE(combo);
  const RCPtr<LCurveSelectionView> view = ViewOf(combo);
  ASSERT_TRUE(view);
  EXPECT_EQ(Narrow(combo->GetText()), "Curve 1");
  EXPECT_EQ(ValueOf(combo), 0.0);
  EXPECT_EQ(ButtonsOn(view), std::vector<int>{1});
  const RCPtr<ValueChangeCounter> counter = ValueChangeCounter::Create(combo);
  // Again no row repeats the value before it, the first one being 0. Value 12 lies past the eight
  // curves and still has to be stored and reported as one change, only without a caption.
  const struct {
    int value;
    const char *caption;
    std::vector<int> on;
  } rows[] = {{7, "Curve 8", {8}}, {5, "Curve 6", {6}}, {12, "", {}}, {0, "Curve 1", {1}}};
  for (const auto &row : rows) {
    SCOPED_TRACE(row.value);
    counter->mCount = 0;
    // Buttons left as they were by a value without a curve start from none.
    if (row.on.empty())
      for (uint32_t i = 0; i < view->GetCurveButtons().GetCount(); ++i)
        view->GetCurveButtons().ElementAt(i)->SetNormalizedValue(0.0);
    combo->SetNormalizedValue(combo->ValueToNormalized(row.value));
    EXPECT_EQ(Narrow(combo->GetText()), row.caption);
    // Asks the inner view, not the combo that was set, so this proves the value is passed on to
    // it.
    EXPECT_EQ(ValueOf(view), row.value);
    EXPECT_EQ(ButtonsOn(view), row.on);
    EXPECT_EQ(counter->mCount, 1);
    // Setting a value from code must not open the picker.
    EXPECT_FALSE(combo->IsDroppedDown());
  }
}

// Down and Return open the picker, Escape and Return close it; choosing the chosen curve again
// keeps it open, another curve closes it with the new caption.
TEST_F(PickersTest, KeysAndChoicesOpenAndCloseThePicker) {
  const RCPtr<LCurveSelectionComboView> combo = KeybedCurve();
  ASSERT_TRUE(combo);
  const RCPtr<LCurveSelectionView> view = ViewOf(combo);
  constexpr uint32_t kDown = 0x20280000, kReturn = 0x200d0000, kEscape = 0x201b0000, kUp = 0x20260000;
  // S_FALSE marks a key the closed picker leaves alone; the keys it acts on return S_OK.
  EXPECT_EQ(combo->OnKey(LKeyParam::Create(KeyCode(kUp), 1)), S_FALSE);
  EXPECT_EQ(combo->OnKey(LKeyParam::Create(KeyCode(kDown), 1)), S_OK);
  EXPECT_TRUE(combo->IsDroppedDown());
  EXPECT_EQ(combo->OnKey(LKeyParam::Create(KeyCode(kReturn), 1)), S_OK);
  EXPECT_FALSE(combo->IsDroppedDown());
  EXPECT_EQ(combo->OnKey(LKeyParam::Create(KeyCode(kReturn), 1)), S_OK);
  EXPECT_TRUE(combo->IsDroppedDown());
  // Escape reaches the picker from a curve button inside the open view.
  combo->OnUnhandledKey(LKeyParam::Create(KeyCode(kEscape), 1));
  EXPECT_FALSE(combo->IsDroppedDown());
  // Opening and closing by key alone leaves the chosen curve as it was.
  EXPECT_EQ(ValueOf(combo), 0.0);

  // Subscribed only now, so the count covers just the two button clicks below.
  const RCPtr<ValueChangeCounter> counter = ValueChangeCounter::Create(combo);
  combo->ShowDropDown(true);
  view->GetCurveButtons().ElementAt(0)->SetNormalizedValue(1.0);
  EXPECT_TRUE(combo->IsDroppedDown()) << "the chosen curve again changes nothing";
  // Index 2 is the third button: value 2.0, caption "Curve 3".
  view->GetCurveButtons().ElementAt(2)->SetNormalizedValue(1.0);
  EXPECT_FALSE(combo->IsDroppedDown());
  EXPECT_EQ(Narrow(combo->GetText()), "Curve 3");
  EXPECT_EQ(ValueOf(combo), 2.0);
  // One change for two clicks: the click on the curve already chosen must not notify.
  EXPECT_EQ(counter->mCount, 1);
  EXPECT_EQ(ButtonsOn(view), std::vector<int>{3});
}

// The byte-value panel's two-byte helpers, and the number fields' three characters.
TEST_F(PickersTest, TwoByteValuesSplitAndCombine) {
  const RCPtr<LVariantBufferSetterParameterPanel> panel =
      At<LVariantBufferSetterParameterPanel>({u"tabControl", u"pageHolder", u"knobs", u"knob1", u"ccNumber"});
  ASSERT_TRUE(panel);
  // Each half carries seven bits: 300 is 2 * 128 + 44, and 16383 is 127 * 128 + 127, the largest
  // pair. A value of -1 keeps its sign in the low half with a high half of 0, and must come back
  // as -1.
  const struct {
    int16_t value;
    int8_t msb, lsb;
  } rows[] = {{300, 2, 44}, {-1, 0, -1}, {0, 0, 0}, {16383, 127, 127}};
  for (const auto &row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(panel->SplitValue(row.value), std::make_pair(row.msb, row.lsb));
    EXPECT_EQ(panel->CombineValue(row.msb, row.lsb), row.value);
  }
  const RCPtr<LNumericUpDown> number = RCPtr<LNumericUpDown>::DynamicCast(panel->FindChild(u"parameterControl"));
  ASSERT_TRUE(number);
  // Three characters are enough for 127, the largest seven-bit value.
  EXPECT_EQ(number->GetTextBox()->GetMaxLength(), 3);
}

}  // namespace
}  // namespace viewstest

namespace viewstest {
namespace {

// A curve selection view whose skin lacks a curve button cannot be made: the picker needs all eight.
TEST(CurveSelectionViewSkinTest, AMissingCurveButtonFailsTheView) {
  std::string buttons;
  // Stops at 7 on purpose, leaving curve8Button as the only one absent.
  for (int i = 1; i <= 7; ++i)
    buttons += "<SubControl Class=\"Framework.Button\" Name=\"curve" + std::to_string(i) +
               "Button\" XSizeAbs=\"10\" YSizeAbs=\"10\" LayoutOrder=\"" + std::to_string(i) + "\"/>";
  const std::string skin =
      "<Root><Application Name=\"PresetEditor\"><Skins><Skin Name=\"one\">"
      "<SubControl Class=\"PresetEditor.CurveComboView.View\" Name=\"view\" XSizeAbs=\"306\" YSizeAbs=\"200\">"
      "<Skin Name=\"view\">" + buttons + "</Skin></SubControl></Skin></Skins></Application></Root>";
  BV::Test::TemporaryFolder folder;
  BV::Test::WriteTextFile(folder / "Skins.xml", skin);
  const RCPtr<LControlFactory> factory = LControlFactory::Create(u"PresetEditor");
  const RCPtr<BV::Test::MeasuringApplication> application = BV::Test::MeasuringApplication::Create(factory);
  RegisterViewsClasses(*factory);
  // Loading is expected to succeed: the absent button comes to light only when the view is built.
  ASSERT_EQ(factory->LoadSkins(WString((folder / "Skins.xml").c_str())), S_OK) << factory->GetLastError();
  const RCPtr<BV::Test::FakeRootWindow> window = BV::Test::FakeRootWindow::Create();
  try {
    factory->CreateRootControl(u"view", window);
    ADD_FAILURE() << "the view was made without curve8Button";
  } catch (const FailedResultException &error) {
    // Both the result code and the method name are checked, so an exception from some other step
    // does not pass for the expected one.
    const std::string text = error.what();
    EXPECT_NE(text.find("BVRESULT = 80070057"), std::string::npos) << text;
    EXPECT_NE(text.find("LCurveSelectionView::Initialize"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace viewstest
