/*
 * Tests three layers that run code on another thread: Thread runs a procedure once,
 * RetriggerableThreader runs one job after another on demand, and LEventGatedThreader calls its
 * worker when a gate event is set or a time-out passes. A TestWorker or a ThreadData records what
 * the other thread did and can hold it until the test lets go. Tests wait for a signal or poll
 * with Eventually before they read results, and use reference counts to check when jobs are let
 * go. Where a thread is meant to outlast its owner, a short stop limit is used and the report on
 * stderr is captured.
 */
#include "framework/core/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/EventGatedThreader.h"
#include "framework/core/RetriggerableThreader.h"
#include "framework/core/TrafficLight.h"
#include "platform/thread/Clock.h"

namespace {

using BV::kWaitSignalled;
using BV::kWaitTimeout;
using BV::LEvent;
using BV::LRefCountedObject;
using BV::RCPtr;

constexpr uint32_t kGuardMs = 5000;  // only reached when something hangs
// The stop limit for tests whose thread must still be running when its owner is destroyed. The
// report checked in the Thread test spells it out as 10 ms, so the two change together.
constexpr uint32_t kShortStopMs = 10;

// A job that records its calls and, when made blocking, holds its thread until released.
class TestWorker : public BV::LThreadWorker {
public:
  static RCPtr<TestWorker> Create(bool blocking = false) {
    RCPtr<TestWorker> worker(new TestWorker);
    if (!blocking)
      worker->release.Set();
    return worker;
  }

  int32_t DoWork(const RCPtr<LRefCountedObject> &parameters) override {
    // Kept as a bare address for comparison only; holding a reference would disturb the counts
    // that the tests check.
    lastParameters = parameters.Get();
    // Counted before either signal is set, so a test woken by entered or ran sees this call
    // included.
    ++calls;
    entered.Set();
    // Set at the start of the job, before it may block: this tells that the job was called, not
    // that it has ended.
    ran->Set();
    release.Wait(kGuardMs);
    if (throwing)
      throw std::runtime_error("job failed on purpose");
    // An arbitrary result that the tests expect back from GetResult, different from the E_FAIL
    // reported for a job that throws.
    return 7;
  }

