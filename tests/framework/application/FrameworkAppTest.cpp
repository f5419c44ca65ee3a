/*
 * Drives the application object from creation through startup, idle passes, exit request and
 * shutdown, with fake window services in place of the platform's. Tests post notifications to the
 * application center or to a root window and then call OnIdle, because posted work stays queued
 * until an idle pass delivers it. Recorder and CallbackClient stand at the receiving end and show
 * what arrived, when and in which order. The center is reached through a process-wide manager and
 * goes with the application, so an application has to exist before its center is used. Calls
 * qualified with LFrameworkApp run the framework's own version of a method, whatever
 * TestApplication does in its place.
 */
#include "framework/application/FrameworkApp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/application/AllocationCount.h"
#include "framework/core/ApplicationServices.h"
#include "framework/core/RCPtr.h"
#include "framework/core/StringTable.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationCenterManager.h"
#include "framework/notification/NotificationClient.h"
#include "framework/window/RootWindow.h"
#include "platform/thread/Clock.h"
#include "support/FakeWindowOSServices.h"
#include "support/RecordingRenderer.h"
#include "support/TestApplication.h"

namespace {

using BV::LNotification;
using BV::LNotificationCenter;
using BV::LNotificationCenterManager;
using BV::NotificationID;
using BV::NotificationNameToID;
using BV::RCPtr;
using BV::Test::TestApplication;

// Whether a notification made after another was dropped reuses it without allocating.
bool NotificationsArePooled() {
  // One-time allocations for this name happen here, before the count is read. With pooling on, the
  // dropped notification is also what the second creation can take up again.
  LNotification::Create(u"NID_TEST_POOL_PROBE").Reset();
  const uint64_t before = BV::Test::AllocationCount();
  LNotification::Create(u"NID_TEST_POOL_PROBE").Reset();
  return BV::Test::AllocationCount() == before;
}

// Records the ids of the notifications delivered to it; optionally posts one more notification
// to the application center while it is called, as a receiver with follow-up work does.
class Recorder : public BV::LNotificationClient {
public:
  // The default null name gives a recorder that only listens.
  static RCPtr<Recorder> Create(const char16_t *repostName = nullptr) {
    return RCPtr<Recorder>(new Recorder(repostName));
  }

  BVRESULT OnNotification(const RCPtr<BV::LNotificationDistributor> &,
                          const RCPtr<LNotification> &notification) override {
    // Noted before anything is posted, so the record shows the order of delivery.
    mReceived.push_back(notification->mID);
    // Post only queues, so the follow-up is not delivered inside this call but waits for a later
    // idle pass.
    if (mRepostName)
      LNotificationCenterManager::GetApplicationCenter()->Post(LNotification::Create(mRepostName));
    return S_OK;
  }

  std::vector<NotificationID> mReceived;

private:
  // Constructor and destructor are private, so a recorder can only live behind the RCPtr that
  // Create returns and ends with its last reference.
  explicit Recorder(const char16_t *repostName) : mRepostName(repostName) {}
  ~Recorder() override = default;

