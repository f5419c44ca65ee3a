// The editor's start-up while JACK does not answer: libjack holds every client open of the
// program back, as it does while a killed program holds its per-user lock. The program runs in
// this process on the test display, beside a simulated keyboard on the tests' JACK server.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <jack/jack.h>

#include "editor/app/Application.h"
#include "editor/views/DeviceView.h"
#include "framework/application/WinApp.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/controls/TabControl.h"
#include "framework/window/OSWindow.h"
#include "framework/window/RootWindow.h"
#include "platform/midi/JackClientOpener.h"
#include "support/EngineBytes.h"
#include "support/SimulatedKeyboard.h"
#include "support/TestFolders.h"
#include "support/XTestInput.h"

namespace BV::Test {
namespace {

using namespace std::chrono_literals;

// Holds back every JACK client open asked for on another thread until released, then opens the
// client with libjack; an open asked for on the test's own thread, which is the program's UI
// thread, is noted and refused at once. Released when it goes, so that no thread stays held.
class HeldJackOpens {
public:
  HeldJackOpens() : mState(std::make_shared<State>()) {
    Platform::SetJackClientOpener([state = mState](const char *name) { return state->Open(name); });
  }
  ~HeldJackOpens() {
    Release();
    Platform::SetJackClientOpener(nullptr);
  }
  HeldJackOpens(const HeldJackOpens &) = delete;
  HeldJackOpens &operator=(const HeldJackOpens &) = delete;

  void Release() {
    std::lock_guard lock(mState->mutex);
    mState->released = true;
    mState->changed.notify_all();
  }
  int Held() const {
    std::lock_guard lock(mState->mutex);
    return mState->held;
  }
  int OnUiThread() const {
    std::lock_guard lock(mState->mutex);
    return mState->onUiThread;
  }

private:
  struct State {
    jack_client_t *Open(const char *name) {
      std::unique_lock lock(mutex);
      if (std::this_thread::get_id() == uiThread) {
        ++onUiThread;
        return nullptr;
      }
      ++held;
      // Far longer than any wait of the program; it only keeps a broken program from holding the
      // test for ever.
      if (!changed.wait_for(lock, 60s, [&] { return released; }))
        return nullptr;
      lock.unlock();
      jack_status_t status;
      return jack_client_open(name, JackNoStartServer, &status);
    }

    mutable std::mutex mutex;
    std::condition_variable changed;
    const std::thread::id uiThread = std::this_thread::get_id();
    bool released = false;
    int held = 0;
    int onUiThread = 0;
  };

  std::shared_ptr<State> mState;
};

class HeldJackAtStartup : public ::testing::Test {
protected:
  void SetUp() override {
    FERROS_SKIP_WITHOUT_JACK();
    if (const std::string skip = XTestInput::Open(mInput); !skip.empty()) GTEST_SKIP() << skip;
  }
  void TearDown() override {
    if (!mApplication) return;
    if (OSWindow *window = mApplication->GetMainWindow()) window->EndModal(0);
    XTestInput::PumpPending();
    mApplication->Shutdown();
  }

  // Handles the window system's events and the program's idle passes until the condition holds.
  bool Pump(const std::function<bool()> &condition, std::chrono::milliseconds timeout) {
    return XTestInput::PumpUntil(
        [&] {
          mApplication->OnIdle(true);
          return condition();
        },
        timeout);
  }
  // The control of that name below `parent`; null when there is none.
  static RCPtr<LControl> Find(const RCPtr<LControl> &parent, const char16_t *name) {
    RCPtrArray<LControl> all;
    parent->CollectDescendants(all);
    for (uint32_t i = 0; i < all.GetCount(); ++i)
      if (all.ElementAt(i)->GetName() == name) return all.ElementAt(i);
    return RCPtr<LControl>();
  }
  void Click(const RCPtr<LControl> &control) {
    const PointT<int32_t> origin = control->GetRootWindow()->GetClientOriginOnScreen();
    const PointT<double> inRoot = control->GetOriginInRoot();
    mInput->MoveTo(origin.x + int32_t(inRoot.x + control->GetBounds().width / 2),
                   origin.y + int32_t(inRoot.y + control->GetBounds().height / 2));
    mInput->Click(1);
  }

