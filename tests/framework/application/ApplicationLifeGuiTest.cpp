// The application's life on the desktop, with a driver of the process, a real main window on the
// test display and real input: what happens when a handler throws.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/application/ApplicationBase.h"
#include "framework/application/WinApp.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/core/StringTable.h"
#include "platform/midi/MidiWaits.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/ModalDialogs.h"
#include "support/FakeLogind.h"
#include "support/TestFolders.h"
#include "support/XTestInput.h"

// Xlib last: its macros would change the names above.
#include <X11/keysym.h>

namespace BV::Test {
namespace {

using namespace std::chrono_literals;

// Where the test controls throw.
enum class Throw { Nowhere, Click, Key, Paint, ClickInModalDialog };
Throw sThrow = Throw::Nowhere;

// A control of the class "Test.Thrower" that throws where the test says. With
// Throw::ClickInModalDialog a click on the main control opens "dialog" as a modal window, and a
// click there throws. The bounds of the areas it was drawn into are kept.
class ThrowerControl : public LControl {
public:
  ThrowerControl(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

  static std::vector<EdgeRect> &Drawn() {
    static std::vector<EdgeRect> drawn;
    return drawn;
  }
  BVRESULT Render(const RCPtr<LRenderer> &renderer, const LRegion &updateRegion, RCPtrArray<LControl> &deferred,
                  uint8_t pass) override {
    EdgeRect bounds;
    if (updateRegion.GetBounds(bounds)) Drawn().push_back(bounds);
    return LControl::Render(renderer, updateRegion, deferred, pass);
  }

  // It has no looks, which would let the pointer through.
  bool IsTransparentAt(const PointT<int32_t> &) override { return false; }
  void OnLeftButtonDown(const RCPtr<LMouseButtonParam> &) override {
    const bool dialog = GetName() == u"dialog";
    if (sThrow == Throw::Click || (sThrow == Throw::ClickInModalDialog && dialog))
      throw std::runtime_error("thrown by a click");
    if (sThrow == Throw::ClickInModalDialog && !dialog)
      GetApplication()->RunModal(GetApplication()->CreateControl(u"dialog"), true);
  }
  BVRESULT OnKey(const RCPtr<LKeyParam> &) override {
    if (sThrow == Throw::Key) throw std::runtime_error("thrown by a key");
    return 0;
  }
  BVRESULT OnDrawContent(const RCPtr<LRenderer> &renderer) override {
    if (sThrow == Throw::Paint) throw std::runtime_error("thrown by a paint");
    return LControl::OnDrawContent(renderer);
  }
};

// The application layer with its message boxes and power events recorded, and a hook into its
// idle passes.
class LifeApp : public LApplicationBase<LifeApp> {
public:
  static RCPtr<LifeApp> Create(const RCPtr<LControlFactory> &factory, const RCPtr<LStringTable> &strings) {
    return RCPtr<LifeApp>(new LifeApp(factory, strings, u"test"));
  }
  WString GetSettingsVersion() override { return u"1_0_0"; }
  WString GetMainControlName() override { return u"mainControl"; }
  int32_t GetRendererType() override { return 1; }
  bool CanExit() override { return true; }
  int32_t MessageBox(const WString &text, const WString &caption, uint32_t style) override {
    boxes.push_back(Narrow(caption) + "|" + Narrow(text) + "|" + std::to_string(style));
    return 1;
  }
  int32_t OnSystemEvent(int32_t event, intptr_t) override {
    systemEvents.push_back(event);
    return 1;
  }
  bool OnIdle(bool first) override {
    const bool more = LApplicationBase::OnIdle(first);
    if (onIdle) onIdle();
    return more;
  }

  std::function<void()> onIdle;
  std::vector<std::string> boxes;
  std::vector<int32_t> systemEvents;

private:
  using LApplicationBase::LApplicationBase;
  static std::string Narrow(const WString &text) { return NString(text).GetChars(); }
};

// The process's driver as the program has it: idle passes of the application, at most three an
// idle period, none once it is exiting.
class Driver : public LWinApp {
public:
  Driver() = default;
  ~Driver() override = default;
  bool OnIdle(int32_t count) override {
    IApplicationServices *application = GetApplication();
    if (!application || application->IsExiting()) return false;
    return application->OnIdle(count == 0) && count < 2;
  }
};

class ApplicationLife : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string skip = XTestInput::Open(mInput);
    if (!skip.empty()) GTEST_SKIP() << skip;
    mFactory->RegisterControlCreateFunction(u"Test.Thrower", NewControl<ThrowerControl>);
    WriteTextFile(mFolder / "Skins.xml",
                  "<Root><Application Name=\"PresetEditor\"><Skins><Skin Name=\"one\">"
                  "<SubControl Class=\"Test.Thrower\" Name=\"mainControl\" XPositionAbs=\"40\" YPositionAbs=\"30\" "
                  "XSizeAbs=\"300\" YSizeAbs=\"200\"/>"
                  "<SubControl Class=\"Test.Thrower\" Name=\"dialog\" XPositionAbs=\"20\" YPositionAbs=\"20\" "
                  "XSizeAbs=\"160\" YSizeAbs=\"100\"/></Skin></Skins></Application></Root>");
    ASSERT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
  }

