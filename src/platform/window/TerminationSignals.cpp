#include "platform/window/TerminationSignals.h"

#include <glib-unix.h>
#include <pthread.h>

#include <csignal>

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

gboolean Dispatch(gpointer onSignal) {
  MessageLoop::NoteActivity();
  GuardCallback("termination signal", [&] { (*static_cast<std::function<void()> *>(onSignal))(); });
  return G_SOURCE_CONTINUE;
}

}  // namespace

void TerminationSignals::HoldBack() { SetHeldBack(true); }

// GLib's handlers are in place before the signals are let through: one that came while they were
// held back reaches the loop's first iteration.
TerminationSignals::TerminationSignals(std::function<void()> onSignal)
    : mOnSignal(std::move(onSignal)), mHeldBack(AreHeldBack()) {
  for (size_t i = 0; i < std::size(kSignals); ++i) mSources[i] = g_unix_signal_add(kSignals[i], Dispatch, &mOnSignal);
  SetHeldBack(false);
}

// GLib gives a signal its default action back once no source watches it.
TerminationSignals::~TerminationSignals() {
  if (mHeldBack) SetHeldBack(true);
  for (unsigned source : mSources) g_source_remove(source);
}

}  // namespace BV::Platform
