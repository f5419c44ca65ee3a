#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ButtonSkin.h"
#include "ScrollSkin.h"
#include "framework/controls/Button.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/ListBoxItem.h"
#include "framework/controls/Scrollbar.h"
#include "framework/core/WrapperStringable.h"

namespace listtest {

using namespace BV;
using buttontest::Listener;
using buttontest::Narrow;
using buttontest::SkinApplication;

// A list box whose anchor and caret a test can set, as a finished range selection leaves them.
class TestListBox : public LListBox {
public:
  TestListBox(const RCPtr<LControl> &parent, const WString &name) : LListBox(parent, name) {}
  void SetAnchorAndCaret(int32_t anchor, int32_t caret) {
    mAnchor = anchor;
    mCaret = caret;
  }

protected:
  ~TestListBox() override = default;
};

// A row whose height is 0.4 pixels while it shows the measuring text, as a row whose font has
// no height would be.
class FlatRow : public LListBoxItem {
public:
  FlatRow(const RCPtr<LControl> &parent, const WString &name) : LListBoxItem(parent, name) {}
  BVRESULT SetText(const WString &text) override {
    LLayoutDescriptor::AxisPosition position;
    LLayoutDescriptor::AxisSize size;
    GetLayout()->GetAxisPlacement(1, position, size);
    size.abs = text == u"{WXyg|}" ? 0.4 : 14.0;
    SetAxisPlacement(1, position, size);
    return LListBoxItem::SetText(text);
  }

protected:
  ~FlatRow() override = default;
};

// The create function of a row class that makes the template and the first two rows, and
// nothing after them.
inline void NewRowThatRunsOut(RCPtr<LControl> &control, const RCPtr<LControl> &parent,
                              const RCPtr<LControlDescriptor> &descriptor) {
  const WString &name = descriptor->GetName();
  if (name == u"templateItem" || name == u"ItemControl1" || name == u"ItemControl2")
    NewControl<LListBoxItem>(control, parent, descriptor);
}

// A window of 400 x 300 whose top control "main" holds a list box "list" at (10, 10) of 200 x 108:
// its looks ("list", one colour each, ListColor) leave a client area of 192 x 100 inset by 4; it
// has the scroll view's corner and bars of the scroll test skin and a row template of 14-pixel
// rows filling the client width. Rows show 14 looks of one colour each (RowColor) with white
// text; the lone row "solo" at (250, 10) of 100 x 14 shows them outside any list.
class ListBoxSkin : public ::testing::Test {
public:
  static constexpr int32_t kWidth = 400;
  static constexpr int32_t kHeight = 300;
  static constexpr int32_t kRowHeight = 14;

  static uint32_t RowColor(int32_t look) { return 0xFF100000u + static_cast<uint32_t>(look) * 0x00110000u + 0x4080u; }
  static uint32_t ListColor(int32_t look) { return 0xFF00A000u + static_cast<uint32_t>(look) * 0x20u; }

  // The list "list" of class `listClass` with rows of `rowClass` `rowHeight` high.
  static std::string List(const std::string &listClass = "Test.ListBox", const std::string &rowClass = "Framework.ListBoxItem",
                          int32_t rowHeight = kRowHeight) {
    using scrolltest::SubControl;
    const std::string row = SubControl(rowClass, "templateItem",
                                       "LayoutOrder=\"4\" XSizeToControl=\"Client\" XSizeRel=\"1\" XSizeAbs=\"0\" "
                                       "YSizeAbs=\"" + std::to_string(rowHeight) + "\"",
                                       "row");
    return SubControl(listClass, "list",
                      "XPositionAbs=\"10\" YPositionAbs=\"10\" XSizeAbs=\"200\" YSizeAbs=\"108\"", "list",
                      scrolltest::ScrollViewFrame() + row);
  }
  static std::string Solo() {
    return scrolltest::SubControl("Framework.ListBoxItem", "solo",
                                  "XPositionAbs=\"250\" YPositionAbs=\"10\" XSizeAbs=\"100\" YSizeAbs=\"14\"", "row");
  }
  // The string table of the list with these entries {id, text}.
  static std::string Texts(const std::vector<std::pair<std::string, std::string>> &entries) {
    std::string table = "<Tables><StringTable ID=\"Test.Plain|list\">";
    for (const auto &[id, text] : entries)
      table += "<String ID=\"" + id + "\"><Locale LCID=\"9\">" + text + "</Locale></String>";
    return table + "</StringTable></Tables>";
  }

protected:
  void TearDown() override { mWindow->SetRootControl(RCPtr<LControl>()); }