  // A new application with its main window shown.
  void Start() {
    const RCPtr<LStringTable> strings = LStringTable::Create();
    strings->SetString(u"STARTUP_ERROR", u"The application encountered problems during startup and will now close.");
    strings->SetString(u"STARTUP_ERROR_CAPTION", u"Error");
    mApplication = LifeApp::Create(mFactory, strings);
    ASSERT_EQ(mApplication->RunApplicationStartup(), S_OK);
    ASSERT_EQ(mApplication->CreateMainWindow(1), S_OK);
    ASSERT_EQ(mApplication->GetRootWindows().ElementAt(0)->SetRootControlByName(u"mainControl"), S_OK);
    mApplication->GetMainWindow()->ShowWindow(Platform::kShowShow);
  }
  // Runs the application until its message loop ends, calling `step` at every idle pass; after
  // 10 seconds the loop is asked to quit. Whether the loop ended in time.
  bool Run(const std::function<void()> &step) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    bool timedOut = false;
    mApplication->onIdle = [&] {
      if (std::chrono::steady_clock::now() > deadline && !timedOut) {
        timedOut = true;
        Platform::MessageLoop::PostQuit();
      }
      step();
    };
    mApplication->Run();
    mApplication->onIdle = nullptr;
    return !timedOut;
  }
  // Runs what the exit request posted, the main window's close; then lets the application go.
  // Whether the main window was closed.
  bool Finish() {
    // A quit waits for the closes posted before it.
    Platform::MessageLoop::PostQuit();
    Platform::MessageLoop([](int) { return false; }).Run();
    const bool closed = mApplication->GetMainWindow() == nullptr;
    if (OSWindow *window = mApplication->GetMainWindow()) window->EndModal(0);
    mApplication->Shutdown();
    mApplication.Reset();
    return closed;
  }

  // Lets the application go without its exit request.
  void End() {
    mDriver.StopWatchingSystemEvents();
    if (OSWindow *window = mApplication->GetMainWindow()) window->EndModal(0);
    mApplication->Shutdown();
    mApplication.Reset();
  }

  Platform::Window *MainWindow() const { return mApplication->GetMainWindow()->GetHWND(); }
  // The window of the last registered root window; null when it has none.
  Platform::Window *LastWindow() const {
    const RCPtrArray<LRootWindow> &windows = mApplication->GetRootWindows();
    IWindowOSServices *services = windows.ElementAt(windows.GetCount() - 1)->GetOSServices();
    return services ? services->GetHWND() : nullptr;
  }
  // Clicks the middle of a window's client area.
  void ClickInto(const Platform::Window &window) {
    const Platform::RectI client = window.GetClientRect();
    const Platform::WindowPoint point = window.ClientToScreen({client.width / 2, client.height / 2});
    mInput->MoveTo(point.x, point.y);
    mInput->Click(1);
  }

  std::unique_ptr<XTestInput> mInput;
  TemporaryFolder mFolder;
  ScopedVariable mConfig{"XDG_CONFIG_HOME", mFolder.Path().c_str()};
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"Ferros Rev2 Editor");
  RCPtr<LifeApp> mApplication;
  Driver mDriver;
};

// An exception out of a handler of the window's input or painting is not lost at GTK's C code:
// it leaves the message loop, shows the start-up error box once and requests the exit, which
// closes the main window. A modal window it passes through goes, its owner enabled again.
TEST_F(ApplicationLife, AnExceptionInAHandlerShowsTheErrorBoxAndRequestsTheExit) {
  struct Case {
    const char *name;
    Throw where;
  };
  for (const Case &c : {Case{"click", Throw::Click}, Case{"key", Throw::Key}, Case{"paint", Throw::Paint},
                        Case{"click in a modal dialog", Throw::ClickInModalDialog}}) {
    SCOPED_TRACE(c.name);
    Start();
    if (HasFatalFailure()) return;
    ThrowerControl::Drawn().clear();
    bool acted = false;
    bool actedInDialog = false;
    const bool ended = Run([&] {
      Platform::Window *main = MainWindow();
      // Input goes to the window once it is on the screen: it has been drawn.
      if (ThrowerControl::Drawn().empty()) return;
      if (c.where == Throw::Key && !main->HasFocus()) {
        main->SetFocus();
        return;
      }
      if (!acted) {
        acted = true;
        sThrow = c.where;
        if (c.where == Throw::Key) {
          mApplication->GetRootWindows().ElementAt(0)->SetFocusControl(
              mApplication->GetRootWindows().ElementAt(0)->GetRootControl());
          mInput->Tap(XK_x);
        } else if (c.where == Throw::Paint) {
          main->Invalidate();
        } else {
          ClickInto(*main);
        }
      } else if (c.where == Throw::ClickInModalDialog && !actedInDialog &&
                 mApplication->GetRootWindows().GetCount() == 2 &&
                 ThrowerControl::Drawn().back() == EdgeRect{0, 0, 160, 100}) {
        // The dialog is on the screen: it has been drawn whole.
        actedInDialog = true;
        ClickInto(*LastWindow());
      }
    });
    sThrow = Throw::Nowhere;
    EXPECT_TRUE(ended) << "the message loop went on";
    EXPECT_EQ(mApplication->boxes,
              std::vector<std::string>{"Error|The application encountered problems during startup and will now close.|16"});
    EXPECT_TRUE(mApplication->IsExiting()) << "no exit request";
    EXPECT_EQ(mApplication->GetRootWindows().GetCount(), 1u) << "a window besides the main window stayed";
    EXPECT_TRUE(MainWindow()->IsEnabled());
    EXPECT_TRUE(Finish()) << "the main window stayed";
  }
}

