#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "framework/application/ApplicationBase.h"
#include "framework/application/ApplicationWindows.h"
#include "framework/application/WinApp.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlFactory.h"
#include "platform/system/Registry.h"
#include "platform/window/Screen.h"
#include "platform/window/WindowPlacement.h"
#include "platform/window/WindowSystem.h"
#include "support/TestFolders.h"
#include "support/ThrowText.h"
#include "support/WindowApp.h"
#include "support/XTestInput.h"

namespace BV::Test {

// A plain control of the test skin.
class WindowTestControl : public LControl {
public:
  WindowTestControl(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}
};

// An application over a test skin whose "mainControl" sits at (50, 40) with 400 x 300 pixels
// and may grow without limit, and whose "dialog" is 200 x 120 pixels; the settings and the
// profile live in a folder of the test.
class ApplicationWindowsGui : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (DISPLAY is unset)";
    std::string error;
    ASSERT_TRUE(Platform::WindowSystem::Init(error)) << error;
    mFactory->RegisterControlCreateFunction(u"Test.Control", NewControl<WindowTestControl>);
  }
  void TearDown() override {
    if (mApplication && mApplication->GetMainWindow()) mApplication->GetMainWindow()->EndModal(0);
    XTestInput::PumpPending();
  }

  void LoadSkin(bool withMainControl) {
    const std::string main =
        withMainControl ? "<SubControl Class=\"Test.Control\" Name=\"mainControl\" XPositionAbs=\"50\" "
                          "YPositionAbs=\"40\" XSizeAbs=\"400\" YSizeAbs=\"300\" XMinSizeAbs=\"200\" "
                          "YMinSizeAbs=\"150\"/>"
                        : "";
    WriteTextFile(mFolder / "Skins.xml",
                  "<Root><Application Name=\"PresetEditor\"><Skins><Skin Name=\"one\">" + main +
                      "<SubControl Class=\"Test.Control\" Name=\"dialog\" XPositionAbs=\"30\" YPositionAbs=\"20\" "
                      "XSizeAbs=\"200\" YSizeAbs=\"120\"/></Skin></Skins></Application></Root>");
    ASSERT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
    mApplication = WindowApp::Create(mFactory);
  }

  // The stored placement: none, or these bytes.
  void StorePlacement(const std::vector<uint8_t> *bytes) {
    const std::string company = NString(mApplication->GetCompanyName()).GetChars();
    const Platform::RegistryStore store(Platform::DefaultRegistryFolders(company));
    const std::string key =
        WindowProfileKey(mApplication->GetCompanyName(), mApplication->GetApplicationName(), kMainWindowClassName);
    if (bytes)
      ASSERT_EQ(store.WriteValue(Platform::RegistryRoot::CurrentUser, key, "WP", Platform::RegistryValue::FromBinary(*bytes)),
                Platform::RegistryStatus::Ok);
    else
      store.DeleteValue(Platform::RegistryRoot::CurrentUser, key, "WP");
  }

  // The main window with its control, shown, once GTK has placed it.
  Platform::Window *ShowMainWindow() {
    EXPECT_EQ(mApplication->CreateMainWindow(1), S_OK);
    OSWindow *window = mApplication->GetMainWindow();
    EXPECT_NE(window, nullptr);
    if (!window) return nullptr;
    EXPECT_EQ(window->GetRootWindow()->SetRootControlByName(u"mainControl"), S_OK);
    window->ShowWindow(Platform::kShowShow);
    XTestInput::PumpUntil([&] { return window->GetHWND()->IsVisible(); });
    XTestInput::PumpUntil([] { return false; }, std::chrono::milliseconds(200));
    return window->GetHWND();
  }

  TemporaryFolder mFolder;
  ScopedVariable mConfig{"XDG_CONFIG_HOME", mFolder.Path().c_str()};
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"Ferros Rev2 Editor");
  RCPtr<WindowApp> mApplication;
};

TEST_F(ApplicationWindowsGui, ASkinWithoutTheMainControlMakesNoWindow) {
  LoadSkin(false);
  try {
    mApplication->CreateMainWindow(1);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error &error) {
    ExpectTextWithLine(error, "Runtime Error : Null Pointer : Invalid Control Name : "
                              "BV::LApplicationBase<class BV::Test::WindowApp>::CreateMainWindow : "
                              "framework/application/ApplicationBase : Line ");
  }
  EXPECT_EQ(mApplication->GetMainWindow(), nullptr);
  EXPECT_EQ(mApplication->GetRootWindows().GetCount(), 0u);
}

