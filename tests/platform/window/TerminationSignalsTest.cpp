#include <gtest/gtest.h>

#include <glib.h>
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/window/TerminationSignals.h"

namespace {

using BV::Platform::TerminationSignals;

// Handles the main context's events until the condition holds or the time passed.
bool IterateUntil(const std::function<bool()> &condition,
                  std::chrono::milliseconds timeout = std::chrono::seconds(2)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition() && std::chrono::steady_clock::now() < end) g_main_context_iteration(nullptr, FALSE);
  return condition();
}

bool IsHeldBack(int signal) {
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, signal) == 1;
}

bool HasDefaultAction(int signal) {
  struct sigaction action{};
  sigaction(signal, nullptr, &action);
  return action.sa_handler == SIG_DFL;
}

bool IsIgnored(int signal) {
  struct sigaction action{};
  sigaction(signal, nullptr, &action);
  return action.sa_handler == SIG_IGN;
}

// Handles whatever the main context has ready.
void Drain() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

// Counts the calls of a watch: those on the UI thread, and those at once, with the thread they
// ran on.
struct Calls {
  int onLoop = 0;
  std::mutex mutex;
  std::condition_variable changed;
  int atOnce = 0;
  std::thread::id atOnceThread;

  std::function<void()> OnLoop() {
    return [this] { ++onLoop; };
  }
  std::function<void()> AtOnce() {
    return [this] {
      std::lock_guard lock(mutex);
      ++atOnce;
      atOnceThread = std::this_thread::get_id();
      changed.notify_all();
    };
  }
  int AtOnceCount() {
    std::lock_guard lock(mutex);
    return atOnce;
  }
  bool WaitAtOnce(int count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(2), [&] { return atOnce >= count; });
  }
};

// A watch that took no signal gives every signal its default action back when it goes.
TEST(TerminationSignals, AWatchThatTookNoSignalGivesTheDefaultBack) {
  { TerminationSignals watch([] {}); }
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    EXPECT_TRUE(HasDefaultAction(signal));
  }
}

// Once the program has begun to end in another way, every signal is taken and calls nothing, while
// the watch lives and after it has gone: none ends the process.
TEST(TerminationSignals, AfterTheEndBeganNoSignalCallsAnythingOrEndsTheProcess) {
  Calls calls;
  {
    TerminationSignals watch(calls.OnLoop(), calls.AtOnce());
    watch.TakeAllUntilTheEnd();
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
      SCOPED_TRACE(strsignal(signal));
      ASSERT_EQ(raise(signal), 0);
      IterateUntil([] { return false; }, std::chrono::milliseconds(200));
    }
  }
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    ASSERT_FALSE(HasDefaultAction(signal)) << "the signal would end the process";
    ASSERT_EQ(raise(signal), 0);
    IterateUntil([] { return false; }, std::chrono::milliseconds(200));
  }
  EXPECT_EQ(calls.onLoop, 0);
  EXPECT_EQ(calls.AtOnceCount(), 0);
}

// The first signal that asks the program to end reaches the UI thread once, through the main
// loop; every signal is also handed over at once on another thread. The later ones change nothing,
// and after the watch has gone the signals stay taken: none ends the process.
TEST(TerminationSignals, TheFirstSignalReachesTheLoopOnceAndLaterOnesChangeNothingToTheEnd) {
  Calls calls;
  {
    TerminationSignals watch(calls.OnLoop(), calls.AtOnce());
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
      SCOPED_TRACE(strsignal(signal));
      EXPECT_FALSE(HasDefaultAction(signal));
      const int before = calls.AtOnceCount();
      ASSERT_EQ(raise(signal), 0);
      EXPECT_TRUE(calls.WaitAtOnce(before + 1));
      EXPECT_TRUE(IterateUntil([&] { return calls.onLoop != 0; }));
      Drain();
      EXPECT_EQ(calls.onLoop, 1);
    }
    EXPECT_NE(calls.atOnceThread, std::this_thread::get_id());
  }
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    ASSERT_FALSE(HasDefaultAction(signal)) << "the signal would end the process";
    ASSERT_FALSE(IsIgnored(signal));
    ASSERT_EQ(raise(signal), 0);
    IterateUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(calls.onLoop, 1);
  }
}

// While the UI thread waits for something else and handles no event, a signal is handed over at
// once all the same; the loop gets it when it runs again.
TEST(TerminationSignals, ASignalIsHandedOverAtOnceWhileTheLoopDoesNotRun) {
  Calls calls;
  TerminationSignals watch(calls.OnLoop(), calls.AtOnce());
  ASSERT_EQ(raise(SIGTERM), 0);
  EXPECT_TRUE(calls.WaitAtOnce(1));
  EXPECT_EQ(calls.onLoop, 0);
  EXPECT_TRUE(IterateUntil([&] { return calls.onLoop != 0; }));
}

// A signal that the process was started with ignored (as `nohup` starts it) stays ignored while
// the watch lives and after it: it calls nothing.
TEST(TerminationSignals, ASignalIgnoredBeforeTheWatchStaysIgnored) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    struct sigaction ignore{}, before{};
    ignore.sa_handler = SIG_IGN;
    sigaction(signal, &ignore, &before);
    Calls calls;
    {
      TerminationSignals watch(calls.OnLoop(), calls.AtOnce());
      EXPECT_TRUE(IsIgnored(signal));
      ASSERT_EQ(raise(signal), 0);
      IterateUntil([] { return false; }, std::chrono::milliseconds(200));
      EXPECT_EQ(calls.onLoop, 0);
      EXPECT_EQ(calls.atOnce, 0);
    }
    EXPECT_TRUE(IsIgnored(signal));
    sigaction(signal, &before, nullptr);
  }
}

// A program holds the signals back first thing: one that comes before the watch exists waits, and
// the watch hands it to the loop; once the watch goes, the thread holds them back again.
TEST(TerminationSignals, ASignalHeldBackBeforeTheWatchReachesItsLoopAndWaitsAgainAfterIt) {
  TerminationSignals::HoldBack();
  ASSERT_EQ(raise(SIGTERM), 0);
  int calls = 0;
  {
    TerminationSignals watch([&] { ++calls; });
    EXPECT_FALSE(IsHeldBack(SIGTERM));
    EXPECT_TRUE(IterateUntil([&] { return calls != 0; }));
    EXPECT_EQ(calls, 1);
  }
  EXPECT_TRUE(IsHeldBack(SIGTERM));
  EXPECT_TRUE(IsHeldBack(SIGHUP));
  EXPECT_TRUE(IsHeldBack(SIGINT));
  ASSERT_EQ(raise(SIGHUP), 0);
  // The process lives on; the waiting signal is taken here, and the signals let go again.
  sigset_t hangup;
  sigemptyset(&hangup);
  sigaddset(&hangup, SIGHUP);
  int taken = 0;
  EXPECT_EQ(sigwait(&hangup, &taken), 0);
  EXPECT_EQ(taken, SIGHUP);
  sigset_t all;
  sigemptyset(&all);
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&all, signal);
  pthread_sigmask(SIG_UNBLOCK, &all, nullptr);
}

}  // namespace