// The computer's sleep and wake, announced by logind on the system bus, reach the application as
// its power events, the suspend and then the automatic resume, and the main window is drawn whole
// after each.
TEST_F(ApplicationLife, SleepAndWakeReachTheApplicationAndTheWindowIsDrawnWhole) {
  FakeLogind logind;
  if (!logind.IsReady()) GTEST_SKIP() << logind.Error();
  Start();
  ASSERT_FALSE(HasFatalFailure());
  mDriver.WatchSystemEvents();
  ASSERT_TRUE(XTestInput::PumpUntil([&] { return logind.HasListener(); }, 10s)) << "the application does not listen";
  // Its connection's requests are taken in order: the last ones are through as well.
  XTestInput::PumpUntil([] { return false; }, 200ms);
  const Platform::RectI client = MainWindow()->GetClientRect();
  const EdgeRect whole{0, 0, client.width, client.height};
  for (const bool sleeping : {true, false}) {
    SCOPED_TRACE(sleeping ? "sleep" : "wake");
    XTestInput::PumpUntil([] { return false; }, 100ms);
    ThrowerControl::Drawn().clear();
    ASSERT_TRUE(logind.PrepareForSleep(sleeping));
    EXPECT_TRUE(XTestInput::PumpUntil([&] {
      const std::vector<EdgeRect> &drawn = ThrowerControl::Drawn();
      return std::find(drawn.begin(), drawn.end(), whole) != drawn.end();
    })) << "the window was not drawn whole";
  }
  EXPECT_EQ(mApplication->systemEvents, (std::vector<int32_t>{4, 18}));
  End();
}

// Without a system bus the application hears no power event and runs on as ever; a signal that
// asks it to end then ends it through its exit request, without an error.
TEST_F(ApplicationLife, WithoutASystemBusItRunsAndASignalEndsItThroughItsExitRequest) {
  const ScopedVariable noBus("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + (mFolder / "no-bus")).c_str());
  Start();
  ASSERT_FALSE(HasFatalFailure());
  mDriver.WatchSystemEvents();
  int passes = 0;
  const bool ended = Run([&] {
    if (++passes == 20) std::raise(SIGTERM);
  });
  EXPECT_TRUE(ended) << "the signal did not end the loop";
  EXPECT_TRUE(mApplication->boxes.empty());
  EXPECT_TRUE(mApplication->systemEvents.empty());
  EXPECT_TRUE(mApplication->IsExiting());
  mDriver.StopWatchingSystemEvents();
  EXPECT_TRUE(Finish()) << "the main window stayed";
}

// Once the application has taken its exit request, its end has begun: a termination signal then
// changes nothing, while the system events are watched and after: no dialog is cancelled, no wait
// on MIDI given up, and none ends the process.
TEST_F(ApplicationLife, AfterItsExitRequestASignalChangesNothing) {
  Start();
  ASSERT_FALSE(HasFatalFailure());
  mDriver.WatchSystemEvents();
  int passes = 0;
  const bool ended = Run([&] {
    if (++passes == 20)
      LNotificationCenterManager::GetApplicationCenter()->Post(LNotification::Create(u"NID_APP_EXIT_REQ"));
  });
  ASSERT_TRUE(ended) << "the exit request did not end the loop";
  const auto signalAll = [] {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
      struct sigaction action{};
      sigaction(signal, nullptr, &action);
      ASSERT_NE(action.sa_handler, SIG_DFL) << strsignal(signal) << " would end the process";
      std::raise(signal);
      XTestInput::PumpUntil([] { return false; }, 200ms);
    }
  };
  signalAll();
  mDriver.StopWatchingSystemEvents();
  signalAll();
  EXPECT_FALSE(Platform::ModalDialogs::AreAllCancelled());
  EXPECT_FALSE(Platform::MidiWaits::AreGivenUp());
  EXPECT_TRUE(Finish()) << "the main window stayed";
}

}  // namespace
}  // namespace BV::Test
