#pragma once

#include <functional>

namespace BV::Platform {

// Turns the signals that ask a program to end (SIGTERM from a session manager or `kill`, SIGHUP
// from a closed terminal, SIGINT from Ctrl+C) into calls on the UI thread, from the message loop,
// each counting as an event of the loop. While the object lives the signals no longer end the
// process by themselves; afterwards they do again. UI thread only.
class TerminationSignals {
public:
  explicit TerminationSignals(std::function<void()> onSignal);
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals &) = delete;
  TerminationSignals &operator=(const TerminationSignals &) = delete;

private:
  std::function<void()> mOnSignal;
  unsigned mSources[3] = {0, 0, 0};
};

}  // namespace BV::Platform
