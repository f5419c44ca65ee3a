#include <gtest/gtest.h>

#include <string>

#include "ButtonSkin.h"

namespace buttontest {
namespace {

using LabelTest = ButtonSkin;

// A label whose skin asks for the focus still never takes it: not by code, not by a click, not
// after its descriptor is applied again.
TEST_F(LabelTest, NeverTakesTheFocus) {
  Build(Sub("Framework.Label", "lbl", At(10, 10, 80, 20) + " TabStop=\"0\"", "", {{"NOT_FOCUSABLE", "False"}}) +
        Button("b", 10, 40));
  const RCPtr<LLabel> label = Find<LLabel>(u"lbl");
  ASSERT_TRUE(label);
  EXPECT_FALSE(label->IsFocusable());
  label->SetFocus(true);
  EXPECT_FALSE(label->HasFocus());
  Press(label);
  Release(label);
  EXPECT_FALSE(label->HasFocus());
  EXPECT_EQ(mWindow->mFocusControl, Find(u"b")) << "the click focuses the panel's focusable child";
  label->SetNotFocusable(false);
  ASSERT_EQ(label->SetDescriptor(label->GetDescriptor()), S_OK);
  EXPECT_FALSE(label->IsFocusable());
}

// The tooltip is the label's own text while it does not fit, else the "TOOLTIP" text.
TEST_F(LabelTest, ShowsItsWholeTextAsTooltipWhenTruncated) {
  struct Case {
    const char *text;
    bool tableTip;
    const char *tip;
  } const cases[] = {
      {"Short", true, "Tip"},
      {"Short", false, ""},
      {"A label text far wider than eighty pixels", true, "A label text far wider than eighty pixels"},
      {"A label text far wider than eighty pixels", false, "A label text far wider than eighty pixels"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    Build(Sub("Framework.Label", "lbl", At(10, 10, 80, 20)),
          c.tableTip ? "<Tables><StringTable ID=\"Framework.Panel|lbl\"><String ID=\"TOOLTIP\"><Locale "
                       "LCID=\"9\">Tip</Locale></String></StringTable></Tables>"
                     : "<Tables></Tables>");
    const RCPtr<LLabel> label = Find<LLabel>(u"lbl");
    label->SetText(WString(c.text));
    EXPECT_EQ(Narrow(label->GetToolTipText()), c.tip);
  }
}

}  // namespace
}  // namespace buttontest
