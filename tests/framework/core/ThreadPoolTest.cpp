/*
 * Drives LThreadPool through its public calls and checks which jobs ran, in what order and on
 * which worker. A JournalWorker writes the tag of each job into a Journal shared with the test
 * thread, and its two lights let a test know that a job has begun and decide when it may end. Most
 * tests first occupy the workers, then queue more jobs, open the lights and wait for the journal
 * to fill. The shutdown tests read reference counts instead, since a job that the pool has dropped
 * no longer holds its parameters. A Journal is declared before its pool, because workers keep a
 * plain reference to it.
 */
#include "framework/core/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/TrafficLight.h"
#include "platform/thread/Clock.h"

namespace {

using BV::kWaitSignalled;
using BV::kWaitTimeout;
using BV::LEvent;
using BV::LRefCountedObject;
using BV::LThreadPool;
using BV::RCPtr;

constexpr uint32_t kGuardMs = 5000;  // only reached when something hangs

// What the jobs of one test did, in the order they ran.
struct Journal {
  // Runs on pool threads while the test thread may be polling Tags, so both take the lock.
  void Add(int tag) {
    std::lock_guard guard(lock);
    tags.push_back(tag);
  }
  // Returns a copy, so the caller compares a fixed snapshot while jobs may still be adding tags.
  std::vector<int> Tags() {
    std::lock_guard guard(lock);
    return tags;
  }

  std::mutex lock;
  std::vector<int> tags;
};

// A job parameter: the tag that the job writes into the journal.
class Tag : public virtual LRefCountedObject {
public:
  // Hands the tag out as its base type, the form in which Queue and TryStartOnFreeWorker take
  // parameters. The returned pointer holds the one reference, from which the shutdown test counts.
  static RCPtr<LRefCountedObject> Create(int value) { return RCPtr<LRefCountedObject>(new Tag(value)); }
  const int value;

protected:
  explicit Tag(int tagValue) : value(tagValue) {}
  ~Tag() override = default;
};

// Writes each job's tag into the journal; a blocking worker holds its thread until released.
class JournalWorker : public BV::LThreadWorker {
public:
  // A non-blocking worker gets its release light set in advance. The light stays set, so one
  // worker object can serve thousands of jobs without stopping in DoWork.
  static RCPtr<JournalWorker> Create(Journal &journal, bool blocking = false) {
    RCPtr<JournalWorker> worker(new JournalWorker(journal));
    if (!blocking)
      worker->release.Set();
    return worker;
  }

  int32_t DoWork(const RCPtr<LRefCountedObject> &parameters) override {
    // Set before the wait below, so a test that sees it knows that the thread is occupied and that
    // the job has left the queue.
    entered.Set();
    // The result is ignored: if nobody releases the job within the guard time it goes on, so a
    // failed test can still end.
    release.Wait(kGuardMs);
    // LRefCountedObject is a virtual base, from which static_cast cannot go down. The dynamic_cast
    // also gives null for missing or foreign parameters, which are then journalled as -1.
    const auto *tag = dynamic_cast<const Tag *>(parameters.Get());
    mJournal.Add(tag ? tag->value : -1);
    // Comes after the journal entry, so whoever wakes on this event finds the tag already there.
    ran->Set();
    return 0;
  }

  BV::WString ToString() const override { return BV::WString(u"JournalWorker"); }

