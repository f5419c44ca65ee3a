#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/application/ApplicationBase.h"
#include "framework/application/ApplicationWindows.h"
#include "framework/application/WinApp.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlFactory.h"
#include "platform/system/Registry.h"
#include "platform/thread/Clock.h"
#include "platform/window/Screen.h"
#include "platform/window/WindowPlacement.h"
#include "platform/window/WindowSystem.h"
#include "support/DialogDeadline.h"
#include "support/ShownMessageBox.h"
#include "support/TestFolders.h"
#include "support/ThrowText.h"
#include "support/WindowApp.h"
#include "support/WindowManagerDisplay.h"
#include "support/XTestInput.h"

#include <gtk/gtk.h>
// Xlib after the rest: its macros (None, Status, Bool) would change their names; testing::Bool
// is written as testing::Values(false, true) for that.
#include <gdk/gdkx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

// The same on a desktop without a window manager (the test display) and with one (openbox on a
// display of the test's own).
class ApplicationWindowsOnDesktops : public ApplicationWindowsGui, public testing::WithParamInterface<bool> {
protected:
  void SetUp() override {
    if (GetParam()) {
      mManager.emplace();
      if (!mManager->Problem().empty()) GTEST_SKIP() << mManager->Problem();
    }
    ApplicationWindowsGui::SetUp();
  }
  // The windows go before the display they are on.
  void TearDown() override {
    ApplicationWindowsGui::TearDown();
    mApplication.Reset();
    XTestInput::PumpPending();
    mManager.reset();
  }

  // Shows the main window and runs the check with its client area moved to two places of the
  // screen in turn, each once the window system has carried the move out.
  void WithTheMainWindowAtTwoPlaces(const std::function<void(Platform::Window &, Platform::WindowPoint)> &check) {
    LoadSkin(true);
    Platform::Window *main = ShowMainWindow();
    ASSERT_NE(main, nullptr);
    for (const Platform::WindowPoint at : {Platform::WindowPoint{100, 80}, Platform::WindowPoint{400, 300}}) {
      SCOPED_TRACE("owner at " + std::to_string(at.x) + "," + std::to_string(at.y));
      const Platform::RectI client = main->GetClientRect();
      main->SetClientRectOnScreen({at.x, at.y, client.width, client.height});
      EXPECT_TRUE(XTestInput::PumpUntil([&] { return main->ClientToScreen({0, 0}) == at; }));
      XTestInput::PumpPending();
      check(*main, at);
    }
  }

  std::string PlacementFile() const {
    return mFolder / (NString(mApplication->GetCompanyName()).GetChars() + std::string("/registry/") +
                      WindowProfileKey(mApplication->GetCompanyName(), mApplication->GetApplicationName(),
                                       kMainWindowClassName) +
                      "/.values");
  }

  std::optional<WindowManagerDisplay> mManager;
};

INSTANTIATE_TEST_SUITE_P(, ApplicationWindowsOnDesktops, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &info) {
                           return info.param ? "WithWindowManager" : "WithoutWindowManager";
                         });

// A dialog's client area opens on its control's place seen from its owner's client area,
// wherever the owner is: it moves with the main window.
TEST_P(ApplicationWindowsOnDesktops, DialogsOpenOnTheirPlaceOverTheirOwner) {
  WithTheMainWindowAtTwoPlaces([&](Platform::Window &, Platform::WindowPoint at) {
    const RCPtr<LControl> control = mApplication->CreateControl(u"dialog");
    const RectT<int32_t> bounds = ToIntRect(control->GetBounds());
    const Platform::WindowPoint expected{at.x + bounds.x, at.y + bounds.y};
    Platform::WindowPoint seen{-1, -1};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    mApplication->onIdle = [&] {
      const RCPtrArray<LRootWindow> &windows = mApplication->GetRootWindows();
      if (windows.GetCount() != 2) return;
      Platform::Window *dialog = windows.ElementAt(1)->GetOSServices()->GetHWND();
      if (!dialog->IsVisible()) return;
      // A window manager may place the window after it has been shown.
      seen = dialog->ClientToScreen({0, 0});
      if (seen == expected || std::chrono::steady_clock::now() > deadline) windows.ElementAt(1)->RequestEndModal(1);
    };
    EXPECT_EQ(mApplication->RunModal(control, true), 1);
    mApplication->onIdle = nullptr;
    EXPECT_EQ(seen.x, expected.x);
    EXPECT_EQ(seen.y, expected.y);
  });
}

