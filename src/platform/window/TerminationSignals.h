#pragma once

#include <functional>

namespace BV::Platform {

// Turns the signals that ask a program to end (SIGTERM from a session manager or `kill`, SIGHUP
// from a closed terminal, SIGINT from Ctrl+C) into calls: on the UI thread, from the message loop,
// counting as an event of the loop, and at once on a thread of the watch's own, which runs even
// while the UI thread waits for something. The first signal is the program's request to end; the
// later ones are taken and change nothing, in every thread, until the process ends, also after
// the watch is gone. So are all of them once the program has begun to end in another way. A
// signal that the process was started with ignored (SIG_IGN, as `nohup` starts a program) stays
// ignored. While the watch lives the signals no longer end the process by themselves; when it goes
// before any came and before the end began, they have their default action again, and the UI
// thread holds them back again if it did before. UI thread only, but for TakeAllUntilTheEnd.
class TerminationSignals {
public:
  // Holds the signals back on the calling thread and on every thread it starts from now on: a
  // signal waits until a watch takes it, instead of ending the process halfway through its start.
  // A program calls it first thing, before it starts any thread; the UI thread's watch then takes
  // what came meanwhile.
  static void HoldBack();

  // `onSignal` runs on the UI thread for the first signal only; `atOnce` runs on the watch's
  // thread for every signal, so it must be safe on any thread at any time.
  explicit TerminationSignals(std::function<void()> onSignal, std::function<void()> atOnce = {});
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals &) = delete;
  TerminationSignals &operator=(const TerminationSignals &) = delete;

  // The program has begun to end, however it began (its window closed, a lost display): from now
  // on every signal is taken and calls nothing, in every thread, until the process has ended,
  // also after the watch is gone. Any thread.
  void TakeAllUntilTheEnd();

private:
  struct Watch;

  Watch *mWatch;          // outlives the object once a signal came or the end began
  bool mHeldBack = false;  // whether the signals were held back on this thread before
};

}  // namespace BV::Platform