  // Kept as a bare pointer, so the name must outlive the recorder; the tests pass string literals.
  // Null means that nothing is posted.
  const char16_t *mRepostName;
};

// A string table that notes its name when it dies, and whether the application was still the
// process-wide one then.
class RecordingStringTable : public BV::LStringTable {
public:
  RecordingStringTable(const char *name, std::vector<std::string> &released) : mName(name), mReleased(released) {}

protected:
  // Not public, so the table can die only by the release of its last reference, which is the
  // moment the tests want to see.
  ~RecordingStringTable() override {
    // A table released while the application is still registered would leave "framework with
    // application" here instead of "framework", which makes the order of teardown visible in a
    // plain string comparison.
    mReleased.push_back(mName + (BV::GetApplication() ? " with application" : ""));
  }

private:
  const std::string mName;
  // Refers to the test's own list, which must therefore be declared before whatever holds the
  // table.
  std::vector<std::string> &mReleased;
};

// Gives each test a new application, so no queued notification or exit state carries over from the
// test before.
class FrameworkAppTest : public ::testing::Test {
protected:
  RCPtr<TestApplication> mApplication = TestApplication::Create();
  // Declared after mApplication because members are initialized in that order, and it is the
  // creation of the application that makes this center.
  RCPtr<LNotificationCenter> mCenter = LNotificationCenterManager::GetApplicationCenter();
};

TEST(FrameworkAppLifecycleTest, CreatesTheApplicationCenterAndDropsEveryCenterAtTheEnd) {
  RCPtr<TestApplication> application = TestApplication::Create();
  EXPECT_TRUE(LNotificationCenterManager::GetInstance()->FindCenter(u"application"));
  // This is the only reference, so the application is destroyed here and not at the end of the
  // test.
  application.Reset();
  // The manager is asked for again instead of being kept from above, since the one that held the
  // centers has been released.
  EXPECT_FALSE(LNotificationCenterManager::GetInstance()->FindCenter(u"application"))
      << "the centers went with the released manager";
}

TEST(FrameworkAppLifecycleTest, TakesTheApplicationTextsFromItsFactoryAndHoldsTheFrameworkTable) {
  std::vector<std::string> released;
  // The test holds the first reference; the application adds its own when it is created with the
  // table.
  RCPtr<BV::LStringTable> framework(new RecordingStringTable("framework", released));
  const RCPtr<BV::LStringTable> texts = BV::LStringTable::Create();
  texts->SetString(u"TITLE", u"Editor");
  const RCPtr<BV::LControlFactory> factory = TestApplication::CreateTextFactory(texts);
  RCPtr<TestApplication> app = TestApplication::Create(factory, framework);
  EXPECT_EQ(app->GetFrameworkStringTable().Get(), framework.Get());
  EXPECT_EQ(app->GetControlFactory().Get(), factory.Get());
  BV::WString title;
  // Stops the test on a null table, which the next line would dereference.
  ASSERT_TRUE(app->GetApplicationStringTable());
  EXPECT_TRUE(app->GetApplicationStringTable()->GetString(u"TITLE", title));
  EXPECT_EQ(title, u"Editor");

  // From here the application's reference is the only one left, so an empty list proves that it
  // holds the table and not just a pointer to it.
  framework.Reset();
  EXPECT_TRUE(released.empty()) << "the application holds the framework table";
  app.Reset();
  // The plain name, without " with application", also shows that the table is released after the
  // application has stopped being the process-wide one.
  EXPECT_EQ(released, (std::vector<std::string>{"framework"}));
}

TEST(FrameworkAppLifecycleTest, StartupSwitchesNotificationPoolingOnAndDestructionOff) {
  RCPtr<TestApplication> application = TestApplication::Create(BV::LControlFactory::Create(u"Test"));
  // Creation alone leaves pooling off; the switch belongs to RunApplicationStartup. Pooling is a
  // process-wide setting, so a change here is felt by every notification.
  EXPECT_FALSE(NotificationsArePooled());
  EXPECT_EQ(application->RunApplicationStartup(), S_OK);
  EXPECT_TRUE(NotificationsArePooled());
  // Unless destruction switched pooling off, the setting would leak into whichever test runs next
  // in this process.
  application.Reset();
  EXPECT_FALSE(NotificationsArePooled());
}

TEST_F(FrameworkAppTest, IdleDeliversWhatAnotherThreadPostedToTheApplicationCenter) {
  const RCPtr<Recorder> recorder = Recorder::Create();
  recorder->Subscribe(mCenter, u"NID_TEST_FROM_WORKER");
  std::thread worker([] {
    LNotificationCenterManager::GetApplicationCenter()->Post(LNotification::Create(u"NID_TEST_FROM_WORKER"));
  });
  // Joining first makes sure the post has happened, so the empty record below means "queued" and
  // not "not posted yet".
  worker.join();
  EXPECT_TRUE(recorder->mReceived.empty()) << "posted notifications wait for the idle pass";

  // False comes back because the pass delivered the one notification and nothing is left to do.
  EXPECT_FALSE(mApplication->OnIdle(false));
  ASSERT_EQ(recorder->mReceived.size(), 1u);
  EXPECT_EQ(recorder->mReceived[0], NotificationNameToID(u"NID_TEST_FROM_WORKER"));
}

TEST_F(FrameworkAppTest, IdleSendsNidIdleOnlyOnTheFirstPass) {
  const RCPtr<Recorder> recorder = Recorder::Create();
  recorder->Subscribe(mCenter, u"NID_IDLE");
  // The argument tells whether this is the first pass of an idle period. Later passes must stay
  // silent, or a receiver would get NID_IDLE again for each of them.
  mApplication->OnIdle(false);
  EXPECT_TRUE(recorder->mReceived.empty());
  // NID_IDLE arrives within the same call and needs no second pass to be delivered.
  mApplication->OnIdle(true);
  EXPECT_EQ(recorder->mReceived.size(), 1u);
}

TEST_F(FrameworkAppTest, IdleReportsWorkPostedDuringItsPass) {
  // This recorder answers NID_TEST_FIRST by posting NID_TEST_FOLLOW_UP in the middle of the pass.
  const RCPtr<Recorder> recorder = Recorder::Create(u"NID_TEST_FOLLOW_UP");
  recorder->Subscribe(mCenter, u"NID_TEST_FIRST");
  const RCPtr<Recorder> followUp = Recorder::Create();
  followUp->Subscribe(mCenter, u"NID_TEST_FOLLOW_UP");
  mCenter->Post(LNotification::Create(u"NID_TEST_FIRST"));

  // The first pass delivers NID_TEST_FIRST only. The follow-up posted meanwhile stays queued, and
  // the true result asks the caller for another pass; the second pass delivers it and returns
  // false. Taking new posts into the running pass could keep it from ending when receivers go on
  // posting.
  EXPECT_TRUE(mApplication->OnIdle(true));
  EXPECT_TRUE(followUp->mReceived.empty());
  EXPECT_FALSE(mApplication->OnIdle(false));
  EXPECT_EQ(followUp->mReceived.size(), 1u);
}

TEST_F(FrameworkAppTest, ExitRequestFromTheApplicationCenterSetsExitingOnIdle) {
  // The application is itself a notification client, so the request reaches it like any other
  // receiver.
  mApplication->Subscribe(mCenter, u"NID_APP_EXIT_REQ");
  mCenter->Post(LNotification::Create(u"NID_APP_EXIT_REQ"));
  // Posting has only queued the request; the state changes when the idle pass hands it over.
  EXPECT_FALSE(mApplication->IsExiting());
  mApplication->OnIdle(true);
  EXPECT_TRUE(mApplication->IsExiting());
}

TEST_F(FrameworkAppTest, OtherNotificationsDoNotRequestExit) {
  // One name lacks the ending, one differs only in case and one is unrelated, so the match has to
  // be on the exact name. The null distributor shows that the handler does not depend on the
  // sender.
  for (const char16_t *name : {u"NID_APP_EXIT", u"nid_app_exit_req", u"NID_IDLE"})
    mApplication->OnNotification(RCPtr<BV::LNotificationDistributor>(), LNotification::Create(name));
  EXPECT_FALSE(mApplication->IsExiting());
}

TEST_F(FrameworkAppTest, TickCountIsThePlatformsWrappingMillisecondClock) {
  // The tick is read between two readings of the same clock, so it must lie between them. With
  // before at 0xFFFFFFFE, tick at 1 and after at 3 the differences are 3 and 5, while a plain
  // comparison of tick with before would fail.
  const uint32_t before = BV::Platform::MonotonicMilliseconds();
  const uint32_t tick = mApplication->GetTickCount();
  const uint32_t after = BV::Platform::MonotonicMilliseconds();
  // Compared by unsigned differences, which stay right when the count wraps between readings.
  EXPECT_LE(static_cast<uint32_t>(tick - before), static_cast<uint32_t>(after - before));
}

// Calls back for every notification delivered to it.
class CallbackClient : public BV::LNotificationClient {
public:
  static RCPtr<CallbackClient> Create(std::function<void()> callback) {
    return RCPtr<CallbackClient>(new CallbackClient(std::move(callback)));
  }

