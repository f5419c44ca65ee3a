#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ButtonSkin.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/ComboView.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/ListBoxItem.h"
#include "framework/controls/Panel.h"
#include "framework/controls/TextBox.h"

namespace combotest {

using namespace BV;
using buttontest::Listener;
using buttontest::Narrow;
using buttontest::SkinApplication;

// A window of 400 x 600 pixels whose top control "main" (a panel) holds the controls a test
// gives. Combo boxes drop down a list box of 20-pixel rows ("templateItem" filling the list's
// width) that is not clipped to the combo box; combo views drop down a panel "view". Every look
// is one colour (none on a row neither selected nor hovered), so only the look indices matter. Key
// and press helpers act as the window does.
class ComboBoxSkin : public ::testing::Test {
public:
  static constexpr int32_t kWidth = 400;
  static constexpr int32_t kHeight = 600;
  static constexpr int32_t kRowHeight = 20;

  static std::string At(int32_t x, int32_t y, int32_t width, int32_t height) {
    return buttontest::ButtonSkin::At(x, y, width, height);
  }
  // A control element with a look list of its own name and create parameters {id, text}.
  static std::string Sub(const std::string &cls, const std::string &name, const std::string &lookList,
                         const std::string &attributes, const std::string &children = std::string(),
                         const std::vector<std::pair<std::string, std::string>> &params = {}) {
    std::string list;
    for (const auto &[id, text] : params)
      list += "<CreateParam ID=\"" + id + "\">" + text + "</CreateParam>";
    return "<SubControl Class=\"" + cls + "\" Name=\"" + name + "\" " + attributes + ">" +
           (list.empty() ? "" : "<CreateParamList>" + list + "</CreateParamList>") + "<Skin Name=\"" + name +
           "\" LookList=\"" + lookList + "\">" + children + "</Skin></SubControl>";
  }
  // A combo box of 160 x 24 at (x, y) whose list is 160 x 100 (its placement is the combo box's
  // business); with `textBox` a text box over it.
  static std::string Combo(const std::string &name, int32_t x, int32_t y,
                           const std::vector<std::pair<std::string, std::string>> &params = {},
                           bool textBox = false) {
    const std::string row = Sub("Framework.ListBoxItem", "templateItem", "row",
                                "XSizeToControl=\"Client\" XSizeRel=\"1\" XSizeAbs=\"0\" YSizeAbs=\"" +
                                    std::to_string(kRowHeight) + "\"",
                                "", {{"NOT_FOCUSABLE", "True"}});
    const std::string list = Sub("Framework.ListBox", "listBox", "list",
                                 "ClipToParent=\"False\" Z_Order=\"100\" XSizeAbs=\"160\" YSizeAbs=\"100\"", row);
    const std::string text = textBox ? Sub("Framework.TextBox", "textBox", "field", At(0, 0, 136, 24)) : "";
    return Sub("Framework.ComboBox", name, "combo", At(x, y, 160, 24), list + text, params);
  }
  // A combo view of `width` x 24 at (x, y) dropping down a view `viewWidth` x 100 above itself.
  static std::string ComboView(const std::string &name, int32_t x, int32_t y, int32_t width, int32_t viewWidth,
                               const std::vector<std::pair<std::string, std::string>> &params = {}) {
    const std::string view =
        Sub("Framework.Panel", "view", "panel",
            "ClipToParent=\"False\" Z_Order=\"100\" YPlacementAnchor=\"1\" " +
                At(0, 0, viewWidth, 100));
    return Sub("Test.ComboView", name, "combo", At(x, y, width, 24), view, params);
  }
  // The string table of a control of "main" with the texts as "ITEM.00", "ITEM.01", ...
  static std::string Items(const std::string &control, const std::vector<std::string> &texts) {
    std::string table = "<StringTable ID=\"Framework.Panel|" + control + "\">";
    for (size_t i = 0; i < texts.size(); ++i) {
      const std::string id = (i < 10 ? "ITEM.0" : "ITEM.") + std::to_string(i);
      table += "<String ID=\"" + id + "\"><Locale LCID=\"9\">" + texts[i] + "</Locale></String>";
    }
    return table + "</StringTable>";
  }

protected:
  void TearDown() override { mWindow->SetRootControl(RCPtr<LControl>()); }

  // Builds "main" with `children` and the string tables `tables` in a new fake window.
  void Build(const std::string &children, const std::string &tables = std::string()) {
    mWindow->SetRootControl(RCPtr<LControl>());
    mWindow = BV::Test::FakeRootWindow::Create();
    mWindow->mWindowRect = {0, 0, kWidth, kHeight};
    LoadSkin(children, tables);
    mMain = mFactory->CreateRootControl(u"main", mWindow);
    ASSERT_TRUE(mMain);
    mWindow->SetRootControl(mMain);
  }

