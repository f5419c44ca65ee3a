#include "platform/window/TerminationSignals.h"

#include <glib-unix.h>
#include <pthread.h>

#include <atomic>
#include <csignal>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/DebugOutput.h"
#include "platform/window/CallbackGuard.h"
#include "platform/window/MessageLoop.h"

namespace BV::Platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

sigset_t SignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kSignals) sigaddset(&set, signal);
  return set;
}

// Whether this thread held back the signals.
bool AreHeldBack() {
  sigset_t current;
  pthread_sigmask(SIG_BLOCK, nullptr, &current);
  return sigismember(&current, kSignals[0]) == 1;
}

void SetHeldBack(bool held) {
  const sigset_t set = SignalSet();
  pthread_sigmask(held ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

bool IsIgnored(int signal) {
  struct sigaction action{};
  sigaction(signal, nullptr, &action);
  return action.sa_handler == SIG_IGN;
}

}  // namespace

// What GLib's sources call back. GLib puts its handler in place while a source for the signal
// exists, whatever the signal's action was, and gives the signal its default action back (even
// over SIG_IGN) once the last one goes: once a signal came or the end began, the sources therefore
// stay, with this, until the process ends. The only signal handler is GLib's, which marks the
// signal and wakes GLib's worker thread, both safe in a handler; what the sources call runs on
// threads.
struct TerminationSignals::Watch {
  std::function<void()> onSignal;
  std::function<void()> atOnce;
  bool taken = false;              // whether onSignal ran, or never may; UI thread only
  std::atomic<bool> came{false};   // whether a signal came
  std::atomic<bool> ending{false};  // whether the program has begun to end: nothing is called
  GMainContext *context = g_main_context_new();  // the watch's thread's
  GMainLoop *loop = g_main_loop_new(context, FALSE);
  std::vector<GSource *> sources;
  std::thread thread;

  static gboolean OnLoop(gpointer data) {
    auto *watch = static_cast<Watch *>(data);
    watch->came = true;
    if (watch->taken || watch->ending) return G_SOURCE_CONTINUE;
    watch->taken = true;
    MessageLoop::NoteActivity();
    GuardCallback("termination signal", watch->onSignal);
    return G_SOURCE_CONTINUE;
  }

  static gboolean AtOnce(gpointer data) {
    auto *watch = static_cast<Watch *>(data);
    watch->came = true;
    if (watch->ending) return G_SOURCE_CONTINUE;
    try {
      if (watch->atOnce) watch->atOnce();
    } catch (const std::exception &error) {
      WriteDebugOutput(std::string("window layer: termination signal: ") + error.what() + "\n");
    } catch (...) {
      WriteDebugOutput("window layer: termination signal: unknown exception\n");
    }
    return G_SOURCE_CONTINUE;
  }

  void Add(int signal, GSourceFunc call, GMainContext *to) {
    GSource *source = g_unix_signal_source_new(signal);
    g_source_set_callback(source, call, this, nullptr);
    g_source_attach(source, to);
    sources.push_back(source);
  }
};

void TerminationSignals::HoldBack() { SetHeldBack(true); }

void TerminationSignals::TakeAllUntilTheEnd() { mWatch->ending = true; }

// GLib's handlers are in place before the signals are let through: one that came while they were
// held back reaches the loop's first iteration. The watch's thread starts with them held back,
// where the UI thread holds them back, and takes none itself.
TerminationSignals::TerminationSignals(std::function<void()> onSignal, std::function<void()> atOnce)
    : mWatch(new Watch), mHeldBack(AreHeldBack()) {
  mWatch->onSignal = std::move(onSignal);
  mWatch->atOnce = std::move(atOnce);
  for (const int signal : kSignals) {
    if (IsIgnored(signal)) continue;
    mWatch->Add(signal, &Watch::OnLoop, nullptr);
    mWatch->Add(signal, &Watch::AtOnce, mWatch->context);
  }
  mWatch->thread = std::thread([watch = mWatch] {
    g_main_context_push_thread_default(watch->context);
    g_main_loop_run(watch->loop);
    g_main_context_pop_thread_default(watch->context);
  });
  SetHeldBack(false);
}

TerminationSignals::~TerminationSignals() {
  if (mHeldBack) SetHeldBack(true);
  // Through the watch's loop: a quit that came before the loop ran would be lost.
  GSource *quit = g_idle_source_new();
  g_source_set_callback(
      quit,
      [](gpointer loop) {
        g_main_loop_quit(static_cast<GMainLoop *>(loop));
        return G_SOURCE_REMOVE;
      },
      mWatch->loop, nullptr);
  g_source_attach(quit, mWatch->context);
  g_source_unref(quit);
  mWatch->thread.join();
  if (mWatch->came || mWatch->ending) {
    // The signals stay taken: the sources and what they call stay to the process's end, calling
    // nothing any more.
    mWatch->taken = true;
    mWatch->onSignal = nullptr;
    mWatch->atOnce = nullptr;
    return;
  }
  for (GSource *source : mWatch->sources) {
    g_source_destroy(source);
    g_source_unref(source);
  }
  g_main_loop_unref(mWatch->loop);
  g_main_context_unref(mWatch->context);
  delete mWatch;
}

}  // namespace BV::Platform