  // Builds "main" with `children` and the string tables `texts` in the fake window; `list` is
  // then the list, if there is one.
  void Build(const std::string &children = List() + Solo(), const std::string &texts = "<Tables></Tables>") {
    mWindow->SetRootControl(RCPtr<LControl>());
    mMain = RCPtr<LControl>();
    mList = RCPtr<TestListBox>();
    mApplication = RCPtr<SkinApplication>();
    mFactory = LControlFactory::Create(u"PresetEditor");
    mApplication = SkinApplication::Create(mFactory);
    mApplication->SetTime(0);
    mFactory->RegisterControlCreateFunction(u"Test.Plain", NewControl<scrolltest::PlainControl>);
    mFactory->RegisterControlCreateFunction(u"Framework.ScrollBar", NewControl<LScrollbar>);
    mFactory->RegisterControlCreateFunction(u"Framework.Button", NewControl<LButton>);
    mFactory->RegisterControlCreateFunction(u"Framework.ScrollChannel", NewControl<scrolltest::PlainControl>);
    mFactory->RegisterControlCreateFunction(u"Test.ListBox", NewControl<TestListBox>);
    mFactory->RegisterControlCreateFunction(u"Framework.ListBoxItem", NewControl<LListBoxItem>);
    mFactory->RegisterControlCreateFunction(u"Test.FlatRow", NewControl<FlatRow>);
    mFactory->RegisterControlCreateFunction(u"Test.RowThatRunsOut", NewRowThatRunsOut);
    mWindow->mWindowRect = {0, 0, kWidth, kHeight};
    BV::Test::WriteTextFile(mFolder / "Skins.xml",
                            "<Root><Application Name=\"PresetEditor\">" + Looks() +
                                "<Skins><Skin Name=\"one\" FontName=\"DejaVu Sans\" FontSize=\"9\">" +
                                scrolltest::SubControl("Test.Plain", "main",
                                                       "XSizeAbs=\"" + std::to_string(kWidth) + "\" YSizeAbs=\"" +
                                                           std::to_string(kHeight) + "\"",
                                                       "content", children) +
                                "</Skin></Skins></Application></Root>");
    ASSERT_EQ(BV::Test::LoadTestTexts(*mFactory, mFolder, texts), S_OK);
    ASSERT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
    mMain = mFactory->CreateRootControl(u"main", mWindow);
    ASSERT_TRUE(mMain);
    mWindow->SetRootControl(mMain);
    mList = RCPtr<TestListBox>::DynamicCast(mMain->FindChild(u"list"));
  }

  // Items with these texts at the end of the list.
  void Add(std::initializer_list<const char16_t *> texts) {
    for (const char16_t *text : texts)
      mList->InsertItem(static_cast<int32_t>(mList->GetItemCount()), MakeStringTag(text));
  }
  // The texts of the items, in order, joined by spaces.
  std::string ItemTexts() const {
    std::string joined;
    for (int32_t i = 0; i < static_cast<int32_t>(mList->GetItemCount()); ++i)
      joined += (i ? " " : "") + Narrow(mList->GetItemText(i));
    return joined;
  }
  std::string Selected() const {
    std::string joined;
    for (uint32_t index : mList->GetSelectedIndices())
      joined += (joined.empty() ? "" : " ") + std::to_string(index);
    return joined;
  }

