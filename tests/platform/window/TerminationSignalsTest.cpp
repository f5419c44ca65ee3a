#include <gtest/gtest.h>

#include <glib.h>
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>

#include "platform/window/TerminationSignals.h"

namespace {

using BV::Platform::TerminationSignals;

// Handles the main context's events until the condition holds or two seconds passed.
bool IterateUntil(const std::function<bool()> &condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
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

// Each signal that asks the program to end reaches the UI thread once, through the main loop,
// and the process lives on; once the watch is gone the signal has its default action again.
TEST(TerminationSignals, EachSignalIsHandedToTheLoopOnceAndTheDefaultComesBackAfterwards) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    int calls = 0;
    {
      TerminationSignals watch([&] { ++calls; });
      EXPECT_FALSE(HasDefaultAction(signal));
      ASSERT_EQ(raise(signal), 0);
      EXPECT_TRUE(IterateUntil([&] { return calls != 0; }));
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      EXPECT_EQ(calls, 1);
    }
    EXPECT_TRUE(HasDefaultAction(signal));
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
