#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ButtonSkin.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/controls/Button.h"
#include "framework/controls/CheckedComboBox.h"
#include "framework/controls/CheckedListBox.h"
#include "framework/controls/CheckedListBoxItem.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/ListBoxItem.h"
#include "framework/controls/MultiColumnListBox.h"
#include "framework/controls/Panel.h"
#include "framework/controls/TreeView.h"
#include "framework/controls/TreeViewItem.h"
#include "framework/core/WrapperStringable.h"
#include "support/FakeRootWindow.h"
#include "support/TestFolders.h"
#include "support/TestTexts.h"

namespace checkedtest {

using namespace BV;
using buttontest::Listener;
using buttontest::Narrow;

// The test skin of the checked lists: a panel "main" of 400 x 300 holding the controls a test
// gives. Rows are 20 pixels high with a 16 x 16 check box 2 in from their left; a check box's
// looks are one colour when off (CheckBoxOff) and another when on. The look list "list" has
// the three looks of a list box, "listIcons" a fourth whose two parts are two 1 x 1 cuts of
// the test resource quad.png, the list-wide icons. A combo box's look list has 14 looks of distinct colours.
class CheckedListSkin : public ::testing::Test {
public:
  static constexpr uint32_t kCheckBoxOff = 0xFF303030u;
  static constexpr uint32_t kCheckBoxOn = 0xFFF5A524u;

  static std::string At(int32_t x, int32_t y, int32_t width, int32_t height) {
    return buttontest::ButtonSkin::At(x, y, width, height);
  }
  // A control element with its skin.
  static std::string Sub(const std::string &cls, const std::string &name, const std::string &attributes,
                         const std::string &lookList, const std::string &children = std::string()) {
    return "<SubControl Class=\"" + cls + "\" Name=\"" + name + "\" " + attributes + "><Skin Name=\"" + name +
           "\" LookList=\"" + lookList + "\">" + children + "</Skin></SubControl>";
  }
  // The row template of a checked list (or a tree) with its check box.
  static std::string CheckedRow(const std::string &cls = "Framework.CheckedListBoxItem") {
    return Sub(cls, "templateItem", "XSizeToControl=\"Client\" XSizeRel=\"1\" XSizeAbs=\"0\" YSizeAbs=\"20\"", "row",
               Sub("Framework.Button", "checkBox", At(2, 2, 16, 16), "checkBox"));
  }
  // A checked list (or a tree) of 200 x 100 at (10, 10): five rows.
  static std::string CheckedList(const std::string &lookList = "list", const std::string &cls = "Framework.CheckedListBox",
                                 const std::string &row = "Framework.CheckedListBoxItem") {
    return Sub(cls, "list", At(10, 10, 200, 100), lookList, CheckedRow(row));
  }

protected:
  // A new application and factory that know the classes of the skin.
  void Restart() {
    mWindow->SetRootControl(RCPtr<LControl>());
    mMain = RCPtr<LControl>();
    // The old application goes first: it clears the one application pointer.
    mApplication = RCPtr<buttontest::SkinApplication>();
    mFactory = LControlFactory::Create(u"PresetEditor");
    mFactory->RegisterControlCreateFunction(u"Framework.Panel", NewControl<LPanel>);
    mFactory->RegisterControlCreateFunction(u"Framework.Button", NewControl<LButton>);
    mFactory->RegisterControlCreateFunction(u"Framework.ListBox", NewControl<LListBox>);
    mFactory->RegisterControlCreateFunction(u"Framework.ListBoxItem", NewControl<LListBoxItem>);
    mFactory->RegisterControlCreateFunction(u"Framework.CheckedListBox", NewControl<LCheckedListBox>);
    mFactory->RegisterControlCreateFunction(u"Framework.CheckedListBoxItem", NewControl<LCheckedListBoxItem>);
    mFactory->RegisterControlCreateFunction(u"Framework.TreeView", NewControl<LTreeView>);
    mFactory->RegisterControlCreateFunction(u"Framework.TreeViewItem", NewControl<LTreeViewItem>);
    mFactory->RegisterControlCreateFunction(u"Framework.CheckedComboBox", NewControl<LCheckedComboBox>);
    mFactory->RegisterControlCreateFunction(u"Framework.listbox2ColumnSortable", NewControl<LMultiColumnListBox>);
    mApplication = buttontest::SkinApplication::Create(mFactory);
  }
  void TearDown() override { mWindow->SetRootControl(RCPtr<LControl>()); }

  // Builds "main" with the children and installs it in the fake window.
  void Build(const std::string &children) {
    Restart();
    BV::Test::WriteTextFile(mFolder / "Skins.xml", Document(children));
    ASSERT_EQ(BV::Test::LoadTestTexts(*mFactory, mFolder, "<Tables></Tables>"), S_OK);
    ASSERT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
    mMain = mFactory->CreateRootControl(u"main", mWindow);
    ASSERT_TRUE(mMain);
    mWindow->SetRootControl(mMain);
  }

  // The control of that name anywhere below "main", as a T.
  template <class T = LControl>
  RCPtr<T> Find(const char16_t *name) const {
    RCPtrArray<LControl> all;
    mMain->CollectDescendants(all);
    for (uint32_t i = 0; i < all.GetCount(); ++i)
      if (all.ElementAt(i)->GetName() == name)
        return RCPtr<T>::DynamicCast(all.ElementAt(i));
    return RCPtr<T>();
  }

