/*
 * Wraps GDK cursors and keeps one process-wide choice of cursor on the registered windows. The
 * choice, the show counter and the window list live in one shared state; the methods that change
 * what is seen call Apply, which works out the cursor and sets it on each window.
 */
#include "platform/window/Cursor.h"

#include <gdk/gdk.h>

#include <algorithm>
#include <vector>

namespace BV::Platform {

namespace {

struct CursorState {
  const Cursor *current = nullptr;
  int showCount = 0;
  GdkCursor *blank = nullptr;
  std::vector<GdkWindow *> windows;
};

// Allocated once and not freed, so a Cursor destroyed while the process exits still finds it.
CursorState &State() {
  static auto *state = new CursorState;
  return *state;
}

}  // namespace

std::unique_ptr<Cursor> Cursor::FromName(const std::string &cssName) {
  GdkDisplay *display = gdk_display_get_default();
  if (display == nullptr) return nullptr;
  GdkCursor *cursor = gdk_cursor_new_from_name(display, cssName.c_str());
  if (cursor == nullptr) return nullptr;
  return std::unique_ptr<Cursor>(new Cursor(cursor));
}

std::unique_ptr<Cursor> Cursor::FromImage(std::span<const uint8_t> encoded, int hotX, int hotY) {
  GdkDisplay *display = gdk_display_get_default();
  if (display == nullptr || encoded.empty()) return nullptr;
  GdkPixbufLoader *loader = gdk_pixbuf_loader_new();
  const bool written = gdk_pixbuf_loader_write(loader, encoded.data(), encoded.size(), nullptr);
  // Closed even after a failed write, because a loader must be closed before its last reference
  // goes.
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf *image = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  // The loader owns the image, so the cursor is made before the loader is released.
  GdkCursor *cursor = image != nullptr ? gdk_cursor_new_from_pixbuf(display, image, hotX, hotY) : nullptr;
  g_object_unref(loader);
  if (cursor == nullptr) return nullptr;
  return std::unique_ptr<Cursor>(new Cursor(cursor));
}

Cursor::~Cursor() {
  // Puts the windows back to the default first, so that the state keeps no pointer to a destroyed
  // cursor.
  if (State().current == this) SetCurrent(nullptr);
  g_object_unref(mCursor);
}

const Cursor *Cursor::SetCurrent(const Cursor *cursor) {
  const Cursor *previous = State().current;
  if (cursor != previous) {
    State().current = cursor;
    Apply();
  }
  return previous;
}

const Cursor *Cursor::GetCurrent() { return State().current; }

int Cursor::Show(bool show) {
  CursorState &state = State();
  const bool wasShown = state.showCount >= 0;
  state.showCount += show ? 1 : -1;
  // Only a step between 0 and -1 changes what is seen; going from -1 to -2 just counts.
  if (wasShown != (state.showCount >= 0)) Apply();
  return state.showCount;
}

void Cursor::AddWindow(GdkWindow *window) {
  State().windows.push_back(window);
  Apply();
}

// The list holds plain pointers that Apply uses, so a window must be removed before it is
// destroyed.
void Cursor::RemoveWindow(GdkWindow *window) { std::erase(State().windows, window); }

void Cursor::Apply() {
  CursorState &state = State();
  // With a null cursor GDK shows the one of the parent window, for a top-level window the default.
  GdkCursor *shown = state.current != nullptr ? state.current->mCursor : nullptr;
  if (state.showCount < 0 && !state.windows.empty()) {
    // Made at the first hide, when a window can name the display, and then kept for later hides.
    if (state.blank == nullptr)
      state.blank = gdk_cursor_new_for_display(gdk_window_get_display(state.windows.front()), GDK_BLANK_CURSOR);
    shown = state.blank;
  }
  for (GdkWindow *window : state.windows) gdk_window_set_cursor(window, shown);
}

}  // namespace BV::Platform