  BV::TrafficLight entered;
  BV::TrafficLight release;
  // A successful wait resets this event, so the same test can wait again for the next job. Several
  // jobs between two waits leave only one signal, which is why tests with many jobs count journal
  // entries instead.
  RCPtr<LEvent> ran = LEvent::Create(true);

protected:
  explicit JournalWorker(Journal &journal) : mJournal(journal) {}
  ~JournalWorker() override = default;

private:
  Journal &mJournal;
};

template <class Test>
bool Eventually(Test test) {
  // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFFF0 to
  // 0x10 it gives 32.
  const uint32_t start = BV::Platform::MonotonicMilliseconds();
  while (!test()) {
    if (BV::Platform::MonotonicMilliseconds() - start > kGuardMs)
      return false;
    BV::Platform::SleepMilliseconds(1);
  }
  return true;
}

TEST(ThreadPool, StartsAJobAtOnceOnAnIdleWorker) {
  Journal journal;
  const RCPtr<LThreadPool> pool = LThreadPool::Create(1, 2, kGuardMs);
  const RCPtr<JournalWorker> worker = JournalWorker::Create(journal);
  // The result is the index of the worker that took the job, here the only one.
  EXPECT_EQ(pool->TryStartOnFreeWorker(worker, Tag::Create(1), 0), 0);
  ASSERT_EQ(worker->ran->Wait(kGuardMs), kWaitSignalled);
  pool->Queue(worker, Tag::Create(2), 0);
  ASSERT_EQ(worker->ran->Wait(kGuardMs), kWaitSignalled);
  EXPECT_EQ(journal.Tags(), (std::vector<int>{1, 2}));
}

struct OrderCase {
  const char *name;
  std::vector<int> priorities;  // job i (tag i) is queued with priorities[i]
  std::vector<int> expected;    // the tags in the order they must run
};

class ThreadPoolOrder : public testing::TestWithParam<OrderCase> {};

// While the only worker is busy, queued jobs run by priority, highest first, and first in first
// out within one priority.
TEST_P(ThreadPoolOrder, QueuedJobsRunByPriorityThenInOrder) {
  Journal journal;
  const RCPtr<LThreadPool> pool = LThreadPool::Create(1, 2, kGuardMs);
  const RCPtr<JournalWorker> blocker = JournalWorker::Create(journal, true);
  pool->Queue(blocker, Tag::Create(100), 0);
  // Without this wait the blocker could still be queued, and a job with a priority above 0 would
  // overtake it.
  ASSERT_EQ(blocker->entered.Wait(kGuardMs), kWaitSignalled);
  const RCPtr<JournalWorker> worker = JournalWorker::Create(journal);
  const std::vector<int> &priorities = GetParam().priorities;
  for (size_t i = 0; i < priorities.size(); ++i)
    pool->Queue(worker, Tag::Create(static_cast<int>(i)), priorities[i]);
  blocker->release.Set();
  // One entry more than the queued jobs, for the blocker itself.
  ASSERT_TRUE(Eventually([&] { return journal.Tags().size() == priorities.size() + 1; }));
  // The blocker's tag comes first, as the single thread cannot take another job before the blocker
  // has written its entry and returned.
  std::vector<int> expected{100};
  expected.insert(expected.end(), GetParam().expected.begin(), GetParam().expected.end());
  EXPECT_EQ(journal.Tags(), expected);
}

// In Mixed, jobs 2 and 4 have priority 3, jobs 0 and 3 have 0, and jobs 1 and 5 have -2, which
// gives 2, 4, 0, 3, 1, 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThreadPoolOrder,
    testing::Values(OrderCase{"HigherFirst", {2, 5, 2}, {1, 0, 2}},
                    OrderCase{"OnePriority", {0, 0, 0, 0}, {0, 1, 2, 3}},
                    OrderCase{"Mixed", {0, -2, 3, 0, 3, -2}, {2, 4, 0, 3, 1, 5}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ThreadPool, DeliversManyJobsFromAnotherThreadOnceEachInOrder) {
  constexpr int kJobs = 3000;
  Journal journal;
  const RCPtr<LThreadPool> pool = LThreadPool::Create(1, 2, kGuardMs);
  const RCPtr<JournalWorker> worker = JournalWorker::Create(journal);
  std::thread producer([&] {
    for (int i = 0; i < kJobs; ++i)
      pool->Queue(worker, Tag::Create(i), 0);
  });
  producer.join();
  ASSERT_TRUE(Eventually([&] { return journal.Tags().size() == kJobs; }));
  const std::vector<int> tags = journal.Tags();
  // With one worker and one priority, position i must hold tag i; a lost, doubled or swapped job
  // shows as the first mismatch.
  for (int i = 0; i < kJobs; ++i)
    ASSERT_EQ(tags[i], i);
}

TEST(ThreadPool, EveryWorkerTakesJobs) {
  Journal journal;
  const RCPtr<LThreadPool> pool = LThreadPool::Create(3, 2, kGuardMs);
  std::vector<RCPtr<JournalWorker>> blockers;
  for (int i = 0; i < 3; ++i) {
    blockers.push_back(JournalWorker::Create(journal, true));
    // Each call must pick the next index, though nothing waits for the earlier blockers to enter
    // DoWork: a worker counts as taken once it has been given a job.
    EXPECT_EQ(pool->TryStartOnFreeWorker(blockers.back(), Tag::Create(i), 0), i);
  }
  const RCPtr<JournalWorker> worker = JournalWorker::Create(journal);
  // With all three workers taken the job is refused, not queued, so tag 9 adds nothing to the nine
  // entries awaited below: three blockers and tags 3 to 8.
  EXPECT_EQ(pool->TryStartOnFreeWorker(worker, Tag::Create(9), 0), -1);
  for (int i = 3; i < 9; ++i)
    pool->Queue(worker, Tag::Create(i), 0);
  for (const RCPtr<JournalWorker> &blocker : blockers)
    blocker->release.Set();
  EXPECT_TRUE(Eventually([&] { return journal.Tags().size() == 9; }));
}

TEST(ThreadPool, ShutdownDropsQueuedJobsAndLaterOnes) {
  Journal journal;
  const RCPtr<LThreadPool> pool = LThreadPool::Create(1, 2, kGuardMs);
  const RCPtr<JournalWorker> blocker = JournalWorker::Create(journal, true);
  pool->Queue(blocker, Tag::Create(0), 0);
  ASSERT_EQ(blocker->entered.Wait(kGuardMs), kWaitSignalled);
  const RCPtr<JournalWorker> worker = JournalWorker::Create(journal);
  const RCPtr<LRefCountedObject> queued = Tag::Create(1);
  pool->Queue(worker, queued, 0);
  // One reference is the test's, the other belongs to the queued job.
  EXPECT_EQ(queued->GetRefCount(), 2);
  // Shutdown waits for the running job, which is released once the queue has been emptied.
  std::thread releaser([&] {
    Eventually([&] { return queued->GetRefCount() == 1; });
    blocker->release.Set();
  });
  // Blocks this thread until the running job ends, so the release has to come from the other
  // thread.
  pool->Shutdown();
  releaser.join();
  const RCPtr<LRefCountedObject> late = Tag::Create(2);
  pool->Queue(worker, late, 0);
  EXPECT_EQ(pool->TryStartOnFreeWorker(worker, late, 0), -1);
  // Neither call may keep the parameters of a job that the pool did not accept.
  EXPECT_EQ(late->GetRefCount(), 1);
  EXPECT_EQ(worker->ran->Wait(20), kWaitTimeout);
  EXPECT_EQ(journal.Tags(), (std::vector<int>{0}));
}

class IdleWorker : public BV::LThreadWorker {
public:
  int32_t DoWork(const RCPtr<LRefCountedObject> &) override { return 0; }

protected:
  ~IdleWorker() override = default;
};

// Producers keep queueing while the pool shuts down: every Queue call returns, the pool stops
// within the guard time and keeps no job.
TEST(ThreadPool, QueueRacingShutdownNeverDeadlocks) {
  constexpr int kProducers = 3;
  for (int round = 0; round < 40; ++round) {
    const RCPtr<LThreadPool> pool = LThreadPool::Create(1, 2, kGuardMs);
    const RCPtr<BV::LThreadWorker> worker(new IdleWorker);
    const RCPtr<LRefCountedObject> params = Tag::Create(round);
    // The producers own what they use, so that a deadlocked one can be abandoned.
    const auto go = std::make_shared<std::atomic<bool>>(false);
    const auto finished = std::make_shared<std::atomic<int>>(0);
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
      // Captured by value: each producer holds its own references, which stay valid if this test
      // returns early and detaches it.
      producers.emplace_back([pool, worker, params, go, finished] {
        while (!*go)
          std::this_thread::yield();
        for (int i = 0; i < 300; ++i)
          pool->Queue(worker, params, i % 3);
        ++*finished;
      });
    }
    *go = true;
    // Delays of 0, 1 and 2 ms let the shutdown meet the producers at different stages of their 300
    // calls.
    BV::Platform::SleepMilliseconds(round % 3);
    const uint32_t start = BV::Platform::MonotonicMilliseconds();
    pool->Shutdown();
    EXPECT_LT(BV::Platform::MonotonicMilliseconds() - start, kGuardMs) << "round " << round;
    if (!Eventually([&] { return *finished == kProducers; })) {
      // Destroying a std::thread that is still joinable would terminate the process, so stuck
      // producers are detached before the test fails.
      for (std::thread &producer : producers)
        producer.detach();
      FAIL() << "Queue deadlocked with Shutdown in round " << round;
    }
    for (std::thread &producer : producers)
      producer.join();
    // The joined producers have given up their references, so a count above 1 would mean that the
    // pool, still alive here, kept a job.
    EXPECT_EQ(params->GetRefCount(), 1) << "round " << round;
  }
}

// Holds a pool and signals once it has let it go.
class PoolHolder : public virtual LRefCountedObject {
public:
  PoolHolder(const RCPtr<LThreadPool> &pool, std::shared_ptr<BV::TrafficLight> released)
      : mPool(pool), mReleased(std::move(released)) {}

protected:
  ~PoolHolder() override {
    // Reset explicitly so that a pool shutdown started by this last reference is over before the
    // light is set; left to the member destructors, it would come after.
    mPool.Reset();
    mReleased->Set();
  }

private:
  RCPtr<LThreadPool> mPool;
  std::shared_ptr<BV::TrafficLight> mReleased;
};

// The last reference to a pool can go on one of the pool's own threads, here the worker's that
// drops the job's parameters: the pool then shuts down there without waiting for that thread.
TEST(ThreadPool, ReleasedByItsOwnJobShutsDownWithoutWaitingForItself) {
  Journal journal;
  const auto released = std::make_shared<BV::TrafficLight>();
  // The pool may take 50000 ms to stop, ten times the final wait, so a pool waiting for its own
  // thread would make that wait time out.
  RCPtr<LThreadPool> pool = LThreadPool::Create(1, 2, 10 * kGuardMs);
  const RCPtr<JournalWorker> worker = JournalWorker::Create(journal, true);
  pool->Queue(worker, RCPtr<LRefCountedObject>(new PoolHolder(pool, released)), 0);
  ASSERT_EQ(worker->entered.Wait(kGuardMs), kWaitSignalled);
  // The running job's parameters now hold the last reference, which goes when the pool thread
  // drops them after DoWork.
  pool.Reset();
  worker->release.Set();
  EXPECT_EQ(released->Wait(kGuardMs), kWaitSignalled);
}

TEST(ThreadPool, AWorkerIsNamedAfterTheJobItRuns) {
  Journal journal;
  const RCPtr<LThreadPool> pool = LThreadPool::Create(2, 2, kGuardMs);
  EXPECT_TRUE(pool->GetWorkerName(0).IsEmpty());
  const RCPtr<JournalWorker> worker = JournalWorker::Create(journal, true);
  pool->Queue(worker, Tag::Create(1), 0);
  ASSERT_EQ(worker->entered.Wait(kGuardMs), kWaitSignalled);
  // Read while the job is held inside DoWork; the text is what the worker's ToString returns.
  EXPECT_TRUE(pool->GetWorkerName(0) == BV::WString(u"JournalWorker"));
  EXPECT_TRUE(pool->GetWorkerName(1).IsEmpty()) << "the other worker ran nothing";
  EXPECT_TRUE(pool->GetWorkerName(2).IsEmpty()) << "no such worker";
  worker->release.Set();
}

TEST(ThreadPool, UnnamedPoolSaysSo) {
  const RCPtr<LThreadPool> pool = LThreadPool::Create(1, 0, kGuardMs);
  EXPECT_TRUE(pool->ToString() == BV::WString(u"Unnamed ThreadPool"));
}

}  // namespace
