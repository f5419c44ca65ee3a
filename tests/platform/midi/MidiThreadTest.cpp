#include "platform/midi/MidiThread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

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

}  // namespace
}  // namespace BV::Platform
