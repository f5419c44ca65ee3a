#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/controls/ToolTip.h"
#include "framework/window/RootWindow.h"
#include "support/FakeWindowOSServices.h"
#include "support/TestApplication.h"
#include "support/TestFolders.h"

namespace BV::windowtest {

inline std::string Narrow(const WString &text) { return NString(text).GetChars(); }

// One log for every control of a test.
inline std::vector<std::string> &Log() {
  static std::vector<std::string> log;
  return log;
}

// A control of the class "Test.Window": it writes what its window tells it into the log
// ("name.Enter", "name.Leave", "name.CaptureLost", "name.Tip+", "name.Tip-") and has the tooltip
// text the test gives it.
class WindowControl : public LControl {
public:
  WindowControl(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

  BVRESULT OnMouseEnter() override {
    Write("Enter");
    return LControl::OnMouseEnter();
  }
  BVRESULT OnMouseLeave() override {
    Write("Leave");
    return LControl::OnMouseLeave();
  }
  BVRESULT OnCaptureLost() override {
    Write("CaptureLost");
    return LControl::OnCaptureLost();
  }
  BVRESULT ShowToolTip(bool show) override {
    Write(show ? "Tip+" : "Tip-");
    return LControl::ShowToolTip(show);
  }
  WString GetToolTipText() override { return mToolTip; }

  WString mToolTip;

protected:
  ~WindowControl() override = default;

private:
  void Write(const std::string &entry) { Log().push_back(Narrow(GetName()) + "." + entry); }
};

// A subcontrol element of the test class, painted opaque so that the hit test finds it;
// `params` are "<CreateParam>" elements.
inline std::string Sub(const std::string &name, const std::string &attributes = std::string(),
                       const std::string &children = std::string(), const std::string &params = std::string()) {
  return "<SubControl Class=\"Test.Window\" Name=\"" + name + "\" " + attributes + ">" +
         (params.empty() ? "" : "<CreateParamList>" + params + "</CreateParamList>") +
         "<Skin Name=\"" + name + "\" LookList=\"solid\">" + children + "</Skin></SubControl>";
}

// Builds a control tree of test controls from a skin written by the test and installs it in a
// real root window over fake window services, under a test application whose clock the test
// sets. The skin also has the "toolTip" template.
class RootWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log().clear();
    mFactory->RegisterControlCreateFunction(u"Test.Window", NewControl<WindowControl>);
    mFactory->RegisterControlCreateFunction(u"Framework.ToolTip", NewControl<LToolTip>);
  }
  void TearDown() override {
    mWindow->SetRootControl(RCPtr<LControl>());
    Log().clear();
  }

  // A skin whose top control "main" holds `children`, installed as the window's root control.
  RCPtr<LControl> Build(const std::string &children) {
    BV::Test::WriteTextFile(
        mFolder / "Skins.xml",
        "<Root><Application Name=\"PresetEditor\"><Colorizers><Colorizer Name=\"grey\" ColorType=\"SolidFill\" "
        "Color=\"FF808080\"/></Colorizers><Parts><Part Name=\"fill\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" "
        "ColorizerName=\"grey\"/></Parts><Looks><Look Name=\"solid\"><ClientPart Name=\"fill\" OffsetLeft=\"0\" "
        "OffsetTop=\"0\" OffsetRight=\"0\" OffsetBottom=\"0\"/></Look></Looks><LookLists><LookList Name=\"solid\" "
        "NumLooks=\"1\"><Look Name=\"solid\" Index=\"0\"/></LookList></LookLists><Skins><Skin Name=\"one\">" +
        Sub("main", "", children) +
            "<SubControl Class=\"Framework.ToolTip\" Name=\"toolTip\" XSizeAbs=\"80\" YSizeAbs=\"20\" "
            "ClipToParent=\"False\"/></Skin></Skins></Application></Root>");
    EXPECT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
    const RCPtr<LControl> main = mFactory->CreateRootControl(u"main", mWindow);
    EXPECT_EQ(mWindow->SetRootControl(main), S_OK);
    return main;
  }

  // The control of that name anywhere below `root`.
  static RCPtr<WindowControl> Find(const RCPtr<LControl> &root, const char16_t *name) {
    RCPtrArray<LControl> all;
    root->CollectDescendants(all);
    all.AddItem(root);
    for (uint32_t i = 0; i < all.GetCount(); ++i)
      if (all.ElementAt(i)->GetName() == name)
        return RCPtr<WindowControl>(dynamic_cast<WindowControl *>(all.ElementAt(i).Get()));
    return RCPtr<WindowControl>();
  }

  // Moves the pointer there and lets the window find the control under it.
  RCPtr<LControl> Hover(int32_t x, int32_t y) {
    mServices.mCursorPos = {x, y};
    PointT<int32_t> local;
    return mWindow->HitTest({x, y}, local, true);
  }

  BV::Test::TemporaryFolder mFolder;
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"PresetEditor");
  RCPtr<BV::Test::TestApplication> mApplication = BV::Test::TestApplication::Create(mFactory);
  BV::Test::FakeWindowOSServices mServices;
  RCPtr<LRootWindow> mWindow = LRootWindow::Create(RCPtr<LRenderer>(), &mServices);
};

}  // namespace BV::windowtest