// A message box opens centred over the main window, wherever that is.
TEST_P(ApplicationWindowsOnDesktops, MessageBoxesOpenOverTheMainWindow) {
  WithTheMainWindowAtTwoPlaces([&](Platform::Window &main, Platform::WindowPoint) {
    // Where the box is once it has stayed in one place for a few looks.
    struct Look {
      GdkRectangle frame{};
      int steady = 0;
      bool answered = false;
    } look;
    const guint source = g_timeout_add(20,
                  [](gpointer data) -> gboolean {
                    auto *look = static_cast<Look *>(data);
                    GtkWidget *box = ShownMessageBox();
                    if (box == nullptr) return G_SOURCE_CONTINUE;
                    GdkRectangle frame{};
                    gdk_window_get_frame_extents(gtk_widget_get_window(box), &frame);
                    look->steady = frame.x == look->frame.x && frame.y == look->frame.y ? look->steady + 1 : 0;
                    look->frame = frame;
                    if (look->steady < 5) return G_SOURCE_CONTINUE;
                    gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
                    look->answered = true;
                    return G_SOURCE_REMOVE;
                  },
                  &look);
    {
      const BV::Test::DialogDeadline deadline(std::chrono::seconds(10 * Platform::kTimeScale));
      EXPECT_EQ(mApplication->MessageBox(u"Over the main window", u"Placed", 0), 1);
    }
    if (!look.answered) g_source_remove(source);
    const Platform::RectI owner = main.GetFrameRect();
    // Centred within what window frames add.
    EXPECT_NEAR(look.frame.x + look.frame.width / 2, owner.x + owner.width / 2, 16);
    EXPECT_NEAR(look.frame.y + look.frame.height / 2, owner.y + owner.height / 2, 32);
  });
}

// A main window opens first with the skin's client size, and closed and opened again comes back
// with the frame it had, also in a window manager's frame, which is not known before the window is
// shown: the stored frame does not become its client area, so that it does not grow by the frame
// at every start.
TEST_P(ApplicationWindowsOnDesktops, AReopenedMainWindowKeepsItsFrame) {
  LoadSkin(true);
  Platform::Window *window = ShowMainWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetClientRect().width, 400);
  EXPECT_EQ(window->GetClientRect().height, 300);
  const Platform::WindowPoint at{300, 200};
  window->SetClientRectOnScreen({at.x, at.y, 500, 400});
  EXPECT_TRUE(XTestInput::PumpUntil(
      [&] { return window->ClientToScreen({0, 0}) == at && window->GetClientRect().width == 500; }));
  XTestInput::PumpPending();
  const Platform::RectI closed = window->GetFrameRect();
  mApplication->GetMainWindow()->EndModal(0);
  XTestInput::PumpPending();
  mApplication.Reset();

  LoadSkin(true);
  window = ShowMainWindow();
  ASSERT_NE(window, nullptr);
  auto opened = [&] { return window->GetFrameRect(); };
  XTestInput::PumpUntil([&] { return opened().width == closed.width && opened().height == closed.height; });
  EXPECT_EQ(opened().x, closed.x);
  EXPECT_EQ(opened().y, closed.y);
  EXPECT_EQ(opened().width, closed.width);
  EXPECT_EQ(opened().height, closed.height);
  EXPECT_EQ(window->GetClientRect().width, 500);
  EXPECT_EQ(window->GetClientRect().height, 400);
}