  // Neither argument is looked at; the name given to Subscribe decides what gets here.
  BVRESULT OnNotification(const RCPtr<BV::LNotificationDistributor> &, const RCPtr<LNotification> &) override {
    mCallback();
    return S_OK;
  }

private:
  explicit CallbackClient(std::function<void()> callback) : mCallback(std::move(callback)) {}
  ~CallbackClient() override = default;

  // May capture locals of a test by reference, so the client must not be called after those locals
  // are gone.
  std::function<void()> mCallback;
};

// An application with registered root windows on fake window services. The services outlive the
// application, which holds the root windows.
class RootWindowRegistryTest : public ::testing::Test {
protected:
  // Registers a new root window; its services are mServices[index].
  RCPtr<BV::LRootWindow> AddWindow(bool active = false) {
    // The services come first because the window is created with a pointer to them.
    mServices.emplace_back();
    mServices.back().mActive = active;
    const RCPtr<BV::LRootWindow> window =
        BV::LRootWindow::Create(BV::Test::RecordingRenderer::Create(), &mServices.back());
    // The registry takes its own reference, so a test may ignore the returned one and the window
    // lives on.
    mApplication->RegisterRootWindow(window);
    return window;
  }

  RCPtr<BV::LRootWindow> Window(uint32_t index) { return mApplication->GetRootWindows().ElementAt(index); }

