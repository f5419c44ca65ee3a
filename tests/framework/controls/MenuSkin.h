#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/controls/Button.h"
#include "framework/controls/ComboMenu.h"
#include "framework/controls/Label.h"
#include "framework/controls/MainMenu.h"
#include "framework/controls/MenuListBoxItem.h"
#include "framework/controls/PopupMenu.h"
#include "framework/controls/TextBox.h"
#include "framework/notification/NotificationHandler.h"
#include "support/FakeRootWindow.h"
#include "support/FixedMeasurer.h"
#include "support/MeasuringApplication.h"
#include "support/TestFolders.h"

namespace controlstest {

using namespace BV;

// The control standing for the editor's main control: the shipped menu bar's string table
// belongs to a bar named "mainMenu" under a "PresetEditor.MainControl".
class MenuHost : public LControl {
public:
  MenuHost(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

protected:
  ~MenuHost() override = default;
};

// A control that records every notification it is handed, as a menu's owner or a subscriber.
class Recorder : public LControl {
public:
  Recorder(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &notification) override {
    mNames.push_back(NotificationIDToName(notification->mID).ToNarrowString().GetChars());
    mData.push_back(notification->mData);
    return S_OK;
  }
  // Answers for the entries of the menus it updates: Send and Get disabled.
  BVRESULT UpdateMenuItemState(const RCPtr<LMenuDescriptor> &, int32_t, const WString &command,
                               LMenuItemState &state) override {
    ++mUpdates;
    if (command == u"NID_MENU_FILE_SEND_PRESET_TO_DEVICE" || command == u"NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE")
      state.enabled = false;
    return S_OK;
  }

  std::vector<std::string> mNames;
  std::vector<RCPtr<LRefCountedObject>> mData;
  int32_t mUpdates = 0;

protected:
  ~Recorder() override = default;
};

// A window of 1024 x 768 pixels showing "mainControl": the menu bar "mainMenu" (24 high) built
// from the shipped string table (File and Help), a recorder "target" and a text box, on a skin
// of the shipped menus' shapes: pop-ups with a frame 4 pixels wide, 8-pixel scroll-bar corner,
// rows 24 high with a 16-pixel check box 4 in and a shortcut label 4 in from the right, its text
// 16 in from its left and 4 from its right. Text is
// measured 10 pixels per character, 12 high. The clock starts at 1,000,000 ms.
class MenuSkin : public ::testing::Test {
protected:
  static constexpr int32_t kRowHeight = 24;
  static constexpr int32_t kFrame = 4;
  static constexpr int32_t kCorner = 8;
  // Room a row takes besides its texts: check box right edge 20, 4 right of the shortcut label,
  // 20 beside the shortcut in its label.
  static constexpr int32_t kRowExtra = 44;

  void SetUp() override {
    mFactory->RegisterControlCreateFunction(u"PresetEditor.MainControl", NewControl<MenuHost>);
    mFactory->RegisterControlCreateFunction(u"Test.Recorder", NewControl<Recorder>);
    mFactory->RegisterControlCreateFunction(u"Framework.Button", NewControl<LButton>);
    mFactory->RegisterControlCreateFunction(u"Framework.Label", NewControl<LLabel>);
    mFactory->RegisterControlCreateFunction(u"Framework.TextBox", NewControl<LTextBox>);
    mFactory->RegisterControlCreateFunction(u"Framework.PopupMenu", NewControl<LPopupMenu>);
    mFactory->RegisterControlCreateFunction(u"Framework.MenuItem", NewControl<LMenuListBoxItem>);
    mFactory->RegisterControlCreateFunction(u"Framework.ComboMenu", NewControl<LComboMenu>);
    mFactory->RegisterControlCreateFunction(u"Framework.MainMenu", NewControl<LMainMenu>);
    // The shipped texts, read from the source tree.
    const std::filesystem::path texts =
        std::filesystem::path(__FILE__).parent_path() / "../../../resources/embedded/BVXML";
    std::string appTexts = ReadTextFile((texts / "app_strings").string());
    appTexts.insert(appTexts.rfind("</Application>"), ExtraTables());
    BV::Test::WriteTextFile(mFolder / "Texts.xml", appTexts);
    ASSERT_EQ(mFactory->LoadStringTables(WString((mFolder / "Texts.xml").c_str()),
                                         WString((texts / "framework_strings").c_str()), 0x0009),
              S_OK);
    // The application's shortcuts, as the program binds them.
    for (const char16_t *prefix : {u"GHK", u"GHK_WIN"})
      mApplication->GetGlobalHotKeyManager()->GetHotKeyMap().LoadFromStringTable(
          mFactory->GetApplicationStringTable(), prefix);
    BV::Test::WriteTextFile(mFolder / "Skins.xml", SkinDocument());
    ASSERT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
    mApplication->SetMeasurer(BV::Test::FixedMeasurer::Create());
    mApplication->SetTime(1000000);
    mMain = mFactory->CreateRootControl(u"mainControl", mWindow);
    ASSERT_TRUE(mMain);
    mWindow->SetRootControl(mMain);
    mBar = RCPtr<LMainMenu>::DynamicCast(mMain->FindChild(u"mainMenu"));
    mTarget = RCPtr<Recorder>::DynamicCast(mMain->FindChild(u"target"));
    ASSERT_TRUE(mBar && mTarget);
  }