  std::atomic<int> calls{0};
  std::atomic<LRefCountedObject *> lastParameters{nullptr};
  BV::TrafficLight entered;  // set once DoWork has begun
  BV::TrafficLight release;  // DoWork returns once this is set
  // A successful wait resets it, so a later wait that times out shows that no further call came.
  RCPtr<LEvent> ran = LEvent::Create(true);  // set by every DoWork
  bool throwing = false;     // written before the job is handed over

protected:
  ~TestWorker() override = default;
};

// Empty parameters, of interest only for their address and reference count.
class Probe : public virtual LRefCountedObject {
protected:
  ~Probe() override = default;
};

// The caller gets the only reference, so a count back at 1 means that the threader has let go.
RCPtr<LRefCountedObject> MakeProbe() { return RCPtr<LRefCountedObject>(new Probe); }

// Waits until `test` holds, up to the guard time.
template <class Test>
bool Eventually(Test test) {
  // Unsigned subtraction keeps the elapsed time right even if the counter wraps during the wait.
  const uint32_t start = BV::Platform::MonotonicMilliseconds();
  while (!test()) {
    if (BV::Platform::MonotonicMilliseconds() - start > kGuardMs)
      return false;
    BV::Platform::SleepMilliseconds(1);
  }
  return true;
}

// --- Thread ---

struct ThreadData {
  std::atomic<int> runs{0};
  BV::TrafficLight release;
  BV::TrafficLight finished;
  // Must be set before the thread starts, since WaitForItself follows it without a check.
  BV::Thread *self = nullptr;
  // Starts as true so that only a refused wait, stored by the procedure itself, can make the test
  // pass.
  std::atomic<bool> couldWaitForItself{true};
};

uint32_t CountRun(void *data) {
  ++static_cast<ThreadData *>(data)->runs;
  return 0;
}

uint32_t RunUntilReleased(void *data) {
  auto &shared = *static_cast<ThreadData *>(data);
  ++shared.runs;
  shared.release.Wait(kGuardMs);
  // The last touch of the shared data, although the thread may keep its reference for a moment
  // longer.
  shared.finished.Set();
  return 0;
}

uint32_t WaitForItself(void *data) {
  auto &shared = *static_cast<ThreadData *>(data);
  shared.couldWaitForItself = shared.self->Wait(kGuardMs);
  return 0;
}

TEST(Thread, StartsOnceAndRunsItsProcedureWithItsData) {
  ThreadData data;
  BV::Thread thread(&CountRun, &data);
  // Not having started is not the same as having finished.
  EXPECT_FALSE(thread.IsFinished());
  EXPECT_TRUE(thread.Start());
  EXPECT_FALSE(thread.Start());
  EXPECT_TRUE(thread.Wait(kGuardMs));
  EXPECT_TRUE(thread.IsFinished());
  EXPECT_EQ(data.runs, 1);
}

TEST(Thread, WaitReleasesANeverStartedThreadWithoutRunningIt) {
  ThreadData data;
  {
    BV::Thread thread(&CountRun, &data);
    // There is nothing to wait for, so even a limit of 0 succeeds. It also uses the thread up: it
    // counts as finished, and the later Start is refused.
    EXPECT_TRUE(thread.Wait(0));
    EXPECT_TRUE(thread.IsFinished());
    EXPECT_FALSE(thread.Start());
  }
  // Destroying a never-started thread does not wait for anything either.
  const uint32_t start = BV::Platform::MonotonicMilliseconds();
  { BV::Thread never(&CountRun, &data); }
  EXPECT_LT(BV::Platform::MonotonicMilliseconds() - start, kGuardMs);
  EXPECT_EQ(data.runs, 0);
}

TEST(Thread, WaitTimesOutWhileTheProcedureRuns) {
  ThreadData data;
  BV::Thread thread(&RunUntilReleased, &data);
  thread.Start();
  // The procedure cannot end before release is set below, so this wait has to run out; it must
  // leave the thread usable for the second wait.
  EXPECT_FALSE(thread.Wait(5));
  EXPECT_FALSE(thread.IsFinished());
  data.release.Set();
  EXPECT_TRUE(thread.Wait(kGuardMs));
  EXPECT_TRUE(thread.IsFinished());
}

TEST(Thread, CannotWaitForItself) {
  ThreadData data;
  BV::Thread thread(&WaitForItself, &data);
  data.self = &thread;
  thread.Start();
  EXPECT_TRUE(thread.Wait(kGuardMs));
  EXPECT_FALSE(data.couldWaitForItself);
}

TEST(Thread, OneStillRunningWhenDestroyedIsReportedAndLeftToFinish) {
  auto data = std::make_shared<ThreadData>();
  testing::internal::CaptureStderr();
  {
    // Passing the shared_ptr makes the thread a co-owner of the data, which therefore outlives
    // both this scope and the Thread object.
    BV::Thread thread(&RunUntilReleased, std::shared_ptr<void>(data), kShortStopMs);
    thread.Start();
  }
  // Read after the inner scope, because it is the destructor that writes the report.
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("did not end within 10 ms"), std::string::npos) << report;
  // The thread was not killed and still shares its data.
  EXPECT_EQ(data->finished.Wait(0), kWaitTimeout);
  // One owner is the test, the other the thread that is still running.
  EXPECT_EQ(data.use_count(), 2);
  data->release.Set();
  EXPECT_EQ(data->finished.Wait(kGuardMs), kWaitSignalled);
  // Polled, because finished is set inside the procedure and the thread drops its share only after
  // that.
  EXPECT_TRUE(Eventually([&] { return data.use_count() == 1; }));
}

// --- RetriggerableThreader ---

TEST(RetriggerableThreader, RunsAJobAndIsFreeBeforeItsDoneEventIsSet) {
  BV::RetriggerableThreader threader(BV::WString(u"worker"), kGuardMs);
  const RCPtr<TestWorker> worker = TestWorker::Create();
  const RCPtr<LRefCountedObject> params = MakeProbe();
  const RCPtr<LEvent> done = LEvent::Create(true);
  // If this old signal survived the trigger, the wait below could return before the job had ended.
  done->Set();  // a trigger resets it
  ASSERT_EQ(threader.Trigger(worker, params, done, 0), S_OK);
  ASSERT_EQ(done->Wait(kGuardMs), kWaitSignalled);
  // Checked right after the wait without polling: the threader has to be free before it sets the
  // event, so that a woken caller can trigger again at once.
  EXPECT_FALSE(threader.IsBusy());
  EXPECT_EQ(threader.GetResult(), 7);
  EXPECT_EQ(worker->lastParameters.load(), params.Get());
  // The job's references are dropped before the end is signalled.
  EXPECT_EQ(params->GetRefCount(), 1);
  EXPECT_EQ(worker->GetRefCount(), 1);
}