  // A deque because each window keeps a pointer to its element, and adding at the end of a deque
  // leaves the existing elements where they are; a growing vector would move them. Standing before
  // mApplication, it is destroyed after it.
  std::deque<BV::Test::FakeWindowOSServices> mServices;
  RCPtr<TestApplication> mApplication = TestApplication::Create();
};

TEST_F(RootWindowRegistryTest, ExitRequestEndsTheModalLoopsOfEveryWindowButTheMainOne) {
  struct Case {
    int windows;
    // One list per window in the order of registration, holding the results its modal loop was
    // ended with.
    std::vector<std::vector<int32_t>> endResults;
  };
  // With one window nothing is ended, since that is the main one. With three, the first list stays
  // empty and the other two each hold a single 0.
  for (const Case &c : {Case{1, {{}}}, Case{3, {{}, {0}, {0}}}}) {
    // The old application goes first, because its windows still point into the services that the
    // next line clears.
    mApplication.Reset();
    mServices.clear();
    mApplication = TestApplication::Create();
    for (int i = 0; i < c.windows; ++i)
      AddWindow();
    mApplication->OnNotification(RCPtr<BV::LNotificationDistributor>(), LNotification::Create(u"NID_APP_EXIT_REQ"));
    EXPECT_TRUE(mApplication->IsExiting());
    for (const BV::Test::FakeWindowOSServices &services : mServices)
      EXPECT_TRUE(services.mEndModalResults.empty()) << "modal loops end from the next pump";
    // The request above only marked the application as exiting; this pass is what ends the loops.
    mApplication->OnIdle(false);
    std::vector<std::vector<int32_t>> endResults;
    for (const BV::Test::FakeWindowOSServices &services : mServices)
      endResults.push_back(services.mEndModalResults);
    EXPECT_EQ(endResults, c.endResults) << c.windows << " windows";
    mApplication.Reset();
  }
}

TEST_F(RootWindowRegistryTest, IdlePumpsEveryWindowFromTheLastAndReportsWhatAWindowHasLeft) {
  std::vector<int> pumped;
  std::vector<RCPtr<CallbackClient>> clients;
  for (int i = 0; i < 3; ++i) {
    const RCPtr<BV::LRootWindow> window = AddWindow();
    // A raw pointer, so the callback adds no reference to the window it listens to. The registry
    // holds the window while the pass runs.
    BV::LRootWindow *const queue = window.Get();
    clients.push_back(CallbackClient::Create([&pumped, i, queue] {
      pumped.push_back(i);
      // The first window finds more work in its own queue.
      if (i == 0)
        queue->Post(LNotification::Create(u"NID_TEST_MORE"));
    }));
    clients.back()->Subscribe(RCPtr<BV::LNotificationDistributor>(window), u"NID_TEST_PUMP");
    window->Post(LNotification::Create(u"NID_TEST_PUMP"));
  }
  // Windows are pumped from index 2 down to 0, so the first window comes last and its new post is
  // still queued when the pass ends, which gives true.
  EXPECT_TRUE(mApplication->OnIdle(false)) << "no center has work left, the first window has";
  EXPECT_EQ(pumped, (std::vector<int>{2, 1, 0}));
  // The second pass takes NID_TEST_MORE out of the queue. No client subscribed to that name, so it
  // only has to empty the queue and return false.
  EXPECT_FALSE(mApplication->OnIdle(false));
}

TEST_F(RootWindowRegistryTest, AWindowClosingItselfInItsPumpLeavesTheOthersPumped) {
  const RCPtr<BV::LRootWindow> main = AddWindow();
  RCPtr<BV::LRootWindow> dialog = AddWindow();
  int mainPumped = 0;
  const RCPtr<CallbackClient> mainClient = CallbackClient::Create([&] { ++mainPumped; });
  mainClient->Subscribe(RCPtr<BV::LNotificationDistributor>(main), u"NID_TEST_PUMP");
  // Drops the registry's reference and the test's while the dialog is still delivering, and
  // shortens the window list in the middle of the pass.
  const RCPtr<CallbackClient> closer = CallbackClient::Create([&] {
    mApplication->UnregisterRootWindow(dialog);
    dialog.Reset();
  });
  closer->Subscribe(RCPtr<BV::LNotificationDistributor>(dialog), u"NID_TEST_PUMP");
  dialog->Post(LNotification::Create(u"NID_TEST_PUMP"));
  main->Post(LNotification::Create(u"NID_TEST_PUMP"));

  // The dialog has index 1 and is pumped first. Its removal leaves main at index 0, which must
  // still be reached, and reached once.
  mApplication->OnIdle(true);
  EXPECT_FALSE(dialog);
  EXPECT_EQ(mApplication->GetRootWindows().GetCount(), 1u);
  EXPECT_EQ(mainPumped, 1);
}

TEST_F(RootWindowRegistryTest, TheRegistryKeepsEachWindowOnceAndTheFirstServesMeasurement) {
  EXPECT_FALSE(mApplication->GetMeasurementRenderer());
  const RCPtr<BV::LRootWindow> first = AddWindow();
  const RCPtr<BV::LRootWindow> second = AddWindow();
  // Registering a window again must not add a second entry, which would have it pumped twice in a
  // pass.
  mApplication->RegisterRootWindow(first);
  ASSERT_EQ(mApplication->GetRootWindows().GetCount(), 2u);
  // The renderer is cast to its measurement base because the two pointers are compared as that
  // type.
  EXPECT_EQ(mApplication->LFrameworkApp::GetMeasurementRenderer().Get(),
            static_cast<BV::LMeasurementRenderer *>(first->GetRenderer().Get()));

  mApplication->UnregisterRootWindow(first);
  // Removing a window that is no longer registered changes nothing; the second window stays.
  mApplication->UnregisterRootWindow(first);
  ASSERT_EQ(mApplication->GetRootWindows().GetCount(), 1u);
  // The remaining window moves up to index 0 and so takes over measurement.
  EXPECT_EQ(Window(0), second);
  EXPECT_EQ(mApplication->LFrameworkApp::GetMeasurementRenderer().Get(),
            static_cast<BV::LMeasurementRenderer *>(second->GetRenderer().Get()));
}

TEST_F(RootWindowRegistryTest, PointerAndButtonsComeFromTheLastActiveWindowElseTheSystem) {
  // Keys 1 and 2 are the left and right buttons here; each puts one bit into the result 5.
  mApplication->SetKeyDown(1, true);
  mApplication->SetKeyDown(2, true);
  // A registered window that is not active does not count, so the buttons still come from the key
  // state.
  const RCPtr<BV::LRootWindow> main = AddWindow();
  EXPECT_FALSE(mApplication->GetActiveRootWindow());
  EXPECT_EQ(mApplication->LFrameworkApp::GetMouseButtons(), 5u) << "left and right from the key state";

  const RCPtr<BV::LRootWindow> first = AddWindow(true);
  const RCPtr<BV::LRootWindow> last = AddWindow(true);
  // The third window added is the last active one. Its value 2 differs from the 5 of the key
  // state, so the result tells which source was asked.
  mServices[2].mMouseButtons = 2;
  mServices[2].mCursorPos = {10, 20};
  EXPECT_EQ(mApplication->GetActiveRootWindow(), last);
  EXPECT_EQ(mApplication->LFrameworkApp::GetMouseButtons(), 2u);
  // The window's (10, 20) comes back as (210, 120), so an offset of (200, 100) is added on the
  // way.
  const BV::PointT<int32_t> screen = mApplication->LFrameworkApp::GetCursorPos();
  EXPECT_EQ(screen.x, 210);
  EXPECT_EQ(screen.y, 120);
}

TEST_F(RootWindowRegistryTest, StatusTextsFailWithoutAStatusBar) {
  EXPECT_EQ(mApplication->SetStatusText(u"Loading", true), E_FAIL);
  // Without a window and with an active window that has no status bar, the calls fail alike.
  AddWindow(true);
  EXPECT_EQ(mApplication->SetStatusText(u"Loading", false), E_FAIL);
  EXPECT_EQ(mApplication->RestoreStatusText(true), E_FAIL);
}

// The message loop throws what the test gives it, or returns.
class ThrowingLoopApplication : public TestApplication {
public:
  static RCPtr<ThrowingLoopApplication> Create(const RCPtr<BV::LStringTable> &frameworkStrings,
                                               std::function<void()> loop) {
    return RCPtr<ThrowingLoopApplication>(new ThrowingLoopApplication(frameworkStrings, std::move(loop)));
  }
  // Puts the framework's own Run back in place of the one in TestApplication, since its error
  // handling is what is tested.
  void Run() override { LFrameworkApp::Run(); }
  void OnBeforeRun() override { mSteps.push_back("before run"); }
  void RunMessageLoop() override {
    // Noted before the call, because mLoop may throw and never come back here.
    mSteps.push_back("loop");
    mLoop();
  }

