/*
 * Opens a window holding three radio-button tabs over three coloured pages, clicks the tabs and
 * checks each change twice. The tab control has to report the new index and page visibility, and
 * the screen has to show that page's colour. The clicks share one window, so each starts from the
 * tab the previous one selected.
 */
#include <gtest/gtest.h>

#include <string>

#include "AppWindowGui.h"

namespace controlstest {
namespace {

using TabControlGuiTest = AppWindowGui;

// Tabs "a", "b" and "c" (radio buttons of 60 x 24 in a row) over pages of the same names in red,
// green and blue.
std::string Tabs() {
  std::string buttons;
  std::string pages;
  const char *const colours[] = {"red", "green", "blue"};
  // For i = 1 this gives button and page "b", TabStop 2, LayoutOrder 1, x 60 and a green page.
  // Only i = 0 gets INITIAL_VALUE, which is why the test can expect index 0 before the first
  // click.
  for (int i = 0; i < 3; ++i) {
    const std::string name(1, char('a' + i));
    buttons += "<SubControl Class=\"Framework.Button\" Name=\"" + name + "\" TabStop=\"" + std::to_string(i + 1) +
               "\" LayoutOrder=\"" + std::to_string(i) + "\" XPositionAbs=\"" + std::to_string(60 * i) +
               "\" XSizeAbs=\"60\" YSizeAbs=\"24\"><CreateParamList><CreateParam ID=\"IS_RADIO\">True</CreateParam>"
               "<CreateParam ID=\"AUTO_VALUE_SET\">True</CreateParam>" +
               (i == 0 ? "<CreateParam ID=\"INITIAL_VALUE\">1</CreateParam>" : "") +
               "</CreateParamList><Skin Name=\"" + name + "\" LookList=\"dark\"/></SubControl>";
    // The pages have one size and no positions of their own, so the colour tells which one is on
    // top.
    pages += "<SubControl Class=\"Framework.Panel\" Name=\"" + name + "\" LayoutOrder=\"" + std::to_string(i) +
             "\" XSizeAbs=\"400\" YSizeAbs=\"256\"><Skin Name=\"" + name + "\" LookList=\"" + colours[i] +
             "\"/></SubControl>";
  }
  return "<SubControl Class=\"Framework.TabControl\" Name=\"tabs\" XSizeAbs=\"400\" YSizeAbs=\"280\"><Skin "
         "Name=\"tabs\" LookList=\"grey\"><SubControl Class=\"Framework.Panel\" Name=\"buttonHolder\" "
         "XSizeAbs=\"400\" YSizeAbs=\"24\"><Skin Name=\"buttonHolder\" LookList=\"grey\">" +
         buttons +
         "</Skin></SubControl><SubControl Class=\"Framework.Panel\" Name=\"pageHolder\" LayoutOrder=\"1\" "
         "YPositionAbs=\"24\" XSizeAbs=\"400\" YSizeAbs=\"256\"><Skin Name=\"pageHolder\" LookList=\"grey\">" +
         pages + "</Skin></SubControl></Skin></SubControl>";
}

// Clicking a tab's button shows its page alone, on the screen too.
TEST_F(TabControlGuiTest, ClickedTabsShowTheirPages) {
  Show(Tabs());
  const RCPtr<LTabControl> tabs = RCPtr<LTabControl>::DynamicCast(mMain->FindChild(u"tabs"));
  ASSERT_TRUE(tabs);
  EXPECT_EQ(tabs->GetSelectedIndex(), 0);
  struct Row {
    const char16_t *tab;
    int32_t index;
    uint32_t colour;
  };
  // The last row goes from "a" straight to "c", so a jump over a neighbour is covered as well as
  // single steps.
  const Row rows[] = {{u"b", 1, 0x00FF00}, {u"c", 2, 0x0000FF}, {u"a", 0, 0xFF0000}, {u"c", 2, 0x0000FF}};
  for (const Row &row : rows) {
    SCOPED_TRACE(NString(WString(row.tab)).GetChars());
    Click(tabs->GetButtonByName(row.tab));
    EXPECT_TRUE(Pump([&] { return tabs->GetSelectedIndex() == row.index; }));
    for (int32_t i = 0; i < tabs->GetTabCount(); ++i)
      EXPECT_EQ(tabs->GetPage(i)->IsVisible(false), i == row.index) << "page " << i;
    // Polled, because the new colour may reach the screen later than the index changes.
    EXPECT_TRUE(Pump([&] { return ScreenColour(tabs->GetPage(row.index), {200, 100}) == row.colour; }))
        << std::hex << ScreenColour(tabs->GetPage(row.index), {200, 100});
  }
}

}  // namespace
}  // namespace controlstest
