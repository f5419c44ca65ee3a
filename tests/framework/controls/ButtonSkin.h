#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/controls/Button.h"
#include "framework/controls/Label.h"
#include "framework/controls/Panel.h"
#include "framework/renderer/gdi/GDIRenderer.h"
#include "support/FakeRootWindow.h"
#include "support/OffscreenPixel.h"
#include "support/TestApplication.h"
#include "support/TestFolders.h"
#include "support/TestTexts.h"

namespace buttontest {

using namespace BV;

inline std::string Narrow(const WString &text) { return NString(text).GetChars(); }

// A panel that keeps Tab navigation inside itself, as derived panels do.
class WrappingPanel : public LPanel {
public:
  WrappingPanel(const RCPtr<LControl> &parent, const WString &name) : LPanel(parent, name) { mTabWrap = true; }

protected:
  ~WrappingPanel() override = default;
};

// The test application measuring text through the 2D back-end, as the program measures it
// through its main window's renderer.
class SkinApplication : public BV::Test::TestApplication {
public:
  static RCPtr<SkinApplication> Create(const RCPtr<LControlFactory> &factory) {
    return RCPtr<SkinApplication>(new SkinApplication(factory));
  }
  RCPtr<LMeasurementRenderer> GetMeasurementRenderer() override { return mRenderer; }

protected:
  explicit SkinApplication(const RCPtr<LControlFactory> &factory) : TestApplication(NString(), factory) {}
  ~SkinApplication() override = default;

private:
  const RCPtr<LGDIRenderer> mRenderer = LGDIRenderer::Create();
};

// Writes "<control>:<notification>" for every notification it hears, and the value of value
// changes ("r1:NID_VALUE_CHANGE=0").
class Listener : public LNotificationClient {
public:
  static RCPtr<Listener> Create() { return RCPtr<Listener>(new Listener); }

  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override {
    const LControl *control = dynamic_cast<const LControl *>(sender.Get());
    std::string entry = (control ? Narrow(control->GetName()) : std::string("?")) + ":" +
                        Narrow(NotificationIDToName(notification->mID));
    if (control && std::string(Narrow(NotificationIDToName(notification->mID))) == "NID_VALUE_CHANGE")
      entry += "=" + std::to_string(static_cast<int>(control->GetNormalizedValue()));
    log.push_back(entry);
    return S_OK;
  }
  // Listens to these notifications of the control.
  void Listen(const RCPtr<LControl> &control, std::initializer_list<const char16_t *> names) {
    for (const char16_t *name : names)
      ASSERT_TRUE(Subscribe(RCPtr<LNotificationDistributor>(control), name, 0));
  }

  std::vector<std::string> log;

protected:
  ~Listener() override = default;
};

// The test skin of buttons, labels and panels. Every look of a button is one solid colour
// (LookColor) filling the button, so the look shown can be read from its pixels; labels show
// their text, measured through the 2D back-end; panels are grey. Build starts a new application
// (its clock at 0) and factory, makes the top control "main" of 400 x 300 (a panel) from the
// children's skin text and installs it in a fake root window.
class ButtonSkin : public ::testing::Test {
public:
  static constexpr int32_t kWidth = 400;
  static constexpr int32_t kHeight = 300;

  // The colour of look `index` of a button.
  static uint32_t LookColor(int32_t index) { return 0xFF102000u + static_cast<uint32_t>(index) * 0x0B; }

  // A control element; `params` are create parameters as {id, text}.
  static std::string Sub(const std::string &cls, const std::string &name, const std::string &attributes,
                         const std::string &children = std::string(),
                         const std::vector<std::pair<std::string, std::string>> &params = {}) {
    std::string list;
    for (const auto &[id, text] : params)
      list += "<CreateParam ID=\"" + id + "\">" + text + "</CreateParam>";
    const std::string lookList = cls == "Framework.Button" || cls == "Framework.Label" ? cls : "panel";
    return "<SubControl Class=\"" + cls + "\" Name=\"" + name + "\" " + attributes + ">" +
           (list.empty() ? "" : "<CreateParamList>" + list + "</CreateParamList>") + "<Skin Name=\"" + name +
           "\" LookList=\"" + lookList + "\">" + children + "</Skin></SubControl>";
  }
  // A button of 40 x 20 at (x, y).
  static std::string Button(const std::string &name, int32_t x, int32_t y,
                            const std::vector<std::pair<std::string, std::string>> &params = {},
                            const std::string &more = std::string()) {
    return Sub("Framework.Button", name, At(x, y, 40, 20) + more, "", params);
  }
  static std::string At(int32_t x, int32_t y, int32_t width, int32_t height) {
    return "XPositionAbs=\"" + std::to_string(x) + "\" YPositionAbs=\"" + std::to_string(y) + "\" XSizeAbs=\"" +
           std::to_string(width) + "\" YSizeAbs=\"" + std::to_string(height) + "\"";
  }