  std::vector<std::string> mSteps;

private:
  ThrowingLoopApplication(const RCPtr<BV::LStringTable> &frameworkStrings, std::function<void()> loop)
      : TestApplication(BV::NString(), RCPtr<BV::LControlFactory>(), frameworkStrings), mLoop(std::move(loop)) {}
  ~ThrowingLoopApplication() override = default;

  std::function<void()> mLoop;
};

TEST(FrameworkAppRunTest, AnythingThrownOutOfTheLoopShowsTheStartupErrorOnceAndRequestsTheExit) {
  const RCPtr<BV::LStringTable> framework = BV::LStringTable::Create();
  framework->SetString(u"STARTUP_ERROR", u"The application encountered problems during startup and will now close.");
  framework->SetString(u"STARTUP_ERROR_CAPTION", u"Error");
  struct Case {
    const char *name;
    std::function<void()> loop;
    // Also tells whether an exit is expected: a box is shown exactly when the loop threw.
    int boxes;
  };
  // The thrown int derives from no exception class, so a handler for std::exception alone would
  // let it escape from Run.
  const Case cases[] = {
      {"returns", [] {}, 0},
      {"standard exception", [] { throw std::runtime_error("broken"); }, 1},
      {"anything else", [] { throw 42; }, 1},
  };
  for (const Case &c : cases) {
    // Declared before the application, so it is still there while the application and its window
    // are being released.
    BV::Test::FakeWindowOSServices services;
    const RCPtr<ThrowingLoopApplication> application = ThrowingLoopApplication::Create(framework, c.loop);
    application->RegisterRootWindow(BV::LRootWindow::Create(BV::Test::RecordingRenderer::Create(), &services));
    // Without this subscription the exit request would be posted and never reach the application.
    application->Subscribe(LNotificationCenterManager::GetApplicationCenter(), u"NID_APP_EXIT_REQ");

    // Returns normally in all three cases; an exception that got out would fail the test.
    application->Run();
    EXPECT_EQ(services.mRedraws, 1) << c.name << ": the main window is painted before the loop";
    EXPECT_EQ(application->mSteps, (std::vector<std::string>{"before run", "loop"})) << c.name;
    EXPECT_EQ(application->GetMessageBoxCount(), c.boxes) << c.name;
    EXPECT_EQ(application->IsExiting(), c.boxes == 1) << c.name << ": delivered by the last idle pass";
    if (c.boxes == 1) {
      EXPECT_EQ(application->GetLastMessageStyle(), 0x10u);
      EXPECT_EQ(application->GetLastMessageCaption(), u"Error");
      EXPECT_EQ(application->GetLastMessageText(),
                u"The application encountered problems during startup and will now close.");
    }
    application->UnregisterRootWindow(application->GetRootWindows().ElementAt(0));
  }
}

TEST(FrameworkAppLifecycleTest, ShutdownDropsTheFactoryAndShortcutsAndMayBeRepeated) {
  const RCPtr<TestApplication> application = TestApplication::Create(BV::LControlFactory::Create(u"Test"));
  // Checked first, so that the null result after Shutdown means something.
  ASSERT_TRUE(application->GetGlobalHotKeyManager());
  EXPECT_EQ(application->LFrameworkApp::Shutdown(), S_OK);
  EXPECT_FALSE(application->GetControlFactory());
  EXPECT_FALSE(application->GetGlobalHotKeyManager());
  // The second call finds the factory and the shortcuts already gone and must still succeed.
  EXPECT_EQ(application->LFrameworkApp::Shutdown(), S_OK);
}

}  // namespace