  // Appends items with these texts.
  static void AddItems(const RCPtr<LListBox> &list, std::initializer_list<const char16_t *> texts) {
    for (const char16_t *text : texts)
      list->InsertItem(static_cast<int32_t>(list->GetItemCount()), MakeStringTag(text));
  }
  // A click on the check box of the row, as the pointer gives it.
  static void ClickCheckBox(const RCPtr<LCheckedListBox> &list, int32_t row) {
    list->GetCheckedItemControl(row)->GetCheckBox()->OnLeftClick(
        LMouseButtonParam::Create(LControl::kLeftButton, {5, 5}, 0, false, 0, 0));
  }

  BV::Test::TemporaryFolder mFolder;
  RCPtr<LControlFactory> mFactory;
  RCPtr<buttontest::SkinApplication> mApplication;
  RCPtr<BV::Test::FakeRootWindow> mWindow = BV::Test::FakeRootWindow::Create();
  RCPtr<LControl> mMain;
  RCPtr<Listener> mListener = Listener::Create();

private:
  static std::string Colour(const std::string &name, uint32_t argb) {
    char color[16];
    std::snprintf(color, sizeof color, "%08X", argb);
    return "<Colorizer Name=\"" + name + "\" ColorType=\"SolidFill\" Color=\"" + color + "\"/>";
  }
  static std::string Part(const std::string &name) {
    return "<Part Name=\"" + name + "\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"" + name + "\"/>";
  }
  static std::string Look(const std::string &name, const std::string &part, const std::string &more = std::string()) {
    return "<Look Name=\"" + name + "\"><ClientPart Name=\"" + part +
           "\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" OffsetBottom=\"0\"/>" + more + "</Look>";
  }
  static std::string List(const std::string &name, std::initializer_list<std::string> looks) {
    std::string list = "<LookList Name=\"" + name + "\" NumLooks=\"" + std::to_string(looks.size()) + "\">";
    int32_t index = 0;
    for (const std::string &look : looks)
      list += "<Look Name=\"" + look + "\" Index=\"" + std::to_string(index++) + "\"/>";
    return list + "</LookList>";
  }
  static std::string Document(const std::string &children) {
    const std::string text =
        "<TextProperties TextLeftRel=\"0\" TextLeftAbs=\"20\" TextRightRel=\"1\" TextRightAbs=\"0\" TextHAlign=\"0\" "
        "TextTopRel=\"0\" TextTopAbs=\"0\" TextBottomRel=\"1\" TextBottomAbs=\"0\" TextVAlign=\"0.5\" "
        "TextForegroundPart=\"white\"/>";
    std::string combo = "<LookList Name=\"combo\" NumLooks=\"14\">";
    std::string colorizers = Colour("grey", 0xFF808080u) + Colour("white", 0xFFFFFFFFu) +
                             Colour("off", kCheckBoxOff) + Colour("on", kCheckBoxOn);
    std::string parts = Part("grey") + Part("white") + Part("off") + Part("on") +
                        "<Part Name=\"icon0\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ImageFile=\"::quad.png\" "
                        "ImageLocX=\"0\" ImageLocY=\"0\"/><Part Name=\"icon1\" Width=\"1\" Height=\"1\" "
                        "ResizeType=\"Stretch\" ImageFile=\"::quad.png\" ImageLocX=\"1\" ImageLocY=\"0\"/>";
    std::string looks = Look("grey", "grey") + Look("row", "grey", text) + Look("off", "off") + Look("on", "on") +
                        "<Look Name=\"icons\"><ClientPart Name=\"icon0\" OffsetLeft=\"0\" OffsetTop=\"0\" "
                        "OffsetRight=\"0\" OffsetBottom=\"0\"/><NonClientParts><NonClientPart Name=\"icon1\" "
                        "OffsetLeft=\"0\" OffsetTop=\"0\"/></NonClientParts></Look>";
    for (int32_t i = 0; i < 14; ++i) {
      const std::string name = "c" + std::to_string(i);
      colorizers += Colour(name, 0xFF100000u + static_cast<uint32_t>(i));
      parts += Part(name);
      looks += Look(name, name, text);
      combo += "<Look Name=\"" + name + "\" Index=\"" + std::to_string(i) + "\"/>";
    }
    const std::string lookLists =
        List("grey", {"grey"}) + List("list", {"grey", "grey", "grey"}) +
        List("listIcons", {"grey", "grey", "grey", "icons"}) +
        List("row", {"row", "row", "row", "row", "row", "row", "row", "row", "row", "row", "row", "row", "row", "row"}) +
        List("checkBox", {"off", "off", "off", "off", "off", "off", "off", "on", "on", "on", "on", "on", "on", "on"}) +
        combo + "</LookList>";
    return "<Root><Application Name=\"PresetEditor\"><Colorizers>" + colorizers + "</Colorizers><Parts>" + parts +
           "</Parts><Looks>" + looks + "</Looks><LookLists>" + lookLists +
           "</LookLists><Skins><Skin Name=\"one\" FontName=\"DejaVu Sans\" FontSize=\"9\">" +
           Sub("Framework.Panel", "main", At(0, 0, 400, 300), "grey", children) +
           "</Skin></Skins></Application></Root>";
  }
};

}  // namespace checkedtest
