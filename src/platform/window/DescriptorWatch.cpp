/*
 * Binds a GLib descriptor source to the life of an object and passes its events to the stored
 * function through GuardCallback.
 */
#include "platform/window/DescriptorWatch.h"

#include <glib-unix.h>

#include "platform/window/CallbackGuard.h"
#include "platform/window/MessageLoop.h"

namespace BV::Platform {

namespace {

gboolean Dispatch(gint, GIOCondition, gpointer onReadable) {
  MessageLoop::NoteActivity();
  GuardCallback("descriptor watch", [&] { (*static_cast<std::function<void()> *>(onReadable))(); });
  // The source stays, and it fires again for as long as unread input is left, so the function must
  // read the descriptor.
  return G_SOURCE_CONTINUE;
}

}  // namespace

DescriptorWatch::DescriptorWatch(int fd, std::function<void()> onReadable) : mOnReadable(std::move(onReadable)) {
  // The source keeps the address of mOnReadable, so it must be removed before that member goes. A
  // negative descriptor gives a watch that does nothing.
  if (fd >= 0) mSource = g_unix_fd_add(fd, G_IO_IN, Dispatch, &mOnReadable);
}

DescriptorWatch::~DescriptorWatch() {
  if (mSource != 0) g_source_remove(mSource);
}

}  // namespace BV::Platform
