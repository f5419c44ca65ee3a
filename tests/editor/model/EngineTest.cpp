/*
 * Checks how the engine stores parameter values, reports changes, tracks its connection state and
 * locks. Most tests take an initialized editor engine, write or read values, then drain the queues
 * and compare what the recorders received. A change becomes visible to a recorder only after a
 * drain, and reading a recorder empties it, so the order of writes, drains and reads decides what
 * a check covers. The last tests use callbacks and extra threads to show which calls may overlap.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include "editor/model/ParamLayout.h"
#include "editor/model/RootModuleEngine.h"
#include "editor/model/EngineFakes.h"
#include "editor/model/ModelFakes.h"

namespace {

using EngineTest::DrainQueues;
using EngineTest::Recorder;
using ModelTest::Byte;

constexpr const char16_t *kStateChange = u"NID_PARAM_MODULE_STATE_CHANGE";
constexpr const char16_t *kConnectionState = u"NID_DEVICE_CONNECTION_STATE_CHANGE";

class EngineFixture : public testing::Test {
protected:
  void SetUp() override {
    DrainQueues();
    mChanges = Recorder::Create(kStateChange);
    mStates = Recorder::Create(kConnectionState);
  }
  // The queues are drained while the engines are still alive, so pending notifications reach
  // receivers that still exist. The recorders are released last.
  void TearDown() override {
    DrainQueues();
    for (const auto &engine : mEngines)
      EXPECT_EQ(engine->ReleaseInternalReferences(), S_OK);
    mChanges->ReleaseInternalReferences();
    mStates->ReleaseInternalReferences();
  }

  // Initializes the engine and registers it for release in TearDown. Initializing queues a
  // notification with the defaults, which a test has to drain and drop if it wants to see just its
  // own changes.
  template <class Engine>
  BV::RCPtr<Engine> Keep(const BV::RCPtr<Engine> &engine) {
    engine->Initialize(0);
    mEngines.push_back(BV::RCPtr<LRootModuleEngine>(engine));
    return engine;
  }
  BV::RCPtr<BV::LPresetEditorAppEngine> StartedEditorEngine() {
    const auto engine = Keep(BV::LPresetEditorAppEngine::Create());
    DrainQueues();
    // Drops the start-up list, so the first read in a test starts from nothing.
    mChanges->Take();
    return engine;
  }

  // The pairs delivered since the last call, as (id, first byte).
  std::vector<std::pair<int32_t, int32_t>> DeliveredPairs() {
    DrainQueues();
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (const auto &data : mChanges->Take()) {
      const auto pair = BV::RCPtr<LRootModuleEngine::ChangedValue>::DynamicCast(data);
      EXPECT_TRUE(pair) << "not a single change";
      if (pair)
        pairs.emplace_back(pair->GetKey().mId, pair->GetValue().GetUInt8());
    }
    return pairs;
  }

  BV::RCPtr<Recorder> mChanges;
  BV::RCPtr<Recorder> mStates;
  std::vector<BV::RCPtr<LRootModuleEngine>> mEngines;
};

// The block holds 133 parameters with IDs 0 to 132, and entry i must carry ID i and the default of
// the module that owns it. The engine is connected from the start without announcing it and
// without a worker.
TEST_F(EngineFixture, StartUpAnnouncesAllDefaultsInOneListAndIsConnected) {
  const auto engine = Keep(BV::LPresetEditorAppEngine::Create());
  DrainQueues();
  const auto received = mChanges->Take();
  ASSERT_EQ(received.size(), 1u);
  const auto list = BV::RCPtr<LRootModuleEngine::ChangedValues>::DynamicCast(received[0]);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->GetListCount(), 133u);
  const BV::RCPtr<IRootModule> root = engine->GetRootModule();
  for (uint32_t i = 0; i < 133; ++i) {
    BV::Variant value;
    BV::Variant qualifier;
    int32_t id = -1;
    ASSERT_EQ(list->GetEntry(i, value, id, qualifier), 0);
    EXPECT_EQ(id, static_cast<int32_t>(i));
    EXPECT_EQ(qualifier.GetType(), BV::kVariantEmpty);
    EXPECT_TRUE(value.Equals(root->GetModuleByParamID(id)->GetParamValueDefault(id))) << "id " << id;
  }
  EXPECT_EQ(engine->GetFirstParamID(), 0);
  EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::kConnected);
  EXPECT_TRUE(mStates->Take().empty());
  EXPECT_FALSE(engine->IsWorkerRunning());
}

TEST_F(EngineFixture, EachStoredChangeIsOneNotificationAndAnEqualValueNone) {
  const auto engine = StartedEditorEngine();
  BV::Variant before;
  engine->GetParamValue(BV::ParamDescriptor(40), before);
  // Adding one gives a different byte for any start value, as 255 wraps to 0, so the write is sure
  // to be a change.
  const uint8_t next = static_cast<uint8_t>(before.GetUInt8() + 1);

  EXPECT_EQ(engine->SetParamValue(BV::ParamDescriptor(40), Byte(next)), 0);
  DrainQueues();
  const auto received = mChanges->Take();
  ASSERT_EQ(received.size(), 1u);
  const auto pair = BV::RCPtr<LRootModuleEngine::ChangedValue>::DynamicCast(received[0]);
  ASSERT_TRUE(pair);
  EXPECT_EQ(pair->GetKey().mId, 40);
  EXPECT_TRUE(pair->GetValue().Equals(Byte(next)));
  EXPECT_EQ(pair->ToString(), BV::WString(u"40"));

  // Writing the stored value again succeeds but posts nothing.
  EXPECT_EQ(engine->SetParamValue(BV::ParamDescriptor(40), Byte(next)), 0);
  EXPECT_TRUE(DeliveredPairs().empty());
  BV::Variant after;
  EXPECT_EQ(engine->GetParamValue(BV::ParamDescriptor(40), after), 0);
  EXPECT_TRUE(after.Equals(Byte(next)));
}

TEST_F(EngineFixture, ASettingWritesOnlyTheChangedBytesInIdOrder) {
  const auto engine = StartedEditorEngine();
  BV::Array<BV::ParamValue> current;
  // A start index of -1 fills from the beginning, so the array index equals the parameter ID in
  // the loop below.
  engine->GetParamValues(BV::ParamRange{0, 133}, current, -1);
  for (int32_t id : {7, 3, 120}) {
    BV::ParamValue &entry = current.ElementAt(static_cast<uint32_t>(id));
    // Flipping the lowest bit makes the value differ from the stored one whatever that is.
    entry.mValue = Byte(static_cast<uint8_t>(entry.mValue.GetUInt8() ^ 0x01));
  }
  // All 133 values are written but 130 equal what is stored, so three notifications remain. They
  // follow the write order 3, 7, 120, not the order 7, 3, 120 in which the array was edited.
  for (const BV::ParamValue &entry : current)
    engine->SetParamValue(entry, entry.mValue);
  const auto pairs = DeliveredPairs();
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0].first, 3);
  EXPECT_EQ(pairs[1].first, 7);
  EXPECT_EQ(pairs[2].first, 120);
}

// The limit lies between two and three: two changes give two pair notifications, three give one
// list with three entries. No changes give no notification at all.
TEST_F(EngineFixture, ChangesOfOneOrTwoValuesArePairsAndMoreAreOneList) {
  const auto engine = Keep(EngineTest::EditorEngine::Create(BV::RCPtr<LDeviceCommunicationBase>()));
  DrainQueues();
  mChanges->Take();
  struct Case {
    uint32_t count;
    size_t notifications;
    bool list;
  };
  for (const Case &c : {Case{0, 0, false}, Case{1, 1, false}, Case{2, 2, false}, Case{3, 1, true}}) {
    BV::Array<BV::ParamValue> changes;
    for (uint32_t i = 0; i < c.count; ++i)
      changes.AddItem(BV::ParamValue(BV::ParamDescriptor(static_cast<int32_t>(10 + i)), Byte(static_cast<uint8_t>(i))));
    // Called directly, so the size of the batch is under the test's control; a single write could
    // not produce these cases.
    engine->OnParamValuesChanged(changes);
    DrainQueues();
    const auto received = mChanges->Take();
    ASSERT_EQ(received.size(), c.notifications) << c.count << " changes";
    for (size_t n = 0; n < received.size(); ++n) {
      if (c.list) {
        const auto list = BV::RCPtr<LRootModuleEngine::ChangedValues>::DynamicCast(received[n]);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->GetListCount(), c.count);
      } else {
        const auto pair = BV::RCPtr<LRootModuleEngine::ChangedValue>::DynamicCast(received[n]);
        ASSERT_TRUE(pair);
        EXPECT_EQ(pair->GetKey().mId, static_cast<int32_t>(10 + n));
      }
    }
  }
}

TEST_F(EngineFixture, RangeReadsFillTheArrayFromTheStartIndex) {
  const auto engine = StartedEditorEngine();
  struct Case {
    int32_t start;
    uint32_t initial;
    uint32_t expected;
  };
  // The array grows when needed but does not shrink: start 10 on an empty array gives 10 + 133 =
  // 143 entries with the first ten empty, and 200 entries stay 200. A start of -1 counts as 0, so
  // five entries become 133.
  for (const Case &c : {Case{-1, 5, 133}, Case{10, 0, 143}, Case{0, 200, 200}}) {
    BV::Array<BV::ParamValue> values;
    values.SetCount(c.initial);
    ASSERT_EQ(engine->GetParamValues(BV::ParamRange{0, 133}, values, c.start), 0);
    ASSERT_EQ(values.GetCount(), c.expected) << "start " << c.start;
    const uint32_t first = c.start < 0 ? 0 : static_cast<uint32_t>(c.start);
    for (uint32_t i = 0; i < first; ++i)
      EXPECT_EQ(values.ElementAt(i).mValue.GetType(), BV::kVariantEmpty);
    for (uint32_t k = 0; k < 133; ++k) {
      const BV::ParamValue &entry = values.ElementAt(first + k);
      EXPECT_EQ(entry.mId, static_cast<int32_t>(k));
      EXPECT_EQ(entry.mValue.GetType(), BV::kVariantBuffer);
    }
  }
}

// A whole-setting read hands the values that single reads give, in id order; it can be stopped,
// and refuses a range not wholly in the block and an engine not yet initialised.
TEST_F(EngineFixture, VisitsTheValuesOfARangeAsSingleReadsGiveThem) {
  const auto engine = StartedEditorEngine();
  // Gives the first, an inner and the last ID known values: 0, 3 and 66.
  for (int32_t id : {0, 7, 132})
    engine->SetParamValue(BV::ParamDescriptor(id), Byte(static_cast<uint8_t>(id / 2)));
  struct Case {
    BV::ParamRange range;
    size_t stopAfter;
    int32_t result;
    size_t visited;
  };
  // The callback ends the visit by returning false, so a stop after 8 hands over eight values and
  // gives 1, while 200 lies beyond any range here. The range {130, 4} would end at ID 133, one
  // past the last, and is refused before any value is handed over, as are a negative start and a
  // negative count.
  for (const Case &c : {Case{{0, 133}, 200, 0, 133}, Case{{5, 3}, 200, 0, 3}, Case{{0, 133}, 8, 1, 8},
                        Case{{130, 4}, 200, -1, 0}, Case{{-1, 2}, 200, -1, 0}, Case{{0, -1}, 200, -1, 0}}) {
    std::vector<BV::Variant> seen;
    const int32_t result = engine->VisitParamValues(c.range, [&](const BV::Variant &value) {
      seen.push_back(value);
      return seen.size() < c.stopAfter;
    });
    EXPECT_EQ(result, c.result) << c.range.mFirstId << "+" << c.range.mCount;
    ASSERT_EQ(seen.size(), c.visited) << c.range.mFirstId << "+" << c.range.mCount;
    for (size_t k = 0; k < seen.size(); ++k) {
      BV::Variant single;
      engine->GetParamValue(BV::ParamDescriptor(c.range.mFirstId + static_cast<int32_t>(k)), single);
      EXPECT_TRUE(seen[k].Equals(single)) << c.range.mFirstId + static_cast<int32_t>(k);
    }
  }
  // Not passed to Keep, which would initialize it.
  const auto uninitialised = BV::LPresetEditorAppEngine::Create();
  EXPECT_EQ(uninitialised->VisitParamValues(BV::ParamRange{0, 133}, [](const BV::Variant &) { return true; }),
            E_FAIL);
}

// Writes in a run store and report as single writes do. Another thread's write waits for the run's
// end, and a failing write in the run updates the connection state only once the run has ended.
TEST_F(EngineFixture, AWriteRunHoldsOtherWritersAndDefersTheStateUpdate) {
  const auto engine = StartedEditorEngine();
  // Declared outside the block on purpose. A future from std::async waits for its task when
  // destroyed; inside the block it would go before the run does, and an early exit would wait for
  // a write that the run itself holds back.
  std::future<int32_t> other;
  {
    const LRootModuleEngine::ValueWriteRun run(*engine);
    EXPECT_EQ(engine->SetParamValue(BV::ParamDescriptor(3), Byte(0x71)), 0);
    EXPECT_EQ(engine->SetParamValue(BV::ParamDescriptor(9), Byte(0x72)), 0);
    other = std::async(std::launch::async,
                       [&] { return engine->SetParamValue(BV::ParamDescriptor(9), Byte(0x73)); });
    // A timeout after 50 ms shows that the other thread's write is still held, although this
    // thread has written twice in the run.
    EXPECT_EQ(other.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    // ID 133 is one past the block. The failure is returned at once, but the state stays
    // kConnected until the run is destroyed.
    EXPECT_EQ(engine->SetParamValue(BV::ParamDescriptor(133), Byte(1)), -1);
    EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::kConnected);
  }
  EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::kNotConnected);
  // Waits for the held write, which must be finished before the value and the notifications are
  // read.
  EXPECT_EQ(other.get(), 0);
  BV::Variant last;
  engine->GetParamValue(BV::ParamDescriptor(9), last);
  EXPECT_TRUE(last.Equals(Byte(0x73)));
  // ID 9 appears twice, since each stored change is reported on its own and the other thread's
  // value comes after the run's.
  EXPECT_EQ(DeliveredPairs(), (std::vector<std::pair<int32_t, int32_t>>{{3, 0x71}, {9, 0x72}, {9, 0x73}}));
}

TEST_F(EngineFixture, APlainEngineRefusesWritesUntilConnected) {
  const auto engine = Keep(EngineTest::PlainEngine::Create(BV::RCPtr<LDeviceCommunicationBase>()));
  DrainQueues();
  mChanges->Take();
  BV::Variant before;
  engine->GetParamValue(BV::ParamDescriptor(40), before);
  EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::kNotConnected);
  // The value differs from the stored one, so the refusal cannot be confused with an unchanged
  // write. Reading works without a connection.
  EXPECT_EQ(engine->SetParamValue(BV::ParamDescriptor(40), Byte(static_cast<uint8_t>(before.GetUInt8() + 1))), E_FAIL);
  BV::Variant after;
  engine->GetParamValue(BV::ParamDescriptor(40), after);
  EXPECT_TRUE(after.Equals(before));
  EXPECT_TRUE(DeliveredPairs().empty());
}

// The editor engine starts out connected with no device behind it. A failed write makes the engine
// work out its state again, which ends in kNotConnected and is announced once.
TEST_F(EngineFixture, AWriteOutsideTheBlockFailsAndReevaluatesTheState) {
  const auto engine = StartedEditorEngine();
  EXPECT_EQ(engine->SetParamValue(BV::ParamDescriptor(133), Byte(1)), -1);
  EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::kNotConnected);
  DrainQueues();
  EXPECT_EQ(mStates->HolderValues<LRootModuleEngine::DeviceConnectionState>(),
            std::vector<LRootModuleEngine::DeviceConnectionState>{LRootModuleEngine::kNotConnected});
  EXPECT_TRUE(DeliveredPairs().empty());
  // The editor's writes never look at the state.
  EXPECT_EQ(engine->SetParamValue(BV::ParamDescriptor(0), Byte(0x5A)), 0);
  EXPECT_EQ(DeliveredPairs().size(), 1u);
}

TEST_F(EngineFixture, ChangeRequestsSetOnlyDescriptorValuePairs) {
  const auto engine = StartedEditorEngine();
  const auto center = BV::LNotificationCenterManager::GetApplicationCenter();
  // The payload is a plain number and not a descriptor with a value, so the request must be
  // ignored without any change.
  center->Post(BV::LNotification::Create(u"NID_PARAM_MODULE_CHANGE_REQ", BV::LHolder<int32_t>::Create(5)));
  DrainQueues();
  EXPECT_TRUE(DeliveredPairs().empty());

  center->Post(BV::LNotification::Create(
      u"NID_PARAM_MODULE_CHANGE_REQ", LRootModuleEngine::ChangedValue::Create(BV::ParamDescriptor(12), Byte(0x33))));
  // This drain delivers the request, which makes the engine store the value. The recorder keeps
  // the resulting change whether it arrives in this drain or in the next.
  DrainQueues();
  BV::Variant value;
  engine->GetParamValue(BV::ParamDescriptor(12), value);
  EXPECT_TRUE(value.Equals(Byte(0x33)));
  const auto pairs = DeliveredPairs();
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0], std::make_pair(12, 0x33));
}

// Delivery must not hold a lock that these calls need. A write made during a drain is delivered by
// the following one, so the chain from 1 to 2 to 3 gives one pair per drain.
TEST_F(EngineFixture, AReceiverMayCallBackIntoTheEngine) {
  const auto engine = StartedEditorEngine();
  // On delivery the receiver reads the value back and writes the next parameter.
  mChanges->mOnReceive = [&](const BV::RCPtr<BV::LRefCountedObject> &data) {
    const auto pair = BV::RCPtr<LRootModuleEngine::ChangedValue>::DynamicCast(data);
    // Ends the chain at ID 3; without it every delivery would cause another write.
    if (!pair || pair->GetKey().mId >= 3)
      return;
    BV::Variant value;
    engine->GetParamValue(pair->GetKey(), value);
    engine->SetParamValue(BV::ParamDescriptor(pair->GetKey().mId + 1), Byte(0x41));
  };
  engine->SetParamValue(BV::ParamDescriptor(1), Byte(0x41));
  EXPECT_EQ(DeliveredPairs().size(), 1u);
  EXPECT_EQ(DeliveredPairs().size(), 1u);
  // The callback refers to the local engine, and TearDown drains once more after that variable is
  // gone.
  mChanges->mOnReceive = nullptr;
  BV::Variant value;
  engine->GetParamValue(BV::ParamDescriptor(2), value);
  EXPECT_TRUE(value.Equals(Byte(0x41)));
}

// Runs `call` on another thread and reports whether it finished within two seconds: a thread
// that holds one engine lock proves it does not block the other. The thread is left behind when
// it blocks, so `call` owns everything it uses.
bool FinishesOnOtherThread(std::function<void()> call) {
  // Shared with the thread, because a blocked thread can outlive this function. A std::async
  // future would not do here: its destructor would wait for the blocked call.
  const auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  std::thread([call, done]() mutable {
    call();
    call = nullptr;  // what it holds goes before the caller hears of the end
    done->set_value();
  }).detach();
  return finished.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
}

// Each callback runs inside one lock and starts a second thread that needs the other. If both
// locks were held at once, that thread would block and its flag would stay false. A probe on the
// same thread would prove nothing if the locks are recursive.
TEST_F(EngineFixture, TheEngineLockAndTheRootLockAreNeverHeldTogether) {
  const auto communication = EngineTest::FakeCommunication::Create();
  const auto engine = Keep(EngineTest::EditorEngine::Create(communication));
  DrainQueues();
  mChanges->Take();
  // The change callback runs under the root lock: the engine lock must still be free.
  bool engineLockFree = false;
  engine->mOnChange = [&] {
    // The engine is captured by value, so a thread that is left behind still owns it.
    engineLockFree = FinishesOnOtherThread([engine] {
      BV::Variant device;
      engine->GetConnectedDeviceID(device);
    });
  };
  // The connection query runs under the engine lock: the root lock must still be free.
  bool rootLockFree = false;
  communication->mOnConnectedQuery = [&] {
    rootLockFree = FinishesOnOtherThread([engine] {
      BV::Variant value;
      engine->GetParamValue(BV::ParamDescriptor(5), value);
    });
  };
  BV::Variant before;
  engine->GetParamValue(BV::ParamDescriptor(5), before);
  // The value must really change, since an equal one would not trigger the change callback.
  engine->SetParamValue(BV::ParamDescriptor(5), Byte(static_cast<uint8_t>(before.GetUInt8() + 1)));
  engine->UpdateConnectionState();
  EXPECT_TRUE(engineLockFree);
  EXPECT_TRUE(rootLockFree);
  // Both callbacks refer to locals of this test and must be gone before TearDown uses the engine
  // again.
  engine->mOnChange = nullptr;
  communication->mOnConnectedQuery = nullptr;
}

}  // namespace
