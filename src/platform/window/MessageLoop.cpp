/*
 * Lays a loop with idle passes over GLib's main context. Run makes idle passes while HasWork finds
 * nothing, then lets PumpOne handle a single item, and the shared activity flag tells it whether
 * that item starts a new idle period. Posted closes, the quit and the carried exception also sit
 * in one process-wide state, so whichever nested loop is running serves them. Only sWoken is
 * atomic, because Wake may come from another thread.
 */
#include "platform/window/MessageLoop.h"

#include <gtk/gtk.h>

#include <atomic>
#include <deque>
#include <utility>

#include "platform/window/Window.h"

namespace BV::Platform {

namespace {

struct LoopState {
  std::deque<Window *> posted;  // windows whose close was posted, in posting order
  bool quit = false;
  bool activity = false;
  int depth = 0;
  std::exception_ptr carried;
};

LoopState &State() {
  // Never deleted, so code that runs while statics are destroyed can still use it.
  static auto *state = new LoopState;
  return *state;
}

std::atomic<bool> sWoken{false};

// Paints what was invalidated, as Windows does before it lets a loop go idle.
void PaintPending() {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gdk_window_process_all_updates();
  G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace

MessageLoop::MessageLoop(IdleHandler idle) : mIdle(std::move(idle)) {}

int MessageLoop::Run() {
  LoopState &state = State();
  mRunning = true;
  mEnded = false;
  ++state.depth;
  bool quitting = false;
  // Also when an exception leaves the loop: the loops around it go on counting right.
  struct Leave {
    MessageLoop &loop;
    bool &quitting;
    ~Leave() {
      loop.mRunning = false;
      // The outermost loop takes the quit; inner ones leave it for the loops around them.
      if (--State().depth == 0 && quitting) State().quit = false;
    }
  } leave{*this, quitting};
  bool idle = true;
  int count = 0;
  for (;;) {
    RaiseCarried();
    while (idle && !mEnded && !HasWork()) {
      PaintPending();
      RaiseCarried();
      // Painting can itself bring new work, which then goes before the idle pass.
      if (HasWork()) break;
      const bool more = mIdle && mIdle(count);
      // A handler that keeps answering true gets counts 0, 1 and 2; after that 2 < 2 fails, idle
      // ends and PumpOne may block.
      idle = more && count < kLastIdleCount;
      ++count;
    }
    if (mEnded) break;
    if (state.quit && state.posted.empty()) {
      quitting = true;
      mResult = kQuit;
      break;
    }
    state.activity = false;
    PumpOne();
    if (state.activity) {
      idle = true;
      count = 0;
    }
    if (mEnded) break;
  }
  return mResult;
}

void MessageLoop::End(int result) {
  if (!mRunning) return;
  mEnded = true;
  mResult = result;
  g_main_context_wakeup(nullptr);
}

void MessageLoop::PostQuit() {
  State().quit = true;
  g_main_context_wakeup(nullptr);
}

void MessageLoop::Wake() {
  sWoken = true;
  g_main_context_wakeup(nullptr);
}

void MessageLoop::NoteActivity() { State().activity = true; }

void MessageLoop::PostClose(Window &window) {
  State().posted.push_back(&window);
  g_main_context_wakeup(nullptr);
}

// Removes every entry of the window, which may have been posted twice, so that PumpOne never calls
// a destroyed one.
void MessageLoop::ForgetWindow(const Window &window) { std::erase(State().posted, &window); }

void MessageLoop::CarryException(std::exception_ptr error) noexcept {
  LoopState &state = State();
  if (!state.carried) state.carried = std::move(error);
}

void MessageLoop::RaiseCarried() {
  LoopState &state = State();
  // The slot is emptied before the throw, so the exception is raised once and a later one can be
  // kept.
  if (state.carried) std::rethrow_exception(std::exchange(state.carried, nullptr));
}

bool MessageLoop::HasWork() {
  const LoopState &state = State();
  return !state.posted.empty() || state.quit || sWoken || g_main_context_pending(nullptr);
}

void MessageLoop::PumpOne() {
  LoopState &state = State();
  if (!state.posted.empty()) {
    Window *window = state.posted.front();
    // Taken off before delivery: a loop nested in it would otherwise deliver the same close again.
    state.posted.pop_front();
    state.activity = true;
    window->DeliverClose();
    return;
  }
  if (!sWoken.exchange(false)) {
    g_main_context_iteration(nullptr, TRUE);
    // A wake-up that came during the blocking wait counts too; a plain event leaves activity to
    // NoteActivity.
    if (!sWoken.exchange(false)) return;
  }
  state.activity = true;
}

}  // namespace BV::Platform
