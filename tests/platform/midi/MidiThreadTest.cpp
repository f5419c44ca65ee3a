#include "platform/midi/MidiThread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace BV::Platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What a call hands back; notes the thread it is destroyed on.
struct Result {
  std::atomic<std::thread::id> *destroyedOn;
  ~Result() { *destroyedOn = std::this_thread::get_id(); }
};

// Holds a call on the MIDI layer's thread until opened, as libjack holds a client open.
class Gate {
 public:
  void Pass() {
    std::unique_lock lock(mMutex);
    mChanged.wait_for(lock, 30s, [&] { return mOpen; });
  }
  void Open() {
    std::lock_guard lock(mMutex);
    mOpen = true;
    mChanged.notify_all();
  }

 private:
  std::mutex mMutex;
  std::condition_variable mChanged;
  bool mOpen = false;
};

bool WaitFor(const std::atomic<bool> &flag) {
  const auto deadline = Clock::now() + 10s;
  while (!flag && Clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  return flag;
}

TEST(MidiThread, ACallInTimeHandsItsResultOver) {
  EXPECT_EQ(CallOnMidiThread<int>([] { return 7; }, 10s, "the test system"), 7);
}

// A call that outruns its caller's limit leaves the caller at the limit, says once which system
// did not answer, and keeps every later call from starting until it comes back; what it hands
// back too late is closed on the MIDI layer's thread. Closes queued meanwhile run once it is back.
TEST(MidiThread, ACallThatDoesNotComeBackHoldsNoCallerAndNoLaterCall) {
  Gate gate;
  std::atomic<std::thread::id> midiThread, destroyedOn;
  testing::internal::CaptureStderr();
  const Clock::time_point start = Clock::now();
  const auto held = CallOnMidiThread<std::unique_ptr<Result>>(
      [&] {
        midiThread = std::this_thread::get_id();
        gate.Pass();
        return std::unique_ptr<Result>(new Result{&destroyedOn});
      },
      50ms, "the test system");
  EXPECT_FALSE(held.has_value());
  EXPECT_LT(Clock::now() - start, 5s);

  std::atomic<bool> started{false}, closed{false};
  for (int call = 0; call < 2; ++call) {
    const Clock::time_point before = Clock::now();
    EXPECT_FALSE(CallOnMidiThread<bool>([&] { return started = true; }, 10s, "the test system").has_value());
    EXPECT_LT(Clock::now() - before, 5s) << "a caller waited behind the call that is out";
  }
  MidiThread::Instance().Post([&] { closed = true; });

  gate.Open();
  EXPECT_TRUE(WaitFor(closed));
  EXPECT_EQ(destroyedOn.load(), midiThread.load());
  EXPECT_EQ(CallOnMidiThread<int>([] { return 7; }, 10s, "the test system"), 7);
  EXPECT_FALSE(started);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "MIDI: the test system did not answer within 50 ms; no MIDI devices until it does\n");
}

// At its end the thread finishes the closes queued, however long they take together, while they
// keep coming back; a call that outran its caller may never come back, nor may a close that a hung
// server does not answer, and then the end waits only the short bound.
TEST(MidiThread, StopFinishesTheQueuedClosesUnlessACallHasStalled) {
  static constexpr std::chrono::milliseconds kBusyLimit = 30s, kStalledLimit = 100ms;
  enum class Hold { Nothing, StalledCall, HungClose };
  struct Case {
    const char *name;
    Hold hold;
  };
  static Gate gates[3];  // one for each hold: holds the stalled call or the hung close until Stop has returned
  // Never destroyed, and reachable to the end: a stalled call keeps its thread.
  static auto *const threads = new std::vector<MidiThread *>();
  for (const Case &c : {Case{"slow closes", Hold::Nothing}, Case{"a stalled call", Hold::StalledCall},
                        Case{"a close that does not come back", Hold::HungClose}}) {
    SCOPED_TRACE(c.name);
    Gate &gate = gates[static_cast<size_t>(c.hold)];
    MidiThread *thread = threads->emplace_back(new MidiThread());
    if (c.hold == Hold::StalledCall) {
      testing::internal::CaptureStderr();
      EXPECT_FALSE(thread->Run([&gate] { gate.Pass(); }, 10ms, "the test system"));
      testing::internal::GetCapturedStderr();
    }
    constexpr int kCloses = 5;
    auto closed = std::make_shared<std::atomic<int>>(0);
    for (int close = 0; close < kCloses; ++close)
      thread->Post([closed] {
        std::this_thread::sleep_for(kStalledLimit / 2);  // together longer than the short bound
        ++*closed;
      });
    if (c.hold == Hold::HungClose)
      thread->Post([&gate] { gate.Pass(); });

    const Clock::time_point start = Clock::now();
    EXPECT_EQ(thread->Stop(kBusyLimit, kStalledLimit), c.hold == Hold::Nothing);
    const auto took = Clock::now() - start;
    if (c.hold != Hold::Nothing) {
      EXPECT_LT(took, 5s);
      gate.Open();
    }
    // Closes that come back are all waited for; a stalled call keeps those behind it.
    EXPECT_EQ(*closed, c.hold == Hold::StalledCall ? 0 : kCloses);
  }
}

}  // namespace
}  // namespace BV::Platform