  std::unique_ptr<XTestInput> mInput;
  TemporaryFolder mFolder;
  ScopedVariable mConfigHome{"XDG_CONFIG_HOME", mFolder.Path().c_str()};
  RCPtr<LApplication> mApplication;
};

// The program starts without waiting for JACK on its UI thread, its window answers a click within
// a second, and Get finds no keyboard; once JACK answers, the keyboard comes and Get brings its
// setting.
TEST_F(HeldJackAtStartup, TheWindowAnswersAtOnceAndTheKeyboardComesWhenJackAnswers) {
  SimulatedKeyboard keyboard(KeyboardModel::S);
  ASSERT_TRUE(keyboard.Plug()) << "the keyboard cannot join the JACK server";
  SimulatedKeyboard::Parameters setting;
  for (size_t i = 0; i < setting.size(); ++i) setting[i] = uint8_t((i * 3 + 1) & 0x7F);
  keyboard.SetParameters(setting);
  HeldJackOpens held;

  const RCPtr<LControlFactory> factory = LControlFactory::Create(u"Ferros Rev2 Editor");
  ASSERT_EQ(factory->LoadResources(kEmbeddedResourceFolder, 0x0409), S_OK);
  mApplication = LApplication::Create(factory, factory->GetFrameworkStringTable(), u"ferros-editor");
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(mApplication->RunApplicationStartup(), S_OK);
  // The start-up waits for JACK's answer once, for a bounded time far below the hold.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 15s) << "the start-up waited for JACK";
  EXPECT_EQ(held.OnUiThread(), 0) << "a JACK client was opened on the UI thread";
  EXPECT_GE(held.Held(), 1) << "the program never asked JACK for a client";

  ASSERT_EQ(mApplication->CreateMainWindow(LApplication::kRendererType), S_OK);
  OSWindow *window = mApplication->GetMainWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->GetRootWindow()->SetRootControlByName(u"mainControl"), S_OK);
  window->ShowWindow(Platform::kShowShow);
  window->SetFocus();
  ASSERT_TRUE(Pump([&] { return window->GetHWND()->IsVisible() && window->IsActive(); }, 10s));
  const RCPtr<LControl> main = window->GetRootWindow()->GetRootControl();
  const RCPtr<LDeviceView> view = RCPtr<LDeviceView>::DynamicCast(Find(main, u"viewDevice"));
  ASSERT_TRUE(view && view->GetTabControl());
  const RCPtr<LControl> button = Find(main, u"pads5to8Button");
  ASSERT_TRUE(button);
  ASSERT_NE(view->GetTabControl()->GetSelectedName(), u"pads5to8");
  Click(button);
  EXPECT_TRUE(Pump([&] { return view->GetTabControl()->GetSelectedName() == u"pads5to8"; }, 1s))
      << "the window did not answer a click within a second";

  const RCPtr<LMidiManager> manager = mApplication->GetMidiManager();
  ASSERT_TRUE(manager);
  EXPECT_FALSE(manager->IsConnected());
  EXPECT_EQ(manager->GetPresetFromMidiDevice(0), LMidiManager::kNoPorts);

  held.Release();
  ASSERT_TRUE(Pump([&] { return manager->IsConnected(); }, 30s * Platform::kTimeScale)) << "the keyboard did not come";
  EXPECT_EQ(manager->GetPresetFromMidiDevice(0), 0);
  EXPECT_EQ(EngineBytes(*mApplication->GetEngine()), std::vector<uint8_t>(setting.begin(), setting.end()));
  EXPECT_EQ(held.OnUiThread(), 0) << "a JACK client was opened on the UI thread";
}

}  // namespace
}  // namespace BV::Test
