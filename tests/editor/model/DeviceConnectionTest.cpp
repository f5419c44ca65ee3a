/*
 * Drives the engine's device connection, remote search, value requests and worker thread against a
 * scripted communication object, with short waits and a clock set by hand. A test scripts
 * mCommunication, calls Start to create and initialize the engine, then compares return codes,
 * worker state and recorded notifications. Notifications sit in queues until drained, so States
 * and DeviceCounts drain before they read. The worker has its own thread, so what it produces is
 * polled for with WaitFor instead of being checked at once.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/model/EngineFakes.h"
#include "editor/model/RootModuleEngine.h"

namespace {

using EngineTest::DrainQueues;
using EngineTest::FakeCommunication;
using EngineTest::Recorder;
using EngineTest::WaitFor;
using State = LRootModuleEngine::DeviceConnectionState;

class DeviceConnectionFixture : public testing::Test {
protected:
  // Draining before the recorders subscribe keeps notifications left over from an earlier test out
  // of their lists.
  void SetUp() override {
    DrainQueues();
    mStates = Recorder::Create(u"NID_DEVICE_CONNECTION_STATE_CHANGE");
    mDeviceLists = Recorder::Create(u"NID_REMOTE_DEVICE_LIST_CHANGE");
  }
  // The engine goes before the recorders, with a drain in between, so what it posts while shutting
  // down cannot leak into the next test. The check on mEngine lets this run when no engine was
  // started, as in the first round of the discovery test, which calls TearDown and SetUp itself.
  void TearDown() override {
    if (mEngine) {
      EXPECT_EQ(mEngine->ReleaseInternalReferences(), S_OK);
      mEngine.Reset();
    }
    DrainQueues();
    mStates->ReleaseInternalReferences();
    mDeviceLists->ReleaseInternalReferences();
  }

  // The drain at the end delivers start-up notifications to the recorders, where they stay until
  // the first States or DeviceCounts call. Script the fake before calling this, since the engine
  // may use it from then on.
  template <class Engine = EngineTest::PlainEngine>
  void Start(const BV::RCPtr<LDeviceCommunicationBase> &communication) {
    const auto engine = Engine::Create(communication, mTiming.Config());
    engine->Initialize(0);
    mEngine = engine;
    DrainQueues();
  }
  // Reading consumes: a second call returns just the states delivered since the first.
  std::vector<State> States() {
    DrainQueues();
    return mStates->HolderValues<State>();
  }
  std::vector<unsigned int> DeviceCounts() {
    DrainQueues();
    return mDeviceLists->HolderValues<unsigned int>();
  }

  // Declared before the engine so that it is destroyed after it: the config holds callbacks that
  // point back to this object.
  EngineTest::FastTiming mTiming;
  BV::RCPtr<FakeCommunication> mCommunication = FakeCommunication::Create();
  BV::RCPtr<LRootModuleEngine> mEngine;
  BV::RCPtr<Recorder> mStates;
  BV::RCPtr<Recorder> mDeviceLists;
};

// A failed enable is remembered, so the second call gives the same negative code. Disabling still
// answers 0, and neither the failed search nor the failed connect may leave a worker running.
TEST_F(DeviceConnectionFixture, DiscoveryWithoutTheLibraryFailsOnceAndForAll) {
  Start(BV::RCPtr<LDeviceCommunicationBase>());  // the real device communication, no library loaded
  const int32_t first = mEngine->EnableRemoteDiscovery(true);
  EXPECT_LT(first, 0);
  EXPECT_FALSE(mEngine->IsWorkerRunning());
  EXPECT_EQ(mEngine->EnableRemoteDiscovery(true), first);
  EXPECT_EQ(mEngine->EnableRemoteDiscovery(false), 0);
  EXPECT_FALSE(mEngine->IsWorkerRunning());
  EXPECT_LT(mEngine->ConnectDevice(FakeCommunication::Device(0), true), 0);
  EXPECT_EQ(mEngine->GetConnectionState(), LRootModuleEngine::kNotConnected);
  EXPECT_FALSE(mEngine->IsWorkerRunning());
}

// The fake's first search answers -1 by default. The second enable must return that result without
// searching again, which the count of 1 proves.
TEST_F(DeviceConnectionFixture, AFailedFirstSearchIsNotRepeated) {
  Start(mCommunication);
  EXPECT_EQ(mEngine->EnableRemoteDiscovery(true), -1);
  EXPECT_EQ(mEngine->EnableRemoteDiscovery(true), -1);
  EXPECT_EQ(mCommunication->SearchCount(), 1u);
  EXPECT_FALSE(mEngine->IsWorkerRunning());
}

// With discovery never enabled, the read itself triggers the search. The fake then adds Device(0)
// and Device(1), and no worker is started for it.
TEST_F(DeviceConnectionFixture, RemoteDevicesAreSearchedWhileDiscoveryIsOff) {
  mCommunication->mFirstSearchResult = 0;
  mCommunication->mFirstSearchFinds = 2;
  Start(mCommunication);
  BV::Array<BV::Variant> devices;
  EXPECT_EQ(mEngine->GetRemoteDevices(devices), 0);
  ASSERT_EQ(devices.GetCount(), 2u);
  EXPECT_TRUE(devices.ElementAt(1).Equals(FakeCommunication::Device(1)));
  EXPECT_FALSE(mEngine->IsWorkerRunning());
}

TEST_F(DeviceConnectionFixture, ConnectAndDisconnectMoveTheStateAndTheWorker) {
  // An empty queue with a fallback of 0 makes every connect attempt succeed.
  mCommunication->SetConnectResults({}, 0);
  mCommunication->mDevicePresent = true;
  Start(mCommunication);
  EXPECT_FALSE(mEngine->IsWorkerRunning());

  EXPECT_EQ(mEngine->ConnectDevice(FakeCommunication::Device(0), false), 0);
  EXPECT_EQ(mEngine->GetConnectionState(), LRootModuleEngine::kConnected);
  // The fake stores the wait of the latest connection query, so this pins the 500 ms the engine
  // passes.
  EXPECT_EQ(mCommunication->mConnectedQueryWait.load(), 500);
  EXPECT_TRUE(mEngine->IsWorkerRunning());
  BV::Variant device;
  mEngine->GetConnectedDeviceID(device);
  EXPECT_TRUE(device.Equals(FakeCommunication::Device(0)));

  EXPECT_EQ(mEngine->DisconnectDevice(), 0);
  EXPECT_EQ(mEngine->GetConnectionState(), LRootModuleEngine::kNotConnected);
  // The worker may still be finishing its current pass when DisconnectDevice returns, so its end
  // is polled for.
  EXPECT_TRUE(WaitFor([&] { return !mEngine->IsWorkerRunning(); }));
  // A connect that succeeds at the first attempt goes straight to kConnected, with no kConnecting
  // in between.
  EXPECT_EQ(States(), (std::vector<State>{LRootModuleEngine::kConnected, LRootModuleEngine::kNotConnected}));
}

TEST_F(DeviceConnectionFixture, ARetriedConnectIsCompletedByTheWorker) {
  // The first attempt takes the queued -1 and later ones fall back to 0. The caller therefore sees
  // -1, the worker's retry succeeds, and two connect calls are counted.
  mCommunication->SetConnectResults({-1}, 0);
  mCommunication->mDevicePresent = true;
  Start(mCommunication);
  EXPECT_EQ(mEngine->ConnectDevice(FakeCommunication::Device(0), true), -1);
  ASSERT_TRUE(WaitFor([&] { return mEngine->GetConnectionState() == LRootModuleEngine::kConnected; }));
  EXPECT_EQ(mCommunication->ConnectCalls(), 2);
  EXPECT_EQ(States(), (std::vector<State>{LRootModuleEngine::kConnecting, LRootModuleEngine::kConnected}));
}

// The fake reports the device as not present and refuses the connect. Retry was asked for, yet the
// engine must keep no device ID, start no worker and announce no state.
TEST_F(DeviceConnectionFixture, ARetriedConnectToAnAbsentDeviceLeavesNothingPending) {
  Start(mCommunication);
  EXPECT_EQ(mEngine->ConnectDevice(FakeCommunication::Device(0), true), -1);
  BV::Variant device;
  mEngine->GetConnectedDeviceID(device);
  EXPECT_EQ(device.GetType(), BV::kVariantEmpty);
  EXPECT_EQ(mEngine->GetConnectionState(), LRootModuleEngine::kNotConnected);
  EXPECT_FALSE(mEngine->IsWorkerRunning());
  EXPECT_TRUE(States().empty());
}

TEST_F(DeviceConnectionFixture, ALostDeviceIsReconnectedWhenAutoReconnectIsOn) {
  mCommunication->SetConnectResults({}, 0);
  mCommunication->mDevicePresent = true;
  Start(mCommunication);
  mEngine->SetAutoReconnect(true);
  // Hold the reconnect until the lost state has been seen.
  mCommunication->SetConnectResults({0}, -1);
  // This connect uses up the single queued 0. Any attempt after it gets -1, so the worker cannot
  // reconnect before kReconnectPending is checked.
  ASSERT_EQ(mEngine->ConnectDevice(FakeCommunication::Device(0), false), 0);
  mCommunication->mLibraryConnected = false;
  mEngine->UpdateConnectionState();
  EXPECT_EQ(mEngine->GetConnectionState(), LRootModuleEngine::kReconnectPending);
  // From here attempts succeed again, and the worker restores the connection without another call
  // from the test.
  mCommunication->SetConnectResults({}, 0);
  ASSERT_TRUE(WaitFor([&] { return mEngine->GetConnectionState() == LRootModuleEngine::kConnected; }));
  EXPECT_EQ(States(), (std::vector<State>{LRootModuleEngine::kConnected, LRootModuleEngine::kReconnectPending,
                                          LRootModuleEngine::kConnected}));
}

// The interval is 67 and must be exceeded, not just reached: 5067 - 5000 = 67 is refused, 5068 -
// 5000 = 68 is sent. A refused descriptor is still kept, so the second request carries 3, 9 and
// -8. Taken unsigned, -8 is 4294967288 and sorts last.
TEST_F(DeviceConnectionFixture, ValueRequestsAreThrottledAndSortedOnTheInjectedClock) {
  Start<EngineTest::EditorEngine>(mCommunication);
  EXPECT_EQ(mEngine->GetRequestInterval(), 67);
  mTiming.mNow = 5000;
  EXPECT_EQ(mEngine->RequestParamValue(BV::ParamDescriptor(9)), 0);
  mTiming.mNow = 5067;
  EXPECT_EQ(mEngine->RequestParamValue(BV::ParamDescriptor(-8)), S_FALSE);
  mTiming.mNow = 5068;
  EXPECT_EQ(mEngine->RequestParamValue(BV::ParamDescriptor(3)), 0);
  EXPECT_EQ(mEngine->RequestParamValue(BV::ParamDescriptor(3)), S_FALSE);
  // The list keeps each descriptor once, by id taken unsigned.
  EXPECT_EQ(mCommunication->mRequests, (std::vector<std::vector<int32_t>>{{9}, {3, 9, -8}}));
}

// The editor engine accepts a request at this same clock value in the test above, so the refusal
// here comes from the missing connection.
TEST_F(DeviceConnectionFixture, ValueRequestsWaitForAConnection) {
  Start(mCommunication);
  mTiming.mNow = 5000;
  EXPECT_EQ(mEngine->RequestParamValue(BV::ParamDescriptor(9)), S_FALSE);
  EXPECT_TRUE(mCommunication->mRequests.empty());
}

// S_FALSE is 1, which tells a caller that the worker was already running. After a stop, the same
// engine can start a worker again.
TEST_F(DeviceConnectionFixture, StartingARunningWorkerAnswersOneAndStoppingEndsIt) {
  Start(mCommunication);
  EXPECT_EQ(mEngine->StartWorker(), 0);
  EXPECT_TRUE(mEngine->IsWorkerRunning());
  EXPECT_EQ(mEngine->StartWorker(), S_FALSE);
  EXPECT_TRUE(mEngine->StopWorker());
  EXPECT_FALSE(mEngine->IsWorkerRunning());
  EXPECT_EQ(mEngine->StartWorker(), 0);
  EXPECT_TRUE(mEngine->StopWorker());
}

// The first search uses wait 0 and the worker's quick ones the configured 7. After eight quick
// searches comes a full one. If that answers 0, eight quick ones follow again; if it answers 1,
// the next search is full too. The expected lists thus hold 1 + 8 + 1 + 8 + 1 = 19 and 1 + 8 + 3 =
// 12 entries.
TEST_F(DeviceConnectionFixture, DiscoveryRunsQuickSearchesBetweenFullSearches) {
  struct Case {
    int32_t fullResult;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> quick(8, "quick 7");
  std::vector<std::string> everyNinth = {"quick 0"};
  std::vector<std::string> repeatedFull = {"quick 0"};
  everyNinth.insert(everyNinth.end(), quick.begin(), quick.end());
  everyNinth.push_back("full");
  everyNinth.insert(everyNinth.end(), quick.begin(), quick.end());
  everyNinth.push_back("full");
  repeatedFull.insert(repeatedFull.end(), quick.begin(), quick.end());
  repeatedFull.insert(repeatedFull.end(), {"full", "full", "full"});
  for (const Case &c : {Case{0, everyNinth}, Case{1, repeatedFull}}) {
    SCOPED_TRACE(c.fullResult);
    // Each round needs a fresh engine, fake and pair of recorders, so the fixture is rebuilt by
    // hand. The old engine is released before its communication is replaced.
    TearDown();
    SetUp();
    mCommunication = FakeCommunication::Create();
    mCommunication->mFirstSearchResult = 0;
    mCommunication->mFullSearchResult = c.fullResult;
    mCommunication->mFullSearchFinds = 2;
    Start(mCommunication);
    ASSERT_EQ(mEngine->EnableRemoteDiscovery(true), 0);
    ASSERT_TRUE(WaitFor([&] { return mCommunication->SearchCount() >= c.expected.size(); }));
    BV::Array<BV::Variant> devices;
    EXPECT_EQ(mEngine->GetRemoteDevices(devices), 0);
    // The fake counts a search on entry, before it returns. Both expected lists contain a full
    // search ahead of their last entry, so its two devices are in the list by now.
    EXPECT_EQ(devices.GetCount(), 2u);
    EXPECT_EQ(mEngine->EnableRemoteDiscovery(false), 0);
    ASSERT_TRUE(WaitFor([&] { return !mEngine->IsWorkerRunning(); }));
    const auto searches = mCommunication->Searches();
    ASSERT_GE(searches.size(), c.expected.size());
    // The worker goes on searching until it is stopped, so just the leading part of the log is
    // compared.
    EXPECT_EQ(std::vector<std::string>(searches.begin(), searches.begin() + c.expected.size()), c.expected);
    // Only the first full search changed the list; each full search is followed by a pause.
    EXPECT_EQ(DeviceCounts(), std::vector<unsigned int>{2});
    const std::lock_guard guard(mTiming.mLock);
    EXPECT_NE(std::find(mTiming.mSleeps.begin(), mTiming.mSleeps.end(), 9u), mTiming.mSleeps.end());
    // mTiming is shared by both rounds; without clearing, a pause from the first would satisfy the
    // check in the second.
    mTiming.mSleeps.clear();
  }
}

// The first search finds nothing and the next quick one answers 0 with three devices, which the
// engine must take over.
TEST_F(DeviceConnectionFixture, AQuickSearchThatSeesAChangeReplacesTheList) {
  mCommunication->mFirstSearchResult = 0;
  mCommunication->mQuickSearchFinds = 3;
  Start(mCommunication);
  ASSERT_EQ(mEngine->EnableRemoteDiscovery(true), 0);
  ASSERT_TRUE(WaitFor([&] {
    BV::Array<BV::Variant> devices;
    mEngine->GetRemoteDevices(devices);
    return devices.GetCount() == 3;
  }));
  mEngine->EnableRemoteDiscovery(false);
  ASSERT_TRUE(WaitFor([&] { return !mEngine->IsWorkerRunning(); }));
  const auto counts = DeviceCounts();
  ASSERT_FALSE(counts.empty());
  // A later full search in this script finds no devices and may change the list again, so just the
  // first count is fixed.
  EXPECT_EQ(counts[0], 3u);
}

}  // namespace
