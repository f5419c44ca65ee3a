#include <gtest/gtest.h>

#include "SliderWindow.h"

// Xlib last: its macros clash with names above.
#include <X11/keysym.h>

namespace controlstest {
namespace {

using NumericUpDownGuiTest = SliderWindow;

// Typed digits reach the field's text box, Enter validates them, and a number above the range
// shows the maximum.
TEST_F(NumericUpDownGuiTest, ANumberTypedAboveTheRangeShowsTheMaximum) {
  const RCPtr<LNumericUpDown> field = RCPtr<LNumericUpDown>::DynamicCast(mMain->FindChild(u"field"));
  ASSERT_TRUE(field);
  ASSERT_EQ(field->SetRange(0, 127, LControl::kLinearScale), S_OK);
  field->SetNormalizedValue(field->ValueToNormalized(64));
  // The text box: (0, 0, 44 x 24) in the field at (100, 200).
  ClickAt(100 + 30, 200 + 12);
  ASSERT_TRUE(RunUntil([&] { return mRoot->GetFocusControl() == RCPtr<LControl>(field->GetTextBox()); }));
  mInput->Tap(XK_End);
  mInput->Tap(XK_BackSpace);
  mInput->Tap(XK_BackSpace);
  for (const unsigned long key : {XK_2, XK_0, XK_0})
    mInput->Tap(key);
  ASSERT_TRUE(RunUntil([&] { return field->GetTextBox()->GetText() == u"200"; }))
      << NString(field->GetTextBox()->GetText()).GetChars();
  mInput->Tap(XK_Return);
  EXPECT_TRUE(RunUntil([&] { return field->GetTextBox()->GetText() == u"127"; }))
      << NString(field->GetTextBox()->GetText()).GetChars();
  EXPECT_EQ(field->NormalizedToValue(field->GetNormalizedValue()), 127.0);
}

}  // namespace
}  // namespace controlstest