// The stored placement is used only when it is a whole record, and always kept on the desktop.
TEST_F(ApplicationWindowsGui, StoredPlacementIsRestoredOntoTheDesktop) {
  const Platform::RectI desktop = Platform::GetDesktopRect();
  auto record = [](Platform::RectI frame) {
    Platform::WindowPlacement placement;
    placement.normalFrame = frame;
    const auto bytes = placement.ToBytes();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  };
  std::vector<uint8_t> short43 = record({300, 200, 500, 400});
  short43.pop_back();
  const std::vector<uint8_t> inside = record({300, 200, 500, 400});
  const std::vector<uint8_t> larger = record({-100, -80, desktop.width + 900, desktop.height + 700});
  struct Case {
    const char *name;
    const std::vector<uint8_t> *stored;
    Platform::RectI frame;
  };
  const Platform::RectI skinPlace{50, 40, 400, 300};
  for (const Case &c : {Case{"none", nullptr, skinPlace}, Case{"43 bytes", &short43, skinPlace},
                        Case{"inside the desktop", &inside, {300, 200, 500, 400}},
                        Case{"larger than the desktop", &larger, desktop}}) {
    SCOPED_TRACE(c.name);
    LoadSkin(true);
    StorePlacement(c.stored);
    Platform::Window *window = ShowMainWindow();
    ASSERT_NE(window, nullptr);
    const Platform::RectI frame = window->GetFrameRect();
    EXPECT_EQ(frame.x, c.frame.x);
    EXPECT_EQ(frame.y, c.frame.y);
    EXPECT_EQ(frame.width, c.frame.width);
    EXPECT_EQ(frame.height, c.frame.height);
    mApplication->GetMainWindow()->EndModal(0);
    XTestInput::PumpPending();
    EXPECT_EQ(mApplication->GetMainWindow(), nullptr) << "the main window is forgotten when it goes";
    mApplication.Reset();
  }
}

// OpenWindow makes a window without owner; RunModal a dialog over the active, else the main,
// window; with no window at all there is no owner and no dialog.
TEST_F(ApplicationWindowsGui, SecondaryAndModalWindowsGetTheirOwners) {
  LoadSkin(true);
  EXPECT_EQ(mApplication->RunModal(mApplication->CreateControl(u"dialog"), true), E_FAIL);
  Platform::Window *main = ShowMainWindow();
  ASSERT_NE(main, nullptr);

  const int32_t index = mApplication->OpenWindow(mApplication->CreateControl(u"dialog"), true, true, true);
  ASSERT_EQ(index, 1);
  IWindowOSServices *secondary = mApplication->GetRootWindows().ElementAt(1)->GetOSServices();
  ASSERT_NE(secondary, nullptr);
  EXPECT_EQ(secondary->GetHWND()->GetOwner(), nullptr);
  // A control made before its window is laid out against the window it opens over, so its window
  // takes the skin's size.
  EXPECT_EQ(secondary->GetHWND()->GetClientRect().width, 200);
  EXPECT_EQ(secondary->GetHWND()->GetClientRect().height, 120);
  secondary->EndModal(0);
  XTestInput::PumpPending();
  ASSERT_EQ(mApplication->GetRootWindows().GetCount(), 1u);

  Platform::Window *owner = nullptr;
  bool modal = false;
  Platform::RectI dialogClient;
  mApplication->onIdle = [&] {
    const RCPtrArray<LRootWindow> &windows = mApplication->GetRootWindows();
    if (windows.GetCount() != 2 || owner) return;
    IWindowOSServices *dialog = windows.ElementAt(1)->GetOSServices();
    if (!dialog->GetHWND()->IsVisible()) return;
    owner = dialog->GetHWND()->GetOwner();
    modal = dialog->IsModal();
    dialogClient = dialog->GetHWND()->GetClientRect();
    windows.ElementAt(1)->RequestEndModal(5);
  };
  EXPECT_EQ(mApplication->RunModal(mApplication->CreateControl(u"dialog"), true), 5);
  EXPECT_EQ(owner, main);
  EXPECT_TRUE(modal);
  EXPECT_EQ(dialogClient.width, 200);
  EXPECT_EQ(dialogClient.height, 120);
  mApplication->onIdle = nullptr;

  const RCPtr<LControl> unskinned(new WindowTestControl(RCPtr<LControl>(), u"loose"));
  try {
    mApplication->OpenWindow(unskinned, false, false, false);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error &error) {
    ExpectTextWithLine(error, "Runtime Error : Null Pointer : Control descriptor is null : "
                              "BV::LApplicationBase<class BV::Test::WindowApp>::CreateRootWindow : "
                              "framework/application/ApplicationBase : Line ");
  }
}

}  // namespace BV::Test
