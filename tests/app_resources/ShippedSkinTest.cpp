/*
 * Reads the skin document embedded in the program and checks what the program relies on in it. The
 * fixture parses the document into two descriptor trees, the high-density one at index 0 and the
 * standard one at index 1, and its tests walk these trees. TwiceTheSize goes through both trees in
 * step and collects the differences as text, so that one run reports them together. The rule and
 * palette tests do without the fixture and hand the raw document to SkinRules instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app_resources/SkinRules.h"
#include "framework/controlbase/ControlDescriptor.h"
#include "framework/controlbase/SkinReader.h"
#include "framework/renderer/RGBAColor.h"
#include "platform/resources/EmbeddedResources.h"

namespace {

using BV::LControlDescriptor;
using BV::LDockedPart;
using BV::LLayoutDescriptor;
using BV::LLookDescriptor;
using BV::LSkinDescriptor;
using BV::LVisualPartDescriptor;
using BV::WString;

// The temporary NString lives until the end of the statement, so its characters are copied into
// the result in time.
std::string Text(const WString &text) { return BV::NString(text).GetChars(); }

// One error per line, and an empty string for no errors. Tests compare the result with "", so a
// failure prints the whole list.
std::string Joined(const std::vector<std::string> &errors) {
  std::string text;
  for (const std::string &error : errors)
    text += error + "\n";
  return text;
}

// A view of the embedded bytes, not a copy. It carries its length, so callers pass the size along
// instead of relying on a terminating zero.
std::string_view ShippedSkin() {
  const auto bytes = BV::Platform::FindEmbeddedResource("BVXML", "APP_SKINS");
  return {reinterpret_cast<const char *>(bytes.data()), bytes.size()};
}

// Parses the skin anew for each test. A fatal failure in SetUp keeps the test body from running,
// so the bodies can use both roots without checking that they exist.
class ShippedSkinTest : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string_view skin = ShippedSkin();
    ASSERT_FALSE(skin.empty());
    mReader.SetResourceLocation(u"::");
    ASSERT_EQ(mReader.Read(skin.data(), skin.size(), u"::APP_SKINS", mApplicationName), S_OK)
        << mReader.GetLastError();
    // Root(0) and Root(1) are used without a further check of the index, so the count has to be
    // settled here.
    ASSERT_EQ(mReader.GetSkins().GetCount(), 2u);
  }

  // Index 0 is the high-density skin and 1 the standard one. The reference points into the
  // reader's tree and must not outlive the fixture.
  const LControlDescriptor &Root(uint32_t index) const { return *mReader.GetSkins().ElementAt(index); }

  // The top-level control of that name in the skin, or null.
  const LControlDescriptor *TopLevel(uint32_t skin, const WString &name) const {
    // Looks at direct children of the root only; Descendant below searches deeper.
    for (const auto &child : Root(skin).GetChildren())
      if (child->GetName() == name)
        return child.Get();
    return nullptr;
  }

  BV::SkinReader mReader;
  // Read fills this in. The starting value differs from the expected name, so a Read that left it
  // alone would be noticed.
  WString mApplicationName = u"Unnamed";
};

// Compares the high-density skin with the standard one, element by element, and lists every
// difference other than twice the size.
class TwiceTheSize {
public:
  // Grows through the whole comparison and is read by the test afterwards; empty means the trees
  // match.
  std::vector<std::string> errors;

  // Compares one pair of controls and then, recursively, their children. The path grows with each
  // level, as in "mainControl/name", and both labels the errors and selects the exceptions in
  // Layout.
  void Controls(const LControlDescriptor &high, const LControlDescriptor &standard, const std::string &path) {
    Expect(high.GetClass() == standard.GetClass(), path, "classes differ");
    Expect(high.GetName() == standard.GetName(), path, "names differ");
    Layout(*high.GetLayout(), *standard.GetLayout(), path);
    Skin(high.GetSkin(), standard.GetSkin(), path);
    const auto &highChildren = high.GetChildren();
    const auto &standardChildren = standard.GetChildren();
    // Children are paired by position, so with unequal counts the pairs would be meaningless and
    // the shorter list would be read past its end.
    if (!Expect(highChildren.GetCount() == standardChildren.GetCount(), path, "child counts differ"))
      return;
    for (uint32_t i = 0; i < highChildren.GetCount(); ++i)
      Controls(*highChildren.ElementAt(i), *standardChildren.ElementAt(i),
               path + "/" + Text(standardChildren.ElementAt(i)->GetName()));
  }

private:
  // Records a failure and hands the condition back, so that callers can stop before they
  // dereference something only one skin has.
  bool Expect(bool ok, const std::string &where, const std::string &what) {
    if (!ok)
      errors.push_back(where + ": " + what);
    return ok;
  }

  // The main window's limits and the tooltip's stacking order are given per skin, not in the
  // ratio of the densities.
  void Layout(const LLayoutDescriptor &high, const LLayoutDescriptor &standard, const std::string &path) {
    // The comparison is with the full path, so only the top-level controls of these names are
    // exempt, not their descendants.
    const bool limitsApiece = path == "mainControl";
    const bool orderApiece = path == "toolTip";
    for (int32_t axis = 0; axis < 2; ++axis) {
      LLayoutDescriptor::AxisPosition highPosition, position;
      LLayoutDescriptor::AxisSize highSize, size, highMin, min, highMax, max;
      high.GetAxisPlacement(axis, highPosition, highSize);
      standard.GetAxisPlacement(axis, position, size);
      high.GetAxisLimits(axis, highMin, highMax);
      standard.GetAxisLimits(axis, min, max);
      // Doubles the absolute parts of the standard skin's local copies; the descriptors stay
      // untouched. The whole structures are then compared, so what is not an absolute length must
      // be equal in both skins.
      position.abs *= 2;
      size.abs *= 2;
      min.abs *= 2;
      max.abs *= 2;
      const std::string where = path + (axis == 0 ? " x" : " y");
      Expect(highPosition == position, where, "position is not twice the standard one");
      Expect(highSize == size, where, "size is not twice the standard one");
      // Evens out only the absolute limits. The remaining members of the limits are still compared
      // for the main window too.
      if (limitsApiece) {
        highMin.abs = min.abs;
        highMax.abs = max.abs;
      }
      Expect(highMin == min && highMax == max, where, "limits are not twice the standard ones");
    }
    // These values are no lengths and so must be equal, not doubled.
    Expect(high.ClipToParent == standard.ClipToParent && (orderApiece || high.Z_Order == standard.Z_Order) &&
               high.TabStop == standard.TabStop && high.IsVisible == standard.IsVisible &&
               high.TextDecoration == standard.TextDecoration && high.LayoutOrder == standard.LayoutOrder,
           path, "layout flags or orders differ");
  }

  void Skin(const BV::RCPtr<LSkinDescriptor> &high, const BV::RCPtr<LSkinDescriptor> &standard,
            const std::string &path) {
    // The negations compare presence: two nulls pass, one null is an error. Past this line both
    // pointers are set.
    if (!Expect(!high == !standard, path, "only one skin has a Skin element") || !high)
      return;
    // An absolute size doubles, as from 9 to 18. A relative size has to be the same number in both
    // skins.
    const float factor = standard->FontSizeIsRelative ? 1.0f : 2.0f;
    Expect(high->FontName == standard->FontName && high->FontStyle == standard->FontStyle &&
               high->FontSizeIsRelative == standard->FontSizeIsRelative &&
               high->FontInheritsFromParent == standard->FontInheritsFromParent &&
               high->FontSize == factor * standard->FontSize,
           path, "fonts differ other than in size");
    const auto &highList = high->LookList;
    const auto &list = standard->LookList;
    // Neither skin having a look list is fine and ends the comparison; from here on both lists
    // exist.
    if (!Expect(!highList == !list, path, "only one has a look list") || !list)
      return;
    if (!Expect(highList->GetCount() == list->GetCount(), path, "look counts differ"))
      return;
    for (uint32_t i = 0; i < list->GetCount(); ++i) {
      const auto &highLook = highList->ElementAt(i);
      const auto &look = list->ElementAt(i);
      // Look lists may have empty slots, but the same ones in both skins. Two empty slots pass
      // without a comparison.
      if (Expect(!highLook == !look, path, "look " + std::to_string(i) + " is in one skin only") && look)
        Look(*highLook, *look, path + " look " + Text(look->GetName()));
    }
  }

  // Accepts a pair such as "Button.HighDPI" and "Button.StandardDPI": the ends are fixed and what
  // precedes them must be equal and not empty. The size tests come first because substr would
  // otherwise get a start position that has wrapped around.
  void Names(const WString &high, const WString &standard, const std::string &where) {
    const std::string h = Text(high);
    const std::string s = Text(standard);
    const std::string highEnd = ".HighDPI";
    const std::string standardEnd = ".StandardDPI";
    Expect(h.size() > highEnd.size() && s.size() > standardEnd.size() &&
               h.substr(h.size() - highEnd.size()) == highEnd &&
               s.substr(s.size() - standardEnd.size()) == standardEnd &&
               h.substr(0, h.size() - highEnd.size()) == s.substr(0, s.size() - standardEnd.size()),
           where, "names " + h + " and " + s + " are not one name for two densities");
  }

  // Compares a look from the outside in: its name, the client part, the non-client parts by
  // position, and last the text rectangle with the part that colours the text.
  void Look(const LLookDescriptor &high, const LLookDescriptor &standard, const std::string &where) {
    Names(high.GetName(), standard.GetName(), where);
    Docked(high.GetClientPart(), standard.GetClientPart(), where + " client part");
    const auto &highParts = high.GetNonClientParts();
    const auto &parts = standard.GetNonClientParts();
    // A differing count skips only the non-client parts; the text is compared all the same.
    if (Expect(highParts.GetCount() == parts.GetCount(), where, "non-client part counts differ"))
      for (uint32_t i = 0; i < parts.GetCount(); ++i)
        Docked(highParts.ElementAt(i), parts.ElementAt(i), where + " non-client part " + std::to_string(i));
    // Leaves when neither look has text, and also when only one has, after recording that.
    if (!Expect(high.HasTextProperties() == standard.HasTextProperties(), where, "only one has text") ||
        !standard.HasTextProperties())
      return;
    const auto &h = high.GetTextProperties();
    const auto &s = standard.GetTextProperties();
    // The relative edges and the alignments stay equal while the absolute edges double: an
    // absolute left edge of 4 in the standard skin has to be 8 in the other.
    Expect(h.TextLeftRel == s.TextLeftRel && h.TextRightRel == s.TextRightRel && h.TextTopRel == s.TextTopRel &&
               h.TextBottomRel == s.TextBottomRel && h.TextHAlign == s.TextHAlign && h.TextVAlign == s.TextVAlign &&
               h.TextLeftAbs == 2 * s.TextLeftAbs && h.TextRightAbs == 2 * s.TextRightAbs &&
               h.TextTopAbs == 2 * s.TextTopAbs && h.TextBottomAbs == 2 * s.TextBottomAbs,
           where, "text rectangles are not twice the standard one");
    Part(high.GetTextForegroundPart(), standard.GetTextForegroundPart(), where + " text");
  }

  void Docked(const BV::RCPtr<LDockedPart> &high, const BV::RCPtr<LDockedPart> &standard, const std::string &where) {
    if (!Expect(!high == !standard, where, "in one skin only") || !standard)
      return;
    const LDockedPart::Placement &h = high->GetPlacement();
    const LDockedPart::Placement &s = standard->GetPlacement();
    // The flags are compared besides the lengths because twice 0 is still 0: a width flag set in
    // one skin only would go unnoticed if both widths were 0.
    Expect(h.AnchorEdges == s.AnchorEdges && h.HasWidth == s.HasWidth && h.HasHeight == s.HasHeight &&
               h.OffsetLeft == 2 * s.OffsetLeft && h.OffsetTop == 2 * s.OffsetTop &&
               h.OffsetRight == 2 * s.OffsetRight && h.OffsetBottom == 2 * s.OffsetBottom &&
               h.Width == 2 * s.Width && h.Height == 2 * s.Height,
           where, "placement is not twice the standard one");
    Part(high->GetPart(), standard->GetPart(), where);
  }

  // Serves images and masks alike. The expected file name is built from the standard one, and the
  // rectangle within the file doubles in position as well as in size.
  void Source(const LVisualPartDescriptor::Source &high, const LVisualPartDescriptor::Source &standard,
              const std::string &where) {
    std::string file = Text(standard.fileName);
    // Inserts before the last dot: "knob.png" becomes "knob_2x.png". An empty name stays empty, so
    // a part without an image must have none in the other skin either.
    if (!file.empty())
      file.insert(file.rfind('.'), "_2x");
    Expect(Text(high.fileName) == file && high.x == 2 * standard.x && high.y == 2 * standard.y &&
               high.width == 2 * standard.width && high.height == 2 * standard.height,
           where, "image source " + Text(high.fileName) + " is not the _2x twin at twice the rectangle");
  }

  // The innermost step of the comparison, reached from docked parts and from a look's text. Null
  // in both skins is allowed.
  void Part(const BV::RCPtr<LVisualPartDescriptor> &high, const BV::RCPtr<LVisualPartDescriptor> &standard,
            const std::string &where) {
    if (!Expect(!high == !standard, where, "part in one skin only") || !standard)
      return;
    const std::string part = where + " part " + Text(standard->GetName());
    Names(high->GetName(), standard->GetName(), part);
    // Only width and height scale; how the part resizes and how it is coloured must be identical.
    Expect(high->GetWidth() == 2 * standard->GetWidth() && high->GetHeight() == 2 * standard->GetHeight() &&
               high->GetResizeType() == standard->GetResizeType() &&
               high->GetColorizer().Get() == standard->GetColorizer().Get() &&
               high->GetColorizerAlphaMod() == standard->GetColorizerAlphaMod(),
           part, "size is not twice the standard one, or resizing or colour differ");
    Source(high->GetImageSource(), standard->GetImageSource(), part);
    Source(high->GetMaskSource(), standard->GetMaskSource(), part + " mask");
  }
};

// Works on the document's text without the reader, so a broken rule is still listed when the
// fixture's tests cannot get past SetUp.
TEST(ShippedSkinRules, HoldThroughoutTheDocument) {
  BV::Test::SkinRules rules;
  EXPECT_EQ(Joined(rules.Check(ShippedSkin())), "");
}

// Pins down the order of the roots that the other tests rely on when they take index 0 for the
// high-density skin.
TEST_F(ShippedSkinTest, ReadsIntoTwoSkinRootsHighDensityFirst) {
  EXPECT_EQ(mReader.GetLastError(), "");
  EXPECT_EQ(mApplicationName, u"PresetEditor");
  // In the order of the roots. The sizes are absolute numbers here, whereas the tree comparison
  // starts below the roots and does not look at their fonts.
  const struct {
    const char16_t *name;
    float fontSize;
  } expected[] = {{u"FerrosRev2_HighDPI", 18.0f}, {u"FerrosRev2_StandardDPI", 9.0f}};
  for (uint32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Root(i).GetClass(), u"Application");
    ASSERT_TRUE(Root(i).GetSkin());
    EXPECT_EQ(Root(i).GetSkin()->GetName(), expected[i].name);
    EXPECT_EQ(Root(i).GetSkin()->FontName, u"Arial");
    EXPECT_EQ(Root(i).GetSkin()->FontSize, expected[i].fontSize);
    ASSERT_NE(TopLevel(i, u"mainControl"), nullptr);
    EXPECT_EQ(TopLevel(i, u"mainControl")->GetClass(), u"PresetEditor.MainControl");
  }
}

// Starts the comparison at the top-level controls, since the two roots differ in name by design.
// Each path begins with the control's own name, which is what the exceptions in Layout expect.
TEST_F(ShippedSkinTest, HighDensityTreeIsTheStandardOneAtTwiceTheSize) {
  const auto &high = Root(0).GetChildren();
  const auto &standard = Root(1).GetChildren();
  ASSERT_EQ(high.GetCount(), standard.GetCount());
  TwiceTheSize compare;
  for (uint32_t i = 0; i < standard.GetCount(); ++i)
    compare.Controls(*high.ElementAt(i), *standard.ElementAt(i), Text(standard.ElementAt(i)->GetName()));
  EXPECT_EQ(Joined(compare.errors), "");
}

TEST_F(ShippedSkinTest, MainWindowIsResizableWithinItsLimitsAndHoldsTheCurvePicker) {
  // The limits are not all in the ratio of two, which is why the tree comparison exempts them: the
  // minimum height of 120 would double to 240, not 200, and the maximum width of 1102 to 2204, not
  // 2400.
  const struct {
    double minWidth, minHeight, maxWidth, maxHeight, pickerWidth, pickerHeight;
  } expected[] = {{520, 200, 2400, 1456, 612, 400}, {260, 120, 1102, 728, 306, 200}};
  for (uint32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const LControlDescriptor *main = TopLevel(i, u"mainControl");
    ASSERT_NE(main, nullptr);
    const LLayoutDescriptor &layout = *main->GetLayout();
    EXPECT_EQ(layout.XMinSizeAbs, expected[i].minWidth);
    EXPECT_EQ(layout.YMinSizeAbs, expected[i].minHeight);
    EXPECT_EQ(layout.XMaxSizeAbs, expected[i].maxWidth);
    EXPECT_EQ(layout.YMaxSizeAbs, expected[i].maxHeight);
    // No limit may refer to another control, so the absolute numbers checked above stand on their
    // own.
    EXPECT_FALSE(layout.XMinSizeToControl.named || layout.XMaxSizeToControl.named ||
                 layout.YMinSizeToControl.named || layout.YMaxSizeToControl.named);
    // The size given in the skin must hold the picker and stay within the maximum. The minimum
    // alone does not ensure this: the standard skin's 260 is less than the picker's 306.
    EXPECT_GE(layout.XSizeAbs, expected[i].pickerWidth);
    EXPECT_GE(layout.YSizeAbs, expected[i].pickerHeight);
    EXPECT_LE(layout.XSizeAbs, expected[i].maxWidth);
    EXPECT_LE(layout.YSizeAbs, expected[i].maxHeight);
    ASSERT_TRUE(main->GetSkin() && main->GetSkin()->LookList);
    EXPECT_TRUE(main->GetSkin()->LookList->ElementAt(0)) << "the main control needs a background look";
  }
}

// Every look index the controls below show is filled in both skins: the test-only controls are
// the pattern the framework's classes are dressed by. A path names a top-level control and then
// its descendants.
TEST_F(ShippedSkinTest, PatternControlsHaveEveryLookTheirClassShows) {
  // The number is how many looks, counted from index 0, must be filled. A list may be longer; its
  // further entries are not examined.
  const struct {
    std::vector<WString> path;
    uint32_t looks;
  } rows[] = {
      {{u"treeViewTest", u"templateItem", u"checkBox"}, 14},  // the expander, a button
      {{u"statusBarTest"}, 1},
      {{u"splitterTest", u"splitterV"}, 7},
      {{u"splitterTest", u"splitterH"}, 7},
      {{u"levelMeterTest", u"levelMeter"}, 1},
      {{u"levelMeterTest", u"levelMeter", u"clipButton"}, 14},
      {{u"progressBarTest", u"progressBar"}, 1},
      {{u"dialogTest", u"buttonOK"}, 14},
      {{u"dialogTest", u"buttonCancel"}, 14},
      {{u"dialogCloseTest", u"buttonClose"}, 14},
      {{u"checkedComboTest", u"checkedComboBox"}, 14},
  };
  for (uint32_t skin = 0; skin < 2; ++skin)
    for (const auto &row : rows) {
      std::string where = std::to_string(skin);
      const LControlDescriptor *control = TopLevel(skin, row.path.front());
      // Descends one name per round: for the first row, templateItem is sought in treeViewTest and
      // then checkBox in templateItem. The pointer is cleared before each search, so a missing
      // name leaves null and ends the descent instead of passing the parent off as the result.
      for (size_t i = 1; control && i < row.path.size(); ++i) {
        const LControlDescriptor *parent = control;
        control = nullptr;
        for (const auto &child : parent->GetChildren())
          if (child->GetName() == row.path[i])
            control = child.Get();
      }
      // Built from the full path, also when the descent stopped early, so the message names the
      // control that was sought.
      for (const WString &name : row.path)
        where += "/" + Text(name);
      ASSERT_NE(control, nullptr) << where;
      ASSERT_TRUE(control->GetSkin() && control->GetSkin()->LookList) << where;
      const auto &list = *control->GetSkin()->LookList;
      // Must be fatal, because the loop below reads the list up to this count.
      ASSERT_GE(list.GetCount(), row.looks) << where;
      for (uint32_t i = 0; i < row.looks; ++i)
        EXPECT_TRUE(list.ElementAt(i)) << where << " look " << i;
    }
}

// The first control of that name below `parent`, depth first, or null.
const LControlDescriptor *Descendant(const LControlDescriptor &parent, const WString &name) {
  // A child is tested before its own descendants, and its whole subtree before the next sibling.
  // If a name occurs more than once, the first in that order wins.
  for (const auto &child : parent.GetChildren()) {
    if (child->GetName() == name)
      return child.Get();
    if (const LControlDescriptor *found = Descendant(*child, name))
      return found;
  }
  return nullptr;
}

// The controller body's regions are tab stops: each shows the focus (a button's looks 3 to 5, and
// 10 to 12 while selected) with other looks than it shows unfocused (0 to 2, 7 to 9).
TEST_F(ShippedSkinTest, TheControllerBodysButtonsShowTheirFocus) {
  // Searched through the whole tree by Descendant, so the buttons may move to another parent
  // without a change here, but not be renamed.
  const char16_t *const buttons[] = {u"wheelsAndSustainButton", u"knobsButton", u"pads1to4Button",
                                     u"pads5to8Button", u"keybedButton"};
  for (uint32_t skin = 0; skin < 2; ++skin)
    for (const char16_t *name : buttons) {
      const std::string where = std::to_string(skin) + "/" + Text(name);
      const LControlDescriptor *button = Descendant(Root(skin), name);
      ASSERT_NE(button, nullptr) << where;
      ASSERT_TRUE(button->GetSkin() && button->GetSkin()->LookList) << where;
      const auto &list = *button->GetSkin()->LookList;
      // The highest index read below is 9 + 3 = 12, hence at least 13 entries.
      ASSERT_GE(list.GetCount(), 13u) << where;
      // A focused look stands three places after its unfocused one, which pairs 0 with 3, 2 with 5
      // and 9 with 12. Looks 6 and 13 have no part in this.
      for (const uint32_t unfocused : {0u, 1u, 2u, 7u, 8u, 9u})
        EXPECT_NE(list.ElementAt(unfocused + 3), list.ElementAt(unfocused)) << where << " look " << unfocused + 3;
    }
}

// WCAG contrast of two opaque colours.
double Contrast(const std::string &first, const std::string &second) {
  // Weighs the linear channels into the relative luminance, 0 for black and 1 for white. Alpha is
  // left out, so the result holds for opaque colours only.
  const auto luminance = [](const std::string &text) {
    BV::RGBAColor colour;
    colour.Parse(text.c_str());
    // Undoes the sRGB curve; the channels have to be in the range 0 to 1.
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
  };
  const double a = luminance(first);
  const double b = luminance(second);
  // The lighter colour goes on top, so the order of the arguments does not matter. Black and white
  // give 1.05 / 0.05 = 21, equal colours give 1.
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TEST(ShippedPalette, TextReachesFourAndAHalfToOneOnItsSurfaces) {
  BV::Test::SkinRules rules;
  // Called for the colours it gathers, which ColourOf then looks up. The errors it returns are
  // asserted in the rules test above.
  rules.Check(ShippedSkin());
  // Accent stands on both sides, as a text colour on the surfaces and as a surface under
  // TextOnAccent. A new value for it therefore has to satisfy both rows.
  const struct {
    const char *text;
    std::vector<const char *> surfaces;
  } pairs[] = {
      {"Text", {"Window", "Panel", "Raised", "Hover", "Selection", "Tooltip"}},
      {"TextMuted", {"Window", "Panel", "Raised", "Hover", "Selection"}},
      {"Accent", {"Window", "Panel", "Raised", "Hover", "Selection", "Tooltip"}},
      {"TextOnAccent", {"Accent", "AccentPressed", "Focus"}},
  };
  for (const auto &pair : pairs) {
    const std::string text = rules.ColourOf(std::string("Palette.") + pair.text);
    // An empty answer means there is no such colour. Stopping here keeps an empty text from being
    // parsed and measured as if it were one.
    ASSERT_FALSE(text.empty()) << pair.text;
    for (const char *surface : pair.surfaces) {
      const std::string background = rules.ColourOf(std::string("Palette.") + surface);
      ASSERT_FALSE(background.empty()) << surface;
      // Not fatal, so a single run lists every pair that falls short.
      EXPECT_GE(Contrast(text, background), 4.5) << pair.text << " on " << surface;
    }
  }
}

}  // namespace