// What the main window opens as for each stored placement: a window closed minimised opens
// restored, a damaged record opens at the skin's place and is replaced by a good one when the
// window closes, and no window opens smaller than its control's minimum size.
TEST_P(ApplicationWindowsOnDesktops, StoredPlacementsOpenAsAUserExpects) {
  auto record = [](int showCommand, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Platform::WindowPlacement placement;
    placement.showCommand = showCommand;
    auto bytes = placement.ToBytes();
    const int32_t frame[] = {left, top, right, bottom};
    for (size_t i = 0; i < 4; ++i)
      for (size_t b = 0; b < 4; ++b) bytes[28 + 4 * i + b] = uint8_t(uint32_t(frame[i]) >> (8 * b));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  };
  struct Case {
    const char *name;
    std::vector<uint8_t> stored;  // empty: the whole store is damaged
    Platform::WindowPoint frameOrigin;
    int width, height;  // of the client area
    bool maximized;
  };
  const std::vector<Case> cases = {
      {"closed while minimised", record(Platform::kShowMinimized, 300, 200, 800, 600), {300, 200}, 500, 400, false},
      {"closed while maximised", record(Platform::kShowMaximized, 300, 200, 800, 600), {300, 200}, 500, 400, true},
      {"a damaged store", {}, {50, 40}, 400, 300, false},
      {"sizes that overflow", record(Platform::kShowNormal, INT_MIN, INT_MIN, INT_MAX, INT_MAX), {50, 40}, 400, 300,
       false},
      {"a frame that runs backwards", record(Platform::kShowNormal, 800, 600, 300, 200), {50, 40}, 400, 300, false},
      {"a size below the control's minimum", record(Platform::kShowNormal, 300, 200, 420, 290), {300, 200}, 200, 150,
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LoadSkin(true);
    if (c.stored.empty()) {
      std::filesystem::create_directories(std::filesystem::path(PlacementFile()).parent_path());
      WriteTextFile(PlacementFile(), "not a placement store");
    } else {
      StorePlacement(&c.stored);
    }
    Platform::Window *window = ShowMainWindow();
    ASSERT_NE(window, nullptr);
    if (c.maximized && mManager) {
      EXPECT_TRUE(XTestInput::PumpUntil([&] { return window->IsMaximized(); }));
    } else {
      XTestInput::PumpUntil([&] {
        const Platform::RectI frame = window->GetFrameRect();
        return frame.x == c.frameOrigin.x && frame.y == c.frameOrigin.y;
      });
      EXPECT_EQ(window->GetFrameRect().x, c.frameOrigin.x);
      EXPECT_EQ(window->GetFrameRect().y, c.frameOrigin.y);
      // Within a window manager's frame the client area is the stored frame less the frame,
      // never below the control's minimum.
      if (mManager) {
        EXPECT_GE(window->GetClientRect().width, 200);
        EXPECT_GE(window->GetClientRect().height, 150);
      } else {
        EXPECT_EQ(window->GetClientRect().width, c.width);
        EXPECT_EQ(window->GetClientRect().height, c.height);
      }
    }
    EXPECT_FALSE(window->IsMinimized());
    mApplication->GetMainWindow()->EndModal(0);
    XTestInput::PumpPending();
    // What the window saved reads back as a sound record.
    const Platform::RegistryStore store(
        Platform::DefaultRegistryFolders(NString(mApplication->GetCompanyName()).GetChars()));
    Platform::RegistryValue saved;
    ASSERT_EQ(store.ReadValue(Platform::RegistryRoot::CurrentUser,
                              WindowProfileKey(mApplication->GetCompanyName(), mApplication->GetApplicationName(),
                                               kMainWindowClassName),
                              "WP", saved),
              Platform::RegistryStatus::Ok);
    EXPECT_TRUE(Platform::WindowPlacement::FromBytes(saved.data).has_value());
    if (c.stored.empty()) {
      EXPECT_EQ(ReadTextFile(PlacementFile() + ".damaged"), "not a placement store");
    }
    mApplication.Reset();
  }
}

// A skin "one" and a skin "two", as a skin of each density, whose "mainControl" paints itself in
// one colour and may grow from 200 x 150 up to the skin's maximum size.
struct LimitedSkin {
  int maxWidth, maxHeight;
};
constexpr LimitedSkin kLimitedSkins[] = {{500, 360}, {560, 400}};
constexpr uint32_t kSkinColour = 0x336699;

// The X window of our one mapped top-level window; 0 unless there is exactly one.
::Window OnlyXWindow() {
  GList *toplevels = gtk_window_list_toplevels();
  std::vector<::Window> mapped;
  for (GList *item = toplevels; item != nullptr; item = item->next)
    if (gtk_widget_get_mapped(GTK_WIDGET(item->data)))
      mapped.push_back(gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(item->data))));
  g_list_free(toplevels);
  return mapped.size() == 1 ? mapped.front() : 0;
}