  // Gives a new application and factory (so that one test can build several trees) the skin
  // whose "main" holds `children`, and the string tables `tables`.
  void LoadSkin(const std::string &children, const std::string &tables) {
    mMain = RCPtr<LControl>();
    mApplication = RCPtr<SkinApplication>();
    mFactory = LControlFactory::Create(u"PresetEditor");
    mApplication = SkinApplication::Create(mFactory);
    mFactory->RegisterControlCreateFunction(u"Framework.Panel", NewControl<LPanel>);
    mFactory->RegisterControlCreateFunction(u"Framework.TextBox", NewControl<LTextBox>);
    mFactory->RegisterControlCreateFunction(u"Framework.ListBox", NewControl<LListBox>);
    mFactory->RegisterControlCreateFunction(u"Framework.ListBoxItem", NewControl<LListBoxItem>);
    mFactory->RegisterControlCreateFunction(u"Framework.ComboBox", NewControl<LComboBox>);
    mFactory->RegisterControlCreateFunction(u"Test.ComboView", NewControl<LComboView>);
    std::string looks;
    // The looks at the indices in `clear` have no fill.
    auto lookList = [&looks](const std::string &name, int32_t count, const std::vector<int32_t> &clear = {}) {
      std::string list = "<LookList Name=\"" + name + "\" NumLooks=\"" + std::to_string(count) + "\">";
      for (int32_t i = 0; i < count; ++i) {
        const bool none = std::find(clear.begin(), clear.end(), i) != clear.end();
        list += "<Look Name=\"" + std::string(none ? "clear" : "solid") + "\" Index=\"" + std::to_string(i) + "\"/>";
      }
      looks += list + "</LookList>";
    };
    lookList("panel", 1);
    lookList("combo", 7);
    lookList("list", 3);
    // As in the shipped skin, a row that is neither selected nor hovered shows the list through
    // it: the pointer over it reaches the list, not the row.
    lookList("row", 14, {LListBoxItem::kLookNormal, LListBoxItem::kLookNormal + LListBoxItem::kAlternateShift,
                         LListBoxItem::kLookDisabled});
    lookList("field", 12);
    BV::Test::WriteTextFile(
        mFolder / "Skins.xml",
        "<Root><Application Name=\"PresetEditor\"><Colorizers>"
        "<Colorizer Name=\"grey\" ColorType=\"SolidFill\" Color=\"FF808080\"/>"
        "<Colorizer Name=\"white\" ColorType=\"SolidFill\" Color=\"FFFFFFFF\"/>"
        "<Colorizer Name=\"clear\" ColorType=\"SolidFill\" Color=\"00000000\"/></Colorizers><Parts>"
        "<Part Name=\"grey\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"grey\"/>"
        "<Part Name=\"white\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"white\"/>"
        "<Part Name=\"clear\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"clear\"/></Parts>"
        "<Looks><Look Name=\"solid\"><ClientPart Name=\"grey\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" "
        "OffsetBottom=\"0\"/><TextProperties TextLeftRel=\"0\" TextLeftAbs=\"4\" TextRightRel=\"1\" "
        "TextRightAbs=\"-4\" TextHAlign=\"0\" TextTopRel=\"0\" TextTopAbs=\"0\" TextBottomRel=\"1\" "
        "TextBottomAbs=\"0\" TextVAlign=\"0.5\" TextForegroundPart=\"white\"/></Look>"
        "<Look Name=\"clear\"><ClientPart Name=\"clear\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" "
        "OffsetBottom=\"0\"/><TextProperties TextLeftRel=\"0\" TextLeftAbs=\"4\" TextRightRel=\"1\" "
        "TextRightAbs=\"-4\" TextHAlign=\"0\" TextTopRel=\"0\" TextTopAbs=\"0\" TextBottomRel=\"1\" "
        "TextBottomAbs=\"0\" TextVAlign=\"0.5\" TextForegroundPart=\"white\"/></Look></Looks><LookLists>" +
            looks + "</LookLists><Skins><Skin Name=\"one\" FontName=\"DejaVu Sans\" FontSize=\"9\">" +
            Sub("Framework.Panel", "main", "panel", At(0, 0, kWidth, kHeight), children) +
            "</Skin></Skins></Application></Root>");
    ASSERT_EQ(BV::Test::LoadTestTexts(*mFactory, mFolder, "<Tables>" + tables + "</Tables>"), S_OK);
    ASSERT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
  }

  template <class T>
  RCPtr<T> Find(const char16_t *name) const {
    return RCPtr<T>::DynamicCast(mMain->FindChild(name));
  }
  RCPtr<LComboBox> Combo(const char16_t *name = u"combo") const { return Find<LComboBox>(name); }

  // The left button goes down at (5, 5) of the control and up again at the same place of the
  // window, as the window reports it to the control holding the capture (the control pressed, or
  // a list it handed the press to).
  void Press(const RCPtr<LControl> &control) {
    mWindow->mMouseButtons |= LControl::kLeftButton;
    const PointT<double> origin = control->GetOriginInRoot();
    mPressAt = {static_cast<int32_t>(origin.x) + 5, static_cast<int32_t>(origin.y) + 5};
    control->OnMouseDown(LMouseButtonParam::Create(LControl::kLeftButton, {5, 5}, 0, false, mWindow->mMouseButtons, 0));
  }
  void Release() {
    mWindow->mMouseButtons &= ~static_cast<uint32_t>(LControl::kLeftButton);
    const RCPtr<LControl> capture = mWindow->mCaptureControl;
    ASSERT_TRUE(capture);
    const PointT<double> origin = capture->GetOriginInRoot();
    const PointT<int32_t> at{mPressAt.x - static_cast<int32_t>(origin.x), mPressAt.y - static_cast<int32_t>(origin.y)};
    capture->OnMouseUp(LMouseButtonParam::Create(LControl::kLeftButton, at, 0, false, mWindow->mMouseButtons, 0));
  }
  void Click(const RCPtr<LControl> &control) {
    Press(control);
    Release();
  }
  static RCPtr<LKeyParam> Key(uint32_t virtualKey, uint32_t modifiers = 0) {
    return LKeyParam::Create(KeyCode::FromVirtualKey(virtualKey, true, 0, modifiers), 1);
  }

  BV::Test::TemporaryFolder mFolder;
  RCPtr<LControlFactory> mFactory;
  RCPtr<SkinApplication> mApplication;
  RCPtr<BV::Test::FakeRootWindow> mWindow = BV::Test::FakeRootWindow::Create();
  RCPtr<LControl> mMain;
  // Where the last press went down, in window coordinates.
  PointT<int32_t> mPressAt;
};

}  // namespace combotest
