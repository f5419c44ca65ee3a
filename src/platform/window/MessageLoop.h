#pragma once

#include <exception>
#include <functional>

namespace BV::Platform {

class Window;

// One running message loop: it handles the window system's events one at a time and, whenever
// nothing is waiting, runs idle passes. An idle period is a run of passes with the counts 0, 1
// and 2 that stops early when a pass answers false; it starts afresh after every event except a
// paint or a pointer move to the same point, and after each tick of a window timer, a posted close
// and a wake-up. Pending paints are done before an idle pass.
//
// Loops nest (a modal window's loop runs inside the handling of an event of the outer loop).
// A posted quit ends every running loop from the innermost outwards, each with kQuit, but only
// once the closes posted before or after it have run. UI thread only, except Wake.
//
// An exception that a callback of the window system could not let through (CallbackGuard) is
// carried to the loop and raised out of Run once the callback has returned, so that it goes the
// way of an exception out of an idle pass.
class MessageLoop {
public:
  // One idle pass with its count in the idle period; true while more passes are wanted.
  using IdleHandler = std::function<bool(int count)>;

  static constexpr int kQuit = -1;
  static constexpr int kLastIdleCount = 2;

  explicit MessageLoop(IdleHandler idle);
  MessageLoop(const MessageLoop &) = delete;
  MessageLoop &operator=(const MessageLoop &) = delete;

  // Runs until End (its result) or a quit (kQuit). Lets through what an idle pass throws and
  // raises a carried exception.
  int Run();
  // Ends the loop with the result once the event or idle pass being handled is done.
  void End(int result);
  bool IsRunning() const { return mRunning; }

  // Ends the running loops, innermost first. A quit posted while no loop runs ends the next one.
  static void PostQuit();
  // Any thread: ends the wait for an event and starts a new idle period.
  static void Wake();
  // Starts a new idle period: the window layer calls it for the events it counts as messages.
  static void NoteActivity();

  // The window's close, run by a loop before a quit posted before or after it; dropped when the
  // window goes first. Windows post through Window::PostClose.
  static void PostClose(Window &window);
  static void ForgetWindow(const Window &window);

  // Keeps an exception caught at a callback of the window system's C code for the running loop,
  // which raises it once the callback has returned; with no loop running, the next one raises
  // it. The first exception kept is raised; later ones until then are dropped.
  static void CarryException(std::exception_ptr error) noexcept;

private:
  // Whether an event, a posted close, a wake-up or a quit is waiting.
  static bool HasWork();
  // Handles one posted close, wake-up or event, waiting for one when there is none.
  static void PumpOne();
  // Raises the carried exception, if any.
  static void RaiseCarried();

  IdleHandler mIdle;
  bool mRunning = false;
  bool mEnded = false;
  int mResult = 0;
};

}  // namespace BV::Platform