// The window asked to grow past its control's maximum size, by a request of another client and,
// with a window manager, by maximising it: it stays within the limits the window manager was
// given, and every pixel of it is the skin's. The limits follow a change of skin.
TEST_P(ApplicationWindowsOnDesktops, TheMainWindowGrowsNoLargerThanItsControlAndIsPaintedAllOver) {
  std::unique_ptr<XTestInput> input;
  if (const std::string skip = XTestInput::Open(input); !skip.empty()) GTEST_SKIP() << skip;
  std::string skins;
  for (size_t i = 0; i < std::size(kLimitedSkins); ++i)
    skins += "<Skin Name=\"" + std::string(i == 0 ? "one" : "two") +
             "\"><SubControl Class=\"Test.Control\" Name=\"mainControl\" XPositionAbs=\"50\" YPositionAbs=\"40\" "
             "XSizeAbs=\"400\" YSizeAbs=\"300\" XMinSizeAbs=\"200\" YMinSizeAbs=\"150\" XMaxSizeAbs=\"" +
             std::to_string(kLimitedSkins[i].maxWidth) + "\" YMaxSizeAbs=\"" + std::to_string(kLimitedSkins[i].maxHeight) +
             "\"><Skin Name=\"mainControl\" LookList=\"solid\"/></SubControl></Skin>";
  WriteTextFile(mFolder / "Skins.xml",
                "<Root><Application Name=\"PresetEditor\"><Colorizers><Colorizer Name=\"blue\" ColorType=\"SolidFill\" "
                "Color=\"FF336699\"/></Colorizers><Parts><Part Name=\"fill\" Width=\"1\" Height=\"1\" "
                "ResizeType=\"Stretch\" ColorizerName=\"blue\"/></Parts><Looks><Look Name=\"solid\"><ClientPart "
                "Name=\"fill\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" OffsetBottom=\"0\"/></Look></Looks>"
                "<LookLists><LookList Name=\"solid\" NumLooks=\"1\"><Look Name=\"solid\" Index=\"0\"/></LookList>"
                "</LookLists><Skins>" + skins + "</Skins></Application></Root>");
  ASSERT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
  mApplication = WindowApp::Create(mFactory);
  ASSERT_EQ(mApplication->SetSkin(0), S_OK);
  Platform::Window *main = ShowMainWindow();
  ASSERT_NE(main, nullptr);
  const ::Window xid = OnlyXWindow();
  ASSERT_NE(xid, 0u);
  Display *display = gdk_x11_get_default_xdisplay();

  // Where the window is once it has kept its size for a while.
  const auto settle = [&] {
    Platform::RectI last{};
    int steady = 0;
    XTestInput::PumpUntil([&] {
      const Platform::RectI now = main->GetFrameRect();
      steady = now.width == last.width && now.height == last.height ? steady + 1 : 0;
      last = now;
      return steady >= 30;
    });
    XTestInput::PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  };
  for (int32_t skin = 0; skin < int32_t(std::size(kLimitedSkins)); ++skin) {
    const LimitedSkin &limits = kLimitedSkins[skin];
    SCOPED_TRACE("skin " + std::to_string(skin));
    ASSERT_EQ(mApplication->SetSkin(skin), S_OK);
    XTestInput::PumpPending();
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(display, xid, &hints, &supplied));
    EXPECT_TRUE((hints.flags & PMaxSize) && (hints.flags & PMinSize)) << "the window manager is told the limits";
    EXPECT_EQ(hints.max_width, limits.maxWidth);
    EXPECT_EQ(hints.max_height, limits.maxHeight);
    EXPECT_EQ(hints.min_width, 200);
    EXPECT_EQ(hints.min_height, 150);

    const std::function<void()> requests[] = {
        [&] {
          const Platform::RectI frame = main->GetFrameRect();
          XMoveResizeWindow(display, xid, frame.x, frame.y, 900, 700);
          XSync(display, False);
        },
        [&] { main->Show(Platform::kShowMaximized); },
    };
    const char *names[] = {"a resize request of another client", "maximised"};
    for (size_t r = 0; r < std::size(requests); ++r) {
      SCOPED_TRACE(names[r]);
      if (r == 1 && !mManager) continue;  // only a window manager maximises
      requests[r]();
      settle();
      const Platform::RectI client = main->GetClientRect();
      const Platform::WindowPoint origin = main->ClientToScreen({0, 0});
      EXPECT_LE(client.width, limits.maxWidth);
      EXPECT_LE(client.height, limits.maxHeight);
      const std::vector<uint32_t> pixels = input->Capture(origin.x, origin.y, client.width, client.height);
      ASSERT_EQ(pixels.size(), size_t(client.width) * size_t(client.height));
      const auto foreign = std::find_if(pixels.begin(), pixels.end(), [](uint32_t p) { return p != kSkinColour; });
      EXPECT_EQ(foreign, pixels.end()) << "a pixel not the skin's at " << (foreign - pixels.begin()) % client.width
                                       << "," << (foreign - pixels.begin()) / client.width << " of "
                                       << client.width << " x " << client.height;
      main->Show(Platform::kShowNormal);
      settle();
    }
  }
}

}  // namespace BV::Test
