#include <gtest/gtest.h>

#include <glib.h>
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

}  // namespace