  // Children for "main": "before", the panel "group" and "after". The group holds, in tab order:
  // a, the label "lbl" (which its skin lets take the focus), b, "hid" (for hiding), the panel
  // "inner" (i1, i2), "dis" (for disabling) and c; with `onlyInner` just "inner". With `wrap` the
  // group has the tab-wrap flag.
  static std::string PanelTree(bool wrap, bool onlyInner = false) {
    auto button = [](const std::string &name, int32_t tabStop, int32_t x, int32_t y = 0) {
      return Sub("Framework.Button", name, At(x, y, 20, 20) + " TabStop=\"" + std::to_string(tabStop) + "\"");
    };
    const std::string inner = button("i1", 0, 0) + button("i2", 1, 30);
    const std::string innerPanel = Sub("Framework.Panel", "inner", At(120, 0, 60, 20) + " TabStop=\"4\"", inner);
    std::string group = innerPanel;
    if (!onlyInner)
      group = button("a", 0, 0) +
              Sub("Framework.Label", "lbl", At(30, 0, 20, 20) + " TabStop=\"1\"", "", {{"NOT_FOCUSABLE", "False"}}) +
              button("b", 2, 60) + button("hid", 3, 90) + innerPanel + button("dis", 5, 190) + button("c", 6, 220);
    return button("before", 0, 0) +
           Sub(wrap ? "Test.WrappingPanel" : "Framework.Panel", "group", At(0, 30, 300, 20) + " TabStop=\"1\"", group) +
           button("after", 2, 0, 60);
  }

protected:
  void SetUp() override { Restart(); }

  // A new application with a new factory that knows the classes of the skin; the clock at 0.
  void Restart() {
    mWindow->SetRootControl(RCPtr<LControl>());
    mMain = RCPtr<LControl>();
    // The old application goes first: it clears the one application pointer.
    mApplication = RCPtr<SkinApplication>();
    mFactory = LControlFactory::Create(u"PresetEditor");
    mFactory->RegisterControlCreateFunction(u"Framework.Button", NewControl<LButton>);
    mFactory->RegisterControlCreateFunction(u"Framework.Label", NewControl<LLabel>);
    mFactory->RegisterControlCreateFunction(u"Framework.Panel", NewControl<LPanel>);
    mFactory->RegisterControlCreateFunction(u"Test.WrappingPanel", NewControl<WrappingPanel>);
    mApplication = SkinApplication::Create(mFactory);
    mApplication->SetTime(0);
  }
  void TearDown() override { mWindow->SetRootControl(RCPtr<LControl>()); }

  // Builds the tree of LoadSkin and installs it in the fake window.
  RCPtr<LControl> Build(const std::string &children, const std::string &texts = "<Tables></Tables>") {
    LoadSkin(children, texts);
    mMain = mFactory->CreateRootControl(u"main", mWindow);
    EXPECT_TRUE(mMain);
    mWindow->SetRootControl(mMain);
    return mMain;
  }

