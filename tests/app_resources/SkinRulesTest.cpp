/*
 * Runs the rule checker on a small skin document assembled from text sections. The unchanged
 * document must give no errors; then each case damages one section by a single text replacement
 * and expects one particular message. A last check swaps two whole sections, which a replacement
 * inside a section cannot do. The image cases rely on the embedded "frame_card.png".
 */
#include "app_resources/SkinRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A small skin in the shipped skin's shape; each case below swaps one of its sections for a
// broken one.
struct Sections {
  std::string colorizers = R"(<Colorizer Name="Palette.Text" ColorType="SolidFill" Color="FFE8EAED"/>)";
  // One part of each kind: "Ink" has only a colorizer and "Frame" only an image, so the image and
  // text-foreground cases each have a target.
  std::string parts = R"(<Part Name="Ink" Width="1" Height="1" ResizeType="Stretch" ColorizerName="Palette.Text"/>
      <Part Name="Frame" Width="4" Height="4" ResizeType="Stretch" ImageFile="frame_card.png"
        ImageLocX="8" ImageLocY="8"/>)";
  // Uses both parts, "Frame" to paint and "Ink" for the text; swapping "Ink" for "Frame" breaks
  // the solid-colour rule.
  std::string looks = R"(<Look Name="Plain">
      <ClientPart Name="Frame" OffsetLeft="0" OffsetTop="0" OffsetRight="0" OffsetBottom="0"/>
      <TextProperties TextLeftRel="0" TextLeftAbs="0" TextRightRel="1" TextRightAbs="0" TextHAlign="0" TextTopRel="0"
        TextTopAbs="0" TextBottomRel="1" TextBottomAbs="0" TextVAlign="0" TextForegroundPart="Ink"/></Look>)";
  std::string lookLists = R"(<LookList Name="List" NumLooks="1"><Look Name="Plain" Index="0"/></LookList>)";
  // "top" has children and therefore needs its look list, and the two children need different
  // orders. Removing the list or repeating a number breaks exactly these conditions.
  std::string controls = R"(<SubControl Class="C" Name="top" ClipToParent="False"><Skin Name="s" LookList="List"/>
        <SubControl Class="C" Name="a" LayoutOrder="1"/><SubControl Class="C" Name="b" LayoutOrder="2"/></SubControl>)";

  // With looksFirst the look section is written ahead of the parts it names; the other sections
  // keep their places.
  std::string Document(bool looksFirst = false) const {
    const std::string partsSection = "<Parts>" + parts + "</Parts>";
    const std::string looksSection = "<Looks>" + looks + "</Looks>";
    return "<Root><Application Name=\"P\"><Colorizers>" + colorizers + "</Colorizers>" +
           (looksFirst ? looksSection + partsSection : partsSection + looksSection) + "<LookLists>" + lookLists +
           "</LookLists><Skins><Skin Name=\"S\">" + controls + "</Skin></Skins></Application></Root>";
  }
};

// An empty list gives "", so comparing with "" both demands no errors and prints them if there are
// some.
std::string Joined(const std::vector<std::string> &errors) {
  std::string text;
  for (const std::string &error : errors)
    text += error + "\n";
  return text;
}

TEST(SkinRules, ASoundSkinKeepsThemAll) {
  // Kept in a variable because ColourOf reads what Check recorded.
  BV::Test::SkinRules rules;
  EXPECT_EQ(Joined(rules.Check(Sections().Document())), "");
  EXPECT_EQ(rules.ColourOf("Palette.Text"), "FFE8EAED");
}

TEST(SkinRules, EachBrokenRuleIsNamed) {
  // Each case replaces the first `from` in one section by `to`.
  struct Case {
    // A pointer to member lets a case name the section it damages.
    std::string Sections::*section;
    // Must occur in that section: otherwise find returns npos and replace throws
    // std::out_of_range.
    const char *from;
    const char *to;
    const char *expected;
  };
  const Case cases[] = {
      {&Sections::looks, "\"Frame\"", "\"Nope\"", "ClientPart Nope: part is not defined before"},
      {&Sections::looks, "\"Ink\"", "\"Frame\"",
       "TextProperties Frame: a text-foreground part must be a solid colour without image"},
      {&Sections::parts, "frame_card", "frame_nope", "Part Frame: image frame_nope.png is not an embedded PNG"},
      {&Sections::parts, "ImageLocX=\"8\"", "ImageLocX=\"9\"", "Part Frame: rectangle reaches outside frame_card.png"},
      {&Sections::parts, "frame_card", "Frame_Card", "Part Frame: image file Frame_Card.png is not in lower case"},
      {&Sections::parts, "ColorizerName=\"Palette.Text\"", "ColorizerName=\"Palette.Nope\"",
       "Part Ink: colorizer Palette.Nope is not defined before"},
      {&Sections::lookLists, "Index=\"0\"", "Index=\"1\"", "LookList entry Plain: index 1 is not below NumLooks"},
      {&Sections::controls, "False", "false", "SubControl top: ClipToParent is \"false\""},
      {&Sections::controls, "LayoutOrder=\"2\"", "LayoutOrder=\"1\"",
       "SubControl b: shares its LayoutOrder with a sibling under top"},
      {&Sections::controls, " LookList=\"List\"", "", "SubControl top: has children but no look list"},
  };
  for (const Case &c : cases) {
    // A fresh copy for each case, so the damage does not add up.
    Sections sections;
    std::string &text = sections.*c.section;
    text.replace(text.find(c.from), std::string_view(c.from).size(), c.to);
    BV::Test::SkinRules rules;
    const std::vector<std::string> errors = rules.Check(sections.Document());
    // Searches the list instead of comparing it whole, since one fault can break several rules:
    // with "Palette.Nope" the part "Ink" is reported, and so is the text that uses it as
    // foreground.
    EXPECT_NE(std::find(errors.begin(), errors.end(), c.expected), errors.end()) << c.expected << "; got\n"
                                                                                 << Joined(errors);
  }
  BV::Test::SkinRules rules;
  // Reading the looks first also makes their part names unknown at that point, so more errors than
  // the expected one appear here.
  const std::vector<std::string> errors = rules.Check(Sections().Document(true));
  EXPECT_NE(std::find(errors.begin(), errors.end(), "Parts: comes after Looks"), errors.end()) << Joined(errors);
}

}  // namespace
