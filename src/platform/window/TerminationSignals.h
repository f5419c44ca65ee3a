#pragma once

#include <functional>

namespace BV::Platform {

// Turns the signals that ask a program to end (SIGTERM from a session manager or `kill`, SIGHUP
// from a closed terminal, SIGINT from Ctrl+C) into calls on the UI thread, from the message loop,
// each counting as an event of the loop. While the object lives the signals no longer end the
// process by themselves; afterwards they have their default action again, and the UI thread holds
// them back again if it did before. UI thread only.
class TerminationSignals {
public:
  // Holds the signals back on the calling thread and on every thread it starts from now on: a
  // signal waits until a watch takes it, instead of ending the process halfway through its start.
  // A program calls it first thing, before it starts any thread; the UI thread's watch then takes
  // what came meanwhile.
  static void HoldBack();

  explicit TerminationSignals(std::function<void()> onSignal);
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals &) = delete;
  TerminationSignals &operator=(const TerminationSignals &) = delete;

private:
  std::function<void()> mOnSignal;
  unsigned mSources[3] = {0, 0, 0};
  bool mHeldBack = false;  // whether the signals were held back on this thread before
};

}  // namespace BV::Platform