TEST(RetriggerableThreader, RefusesATriggerWhileAJobRuns) {
  BV::RetriggerableThreader threader(BV::WString(u"worker"), kGuardMs);
  const RCPtr<TestWorker> running = TestWorker::Create(true);
  const RCPtr<TestWorker> refused = TestWorker::Create();
  const RCPtr<LEvent> done = LEvent::Create(true);
  ASSERT_EQ(threader.Trigger(running, MakeProbe(), done, 0), S_OK);
  // From here the job is known to be inside DoWork, so the refusals below do not depend on timing.
  ASSERT_EQ(running->entered.Wait(kGuardMs), kWaitSignalled);
  EXPECT_TRUE(threader.IsBusy());
  EXPECT_EQ(threader.Trigger(refused, MakeProbe(), LEvent::Create(true), 0), E_FAIL);
  EXPECT_EQ(threader.TriggerWithoutEvent(refused, MakeProbe(), 0), E_FAIL);
  running->release.Set();
  ASSERT_EQ(done->Wait(kGuardMs), kWaitSignalled);
  EXPECT_EQ(running->calls, 1);
  // Still 0 after the first job has ended: a refused job is not kept for later.
  EXPECT_EQ(refused->calls, 0);
  EXPECT_EQ(threader.TriggerWithoutEvent(refused, MakeProbe(), 0), S_OK);
  // No event marks the end here, so both conditions are polled: the call is counted at the start
  // of DoWork, while the threader is still busy.
  EXPECT_TRUE(Eventually([&] { return refused->calls == 1 && !threader.IsBusy(); }));
}

TEST(RetriggerableThreader, ConcurrentTriggersRunEachAcceptedJobOnce) {
  BV::RetriggerableThreader threader(BV::WString(u"worker"), kGuardMs);
  const RCPtr<TestWorker> worker = TestWorker::Create();
  std::atomic<int> accepted{0};
  std::vector<std::thread> triggering;
  for (int t = 0; t < 4; ++t) {
    triggering.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        // How many of the 2000 attempts succeed depends on timing, so only those that returned
        // S_OK are counted.
        if (threader.TriggerWithoutEvent(worker, MakeProbe(), 0) == S_OK)
          ++accepted;
      }
    });
  }
  for (std::thread &thread : triggering)
    thread.join();
  // The last accepted job may still be running after the join; its call has to be counted before
  // the comparison.
  EXPECT_TRUE(Eventually([&] { return !threader.IsBusy(); }));
  // Without this, a threader that refused everything would pass with 0 equal to 0.
  EXPECT_GT(accepted, 0);
  EXPECT_EQ(worker->calls, accepted);
}

TEST(RetriggerableThreader, RefusesTriggersOnceStopped) {
  BV::RetriggerableThreader threader(BV::WString(u"worker"), kGuardMs);
  EXPECT_TRUE(threader.Stop());
  const RCPtr<TestWorker> worker = TestWorker::Create();
  EXPECT_EQ(threader.TriggerWithoutEvent(worker, MakeProbe(), 0), E_FAIL);
  EXPECT_EQ(worker->calls, 0);
  // A refused trigger must not hold on to the worker.
  EXPECT_EQ(worker->GetRefCount(), 1);
}

TEST(RetriggerableThreader, ReportsAJobThatThrowsAndGoesOn) {
  BV::RetriggerableThreader threader(BV::WString(u"worker"), kGuardMs);
  const RCPtr<TestWorker> failing = TestWorker::Create();
  failing->throwing = true;
  const RCPtr<LEvent> done = LEvent::Create(true);
  testing::internal::CaptureStderr();
  ASSERT_EQ(threader.Trigger(failing, MakeProbe(), done, 0), S_OK);
  ASSERT_EQ(done->Wait(kGuardMs), kWaitSignalled);
  // Read once the done event is set, which requires the report to be written before that signal.
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("job failed on purpose"), std::string::npos) << report;
  EXPECT_EQ(threader.GetResult(), E_FAIL);
  const RCPtr<TestWorker> next = TestWorker::Create();
  // The same threader and event are used again, so an exception must neither end the loop nor
  // leave it busy.
  ASSERT_EQ(threader.Trigger(next, MakeProbe(), done, 0), S_OK);
  ASSERT_EQ(done->Wait(kGuardMs), kWaitSignalled);
  EXPECT_EQ(threader.GetResult(), 7);
}