  void TearDown() override { mWindow->SetRootControl(RCPtr<LControl>()); }

  // A second bar, "badMenu", has three titles (the middle one missing) for two menus.
  static std::string ExtraTables() {
    return "<StringTable ID=\"PresetEditor.MainControl|badMenu\">"
           "<String ID=\"MENU_LABEL.00\"><Locale LCID=\"0x0009\">One</Locale></String>"
           "<String ID=\"MENU_LABEL.02\"><Locale LCID=\"0x0009\">Three</Locale></String>"
           "<String ID=\"CONTEXT_MENU0.00.NID_A\"><Locale LCID=\"0x0009\">A</Locale></String>"
           "<String ID=\"CONTEXT_MENU1.00.NID_B\"><Locale LCID=\"0x0009\">B</Locale></String></StringTable>";
  }

  static std::string ReadTextFile(const std::string &path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  static std::string SkinDocument() {
    return "<Root><Application Name=\"PresetEditor\"><Colorizers><Colorizer Name=\"c\" ColorType=\"SolidFill\" "
           "Color=\"FF202020\"/><Colorizer Name=\"t\" ColorType=\"SolidFill\" Color=\"FFFFFFFF\"/></Colorizers>"
           "<Parts><Part Name=\"fill\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"c\"/>"
           "<Part Name=\"ink\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"t\"/></Parts><Looks>" +
           Look("plain", 0, 0) + Look("frame", kFrame, 0) + Look("row", 0, 28) + Look("right", 0, 16) +
           "</Looks><LookLists>" + LookList("plain", "plain", 1) + LookList("frame", "frame", 3) +
           LookList("row", "row", 14) + LookList("right", "right", 1) + LookList("title", "row", 4) +
           "</LookLists><Skins><Skin Name=\"one\">" + Popup("contextMenu", "") +
           Sub("PresetEditor.MainControl", "mainControl", "XSizeAbs=\"1024\" YSizeAbs=\"768\"", "plain",
               Sub("Framework.MainMenu", "mainMenu", "LayoutOrder=\"1\" XSizeToControl=\"Client\" XSizeRel=\"1\" "
                                                     "XSizeAbs=\"0\" YSizeAbs=\"24\"",
                   "plain", TemplateMenu()) +
                   Sub("Framework.MainMenu", "badMenu", "LayoutOrder=\"4\" YPositionAbs=\"300\" XSizeAbs=\"400\" "
                                                        "YSizeAbs=\"24\"",
                       "plain", TemplateMenu()) +
                   Sub("Test.Recorder", "target", "LayoutOrder=\"2\" XPositionAbs=\"30\" YPositionAbs=\"40\" "
                                                  "XSizeAbs=\"200\" YSizeAbs=\"100\"",
                       "plain") +
                   Sub("Framework.TextBox", "textBox", "LayoutOrder=\"3\" XPositionAbs=\"30\" YPositionAbs=\"200\" "
                                                       "XSizeAbs=\"200\" YSizeAbs=\"24\"",
                       "plain")) +
           "</Skin></Skins></Application></Root>";
  }

  // The bar's template title with its pop-up below it.
  static std::string TemplateMenu() {
    return Sub("Framework.ComboMenu", "templateMenu",
               "XSizeAbs=\"16\" YSizeAbs=\"24\" TextOverflowXType=\"Expand\"", "title",
               Popup("popupMenu", "XPositionToControl=\"Parent\" YPositionToControl=\"Parent\" YPositionRel=\"1\" "));
  }

  static std::string Popup(const std::string &name, const std::string &position) {
    return Sub("Framework.PopupMenu", name,
               "ClipToParent=\"False\" Z_Order=\"9000\" " + position + "XSizeAbs=\"70\" YSizeAbs=\"71\"", "frame",
               Sub("Framework.Label", "corner",
                   "LayoutOrder=\"1\" XIsDocked=\"True\" YIsDocked=\"True\" XPositionRel=\"1\" XPlacementAnchor=\"1\" "
                   "XSizeAbs=\"8\" YPositionRel=\"1\" YPlacementAnchor=\"1\" YSizeAbs=\"8\"",
                   "plain") +
                   Sub("Framework.MenuItem", "templateItem",
                       "LayoutOrder=\"4\" XSizeToControl=\"Client\" XSizeRel=\"1\" XSizeAbs=\"0\" YSizeAbs=\"24\"",
                       "row",
                       Sub("Framework.Button", "checkBox",
                           "LayoutOrder=\"1\" XPositionAbs=\"4\" YPositionAbs=\"4\" XSizeAbs=\"16\" YSizeAbs=\"16\"",
                           "row") +
                           Sub("Framework.Label", "hotKeyLabel",
                               "LayoutOrder=\"2\" XPositionRel=\"1\" XPlacementAnchor=\"1\" XPositionAbs=\"-4\" "
                               "XSizeAbs=\"8\" YSizeAbs=\"24\" TextOverflowXType=\"Expand\"",
                               "right"),
                       "<CreateParamList><CreateParam ID=\"NOT_FOCUSABLE\">True</CreateParam></CreateParamList>"));
  }

  static std::string Sub(const std::string &cls, const std::string &name, const std::string &attributes,
                         const std::string &lookList, const std::string &children = "",
                         const std::string &params = "") {
    return "<SubControl Class=\"" + cls + "\" Name=\"" + name + "\" " + attributes + ">" + params + "<Skin Name=\"" +
           name + "\" LookList=\"" + lookList + "\">" + children + "</Skin></SubControl>";
  }

  // A look whose client area is inset by `inset` and whose text starts `textLeft` in.
  static std::string Look(const std::string &name, int inset, int textLeft) {
    const std::string i = std::to_string(inset);
    return "<Look Name=\"" + name + "\"><ClientPart Name=\"fill\" OffsetLeft=\"" + i + "\" OffsetTop=\"" + i +
           "\" OffsetRight=\"-" + i + "\" OffsetBottom=\"-" + i +
           "\"/><TextProperties TextLeftRel=\"0\" TextLeftAbs=\"" + std::to_string(textLeft) +
           "\" TextRightRel=\"1\" TextRightAbs=\"-4\" TextHAlign=\"0\" TextTopRel=\"0\" TextTopAbs=\"0\" "
           "TextBottomRel=\"1\" TextBottomAbs=\"0\" TextVAlign=\"0.5\" TextForegroundPart=\"ink\"/></Look>";
  }

  static std::string LookList(const std::string &name, const std::string &look, int count) {
    std::string list = "<LookList Name=\"" + name + "\" NumLooks=\"" + std::to_string(count) + "\">";
    for (int i = 0; i < count; ++i)
      list += "<Look Name=\"" + look + "\" Index=\"" + std::to_string(i) + "\"/>";
    return list + "</LookList>";
  }

  RCPtr<LComboMenu> Title(int32_t index) const { return mBar->GetMenuAt(index); }
  RCPtr<LPopupMenu> PopupOf(int32_t index) const { return Title(index)->GetPopupMenu(); }

  // The labels of a menu's rows, "-" for a separator.
  static std::vector<std::string> Labels(const RCPtr<LMenuDescriptor> &menu) {
    std::vector<std::string> labels;
    for (uint32_t i = 0; menu && i < menu->GetItemCount(); ++i)
      labels.push_back(menu->GetItem(i)->IsSeparator() ? "-" : menu->GetItem(i)->GetLabel().ToNarrowString().GetChars());
    return labels;
  }

  BV::Test::TemporaryFolder mFolder;
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"PresetEditor");
  RCPtr<BV::Test::MeasuringApplication> mApplication = BV::Test::MeasuringApplication::Create(mFactory);
  RCPtr<BV::Test::FakeRootWindow> mWindow = BV::Test::FakeRootWindow::Create();
  RCPtr<LControl> mMain;
  RCPtr<LMainMenu> mBar;
  RCPtr<Recorder> mTarget;
};

}  // namespace controlstest