  // Gives a new application and factory the skin whose top control "main" holds `children`, and
  // the string tables of `texts`.
  void LoadSkin(const std::string &children, const std::string &texts = "<Tables></Tables>") {
    Restart();
    std::string colorizers =
        "<Colorizer Name=\"grey\" ColorType=\"SolidFill\" Color=\"FF808080\"/>"
        "<Colorizer Name=\"white\" ColorType=\"SolidFill\" Color=\"FFFFFFFF\"/>";
    std::string parts =
        "<Part Name=\"grey\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"grey\"/>"
        "<Part Name=\"white\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"white\"/>";
    std::string looks = Look("panel", "grey", "");
    std::string buttonList;
    for (int32_t i = 0; i < 14; ++i) {
      char color[16];
      std::snprintf(color, sizeof color, "%08X", LookColor(i));
      const std::string n = "b" + std::to_string(i);
      colorizers += "<Colorizer Name=\"" + n + "\" ColorType=\"SolidFill\" Color=\"" + color + "\"/>";
      parts += "<Part Name=\"" + n + "\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"" + n + "\"/>";
      looks += Look(n, n, "");
      buttonList += "<Look Name=\"" + n + "\" Index=\"" + std::to_string(i) + "\"/>";
    }
    looks += Look("label", "grey",
                  "<TextProperties TextLeftRel=\"0\" TextLeftAbs=\"4\" TextRightRel=\"1\" TextRightAbs=\"-4\" "
                  "TextHAlign=\"0\" TextTopRel=\"0\" TextTopAbs=\"0\" TextBottomRel=\"1\" TextBottomAbs=\"0\" "
                  "TextVAlign=\"0.5\" TextForegroundPart=\"white\"/>");
    BV::Test::WriteTextFile(
        mFolder / "Skins.xml",
        "<Root><Application Name=\"PresetEditor\"><Colorizers>" + colorizers + "</Colorizers><Parts>" + parts +
            "</Parts><Looks>" + looks + "</Looks><LookLists><LookList Name=\"Framework.Button\" NumLooks=\"14\">" +
            buttonList +
            "</LookList><LookList Name=\"Framework.Label\" NumLooks=\"1\"><Look Name=\"label\" Index=\"0\"/>"
            "</LookList><LookList Name=\"panel\" NumLooks=\"1\"><Look Name=\"panel\" Index=\"0\"/></LookList>"
            "</LookLists><Skins><Skin Name=\"one\" FontName=\"DejaVu Sans\" FontSize=\"9\">" +
            Sub("Framework.Panel", "main", At(0, 0, kWidth, kHeight), children) +
            "</Skin></Skins></Application></Root>");
    EXPECT_EQ(BV::Test::LoadTestTexts(*mFactory, mFolder, texts), S_OK);
    EXPECT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
  }

  // The control of that name anywhere in the tree, as a T.
  template <class T = LControl>
  RCPtr<T> Find(const char16_t *name) const {
    RCPtrArray<LControl> all;
    mMain->CollectDescendants(all);
    all.AddItem(mMain);
    for (uint32_t i = 0; i < all.GetCount(); ++i)
      if (all.ElementAt(i)->GetName() == name)
        return RCPtr<T>::DynamicCast(all.ElementAt(i));
    return RCPtr<T>();
  }

  // The colour painted at a point of the control (outer coordinates) when the whole tree is
  // drawn offscreen through the 2D back-end.
  uint32_t PixelOf(const RCPtr<LControl> &control, int32_t x, int32_t y) {
    return BV::Test::OffscreenPixel(mMain, kWidth, kHeight, control, x, y);
  }

  // A press or release of the left button at (5, 5) of the control.
  static RCPtr<LMouseButtonParam> Left(uint32_t buttonsHeld) {
    return LMouseButtonParam::Create(LControl::kLeftButton, {5, 5}, 0, false, buttonsHeld, 0);
  }
  // The left button goes down on the control, as the window reports it, and up again.
  void Press(const RCPtr<LControl> &control) {
    mWindow->mMouseButtons |= LControl::kLeftButton;
    control->OnMouseDown(Left(mWindow->mMouseButtons));
  }
  void Release(const RCPtr<LControl> &control) {
    mWindow->mMouseButtons &= ~static_cast<uint32_t>(LControl::kLeftButton);
    control->OnMouseUp(Left(mWindow->mMouseButtons));
  }
  static RCPtr<LKeyParam> Key(uint32_t virtualKey, uint32_t modifiers = 0) {
    return LKeyParam::Create(KeyCode::FromVirtualKey(virtualKey, true, 0, modifiers), 1);
  }

  BV::Test::TemporaryFolder mFolder;
  RCPtr<LControlFactory> mFactory;
  RCPtr<SkinApplication> mApplication;
  RCPtr<BV::Test::FakeRootWindow> mWindow = BV::Test::FakeRootWindow::Create();
  RCPtr<LControl> mMain;

private:
  static std::string Look(const std::string &name, const std::string &part, const std::string &text) {
    return "<Look Name=\"" + name + "\"><ClientPart Name=\"" + part +
           "\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" OffsetBottom=\"0\"/>" + text + "</Look>";
  }
};

}  // namespace buttontest