TEST(RetriggerableThreader, DestroyedWhileAJobRunsLeavesTheJobToFinish) {
  // Held by pointer so that the test can destroy it between starting and ending the capture of
  // stderr.
  auto threader = std::make_unique<BV::RetriggerableThreader>(BV::WString(u"worker"), kShortStopMs);
  const RCPtr<TestWorker> worker = TestWorker::Create(true);
  const RCPtr<LRefCountedObject> params = MakeProbe();
  const RCPtr<LEvent> done = LEvent::Create(true);
  ASSERT_EQ(threader->Trigger(worker, params, done, 0), S_OK);
  ASSERT_EQ(worker->entered.Wait(kGuardMs), kWaitSignalled);
  testing::internal::CaptureStderr();
  threader.reset();
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("is left running"), std::string::npos) << report;
  // The abandoned loop still owns its job and finishes it as usual.
  worker->release.Set();
  // The event is still signalled although the threader object is gone, so the loop cannot depend
  // on that object's memory.
  EXPECT_EQ(done->Wait(kGuardMs), kWaitSignalled);
  EXPECT_EQ(params->GetRefCount(), 1);
  EXPECT_EQ(worker->calls, 1);
}

TEST(RetriggerableThreader, NamedAsToldAndRenamed) {
  BV::RetriggerableThreader threader(BV::WString(u"first"), kGuardMs);
  EXPECT_TRUE(threader.ToString() == BV::WString(u"first"));
  threader.SetName(BV::WString(u"second"));
  EXPECT_TRUE(threader.ToString() == BV::WString(u"second"));
}

// --- LEventGatedThreader ---

TEST(EventGatedThreader, WithoutTimeOutRunsOnlyWhenTheGateIsSet) {
  const RCPtr<LEvent> gate = LEvent::Create(true);
  const RCPtr<TestWorker> worker = TestWorker::Create();
  const RCPtr<LRefCountedObject> owner = MakeProbe();
  // The third argument is what the worker receives as its parameters on each call, as checked
  // below.
  const auto threader = BV::LEventGatedThreader::Create(gate, worker, owner, 0, kGuardMs);
  EXPECT_EQ(worker->ran->Wait(20), kWaitTimeout);
  gate->Set();
  ASSERT_EQ(worker->ran->Wait(kGuardMs), kWaitSignalled);
  EXPECT_EQ(worker->lastParameters.load(), owner.Get());
  // One set of the gate pays for one call, so nothing may follow until it is set again.
  EXPECT_EQ(worker->ran->Wait(20), kWaitTimeout);
  EXPECT_EQ(worker->calls, 1);
}

TEST(EventGatedThreader, WithATimeOutPollsWithoutTheGate) {
  const RCPtr<LEvent> gate = LEvent::Create(true);
  const RCPtr<TestWorker> worker = TestWorker::Create();
  const auto threader = BV::LEventGatedThreader::Create(gate, worker, RCPtr<LRefCountedObject>(), 0, kGuardMs);
  threader->SetTimeout(2);
  gate->Set();  // ends the wait without time-out that began before
  // The single set of the gate can account for one of these four calls; the others have to come
  // from the time-out.
  for (int poll = 0; poll < 4; ++poll)
    ASSERT_EQ(worker->ran->Wait(kGuardMs), kWaitSignalled) << "poll " << poll;
  threader->SetTimeout(-1);
}

TEST(EventGatedThreader, StoppingWaitsForTheRunningWorkAndCallsItNoMore) {
  const RCPtr<LEvent> gate = LEvent::Create(true);
  const RCPtr<TestWorker> worker = TestWorker::Create(true);
  const RCPtr<LRefCountedObject> owner = MakeProbe();
  RCPtr<BV::LEventGatedThreader> threader = BV::LEventGatedThreader::Create(gate, worker, owner, 0, kGuardMs);
  gate->Set();
  ASSERT_EQ(worker->entered.Wait(kGuardMs), kWaitSignalled);
  EXPECT_TRUE(threader->IsBusy());
  BV::TrafficLight destroyed;
  // Dropping the last reference blocks until the work has ended, so it happens on a second thread
  // while this one still holds the release light.
  std::thread destroying([&] {
    threader.Reset();
    destroyed.Set();
  });
  EXPECT_EQ(destroyed.Wait(5), kWaitTimeout);  // the stop waits for DoWork
  worker->release.Set();
  // Once the reset is over no further call can come, which makes the counts below final.
  destroying.join();
  EXPECT_EQ(worker->calls, 1);
  EXPECT_EQ(worker->GetRefCount(), 1);
  EXPECT_EQ(owner->GetRefCount(), 1);
}

}  // namespace