  // The colour painted at a point of the control (outer coordinates) when the whole tree is
  // drawn offscreen through the 2D back-end.
  uint32_t PixelOf(const RCPtr<LControl> &control, int32_t x, int32_t y) {
    return BV::Test::OffscreenPixel(mMain, kWidth, kHeight, control, x, y);
  }

  static RCPtr<LMouseButtonParam> Button(int32_t button, int32_t x, int32_t y, uint32_t held, bool doubleClick = false) {
    return LMouseButtonParam::Create(button, {x, y}, 0, doubleClick, held, 0);
  }
  static RCPtr<LKeyParam> Key(uint32_t virtualKey, uint32_t modifiers = 0) {
    return LKeyParam::Create(KeyCode::FromVirtualKey(virtualKey, true, 0, modifiers), 1);
  }

  BV::Test::TemporaryFolder mFolder;
  RCPtr<LControlFactory> mFactory;
  RCPtr<SkinApplication> mApplication;
  RCPtr<BV::Test::FakeRootWindow> mWindow = BV::Test::FakeRootWindow::Create();
  RCPtr<LControl> mMain;
  RCPtr<TestListBox> mList;

private:
  // The scroll test skin's looks with the list's and the rows'.
  static std::string Looks() {
    std::string colorizers = "<Colorizer Name=\"white\" ColorType=\"SolidFill\" Color=\"FFFFFFFF\"/>";
    std::string parts = "<Part Name=\"white\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"white\"/>";
    std::string looks;
    std::string rowList = "<LookList Name=\"row\" NumLooks=\"14\">";
    std::string listList = "<LookList Name=\"list\" NumLooks=\"3\">";
    auto add = [&](const std::string &name, uint32_t colour, const std::string &client, const std::string &text) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "%08X", colour);
      colorizers += "<Colorizer Name=\"" + name + "\" ColorType=\"SolidFill\" Color=\"" + hex + "\"/>";
      parts += "<Part Name=\"" + name + "\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"" + name +
               "\"/>";
      looks += "<Look Name=\"" + name + "\"><ClientPart Name=\"" + name + "\" " + client + "/>" + text + "</Look>";
    };
    const std::string text =
        "<TextProperties TextLeftRel=\"0\" TextLeftAbs=\"4\" TextRightRel=\"1\" TextRightAbs=\"-4\" TextHAlign=\"0\" "
        "TextTopRel=\"0\" TextTopAbs=\"0\" TextBottomRel=\"1\" TextBottomAbs=\"0\" TextVAlign=\"0.5\" "
        "TextForegroundPart=\"white\"/>";
    for (int32_t i = 0; i < 14; ++i) {
      const std::string name = "row" + std::to_string(i);
      add(name, RowColor(i), "OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" OffsetBottom=\"0\"", text);
      rowList += "<Look Name=\"" + name + "\" Index=\"" + std::to_string(i) + "\"/>";
    }
    for (int32_t i = 0; i < 3; ++i) {
      const std::string name = "list" + std::to_string(i);
      add(name, ListColor(i), "OffsetLeft=\"4\" OffsetTop=\"4\" OffsetRight=\"-4\" OffsetBottom=\"-4\"", "");
      listList += "<Look Name=\"" + name + "\" Index=\"" + std::to_string(i) + "\"/>";
    }
    std::string scroll = scrolltest::ScrollLooks();
    auto insert = [&scroll](const std::string &before, const std::string &what) {
      scroll.insert(scroll.find(before), what);
    };
    insert("</Colorizers>", colorizers);
    insert("</Parts>", parts);
    insert("</Looks>", looks);
    insert("</LookLists>", rowList + "</LookList>" + listList + "</LookList>");
    return scroll;
  }
};

}  // namespace listtest
