#include "platform/window/TerminationSignals.h"

#include <glib-unix.h>

#include <csignal>

#include "platform/window/CallbackGuard.h"
#include "platform/window/MessageLoop.h"

namespace BV::Platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

gboolean Dispatch(gpointer onSignal) {
  MessageLoop::NoteActivity();
  GuardCallback("termination signal", [&] { (*static_cast<std::function<void()> *>(onSignal))(); });
  return G_SOURCE_CONTINUE;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal) : mOnSignal(std::move(onSignal)) {
  for (size_t i = 0; i < std::size(kSignals); ++i) mSources[i] = g_unix_signal_add(kSignals[i], Dispatch, &mOnSignal);
}

// GLib gives a signal its default action back once no source watches it.
TerminationSignals::~TerminationSignals() {
  for (unsigned source : mSources) g_source_remove(source);
}

}  // namespace BV::Platform
