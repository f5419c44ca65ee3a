#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

typedef struct _GdkCursor GdkCursor;
typedef struct _GdkWindow GdkWindow;

namespace BV::Platform {

// A mouse cursor, and the one cursor the process shows over all its windows. The current
// cursor is shown while the show counter is 0 or more; below 0 the pointer is invisible over
// the windows. UI thread only.
class Cursor {
public:
  // A cursor of the display's theme by its CSS name ("default", "text", "wait", "crosshair",
  // "move", "nwse-resize", "pointer", ...); null without a display or when the theme has none.
  static std::unique_ptr<Cursor> FromName(const std::string &cssName);
  // A cursor from an encoded image (PNG) with its hot spot; null when the image cannot be read.
  static std::unique_ptr<Cursor> FromImage(std::span<const uint8_t> encoded, int hotX, int hotY);
  ~Cursor();
  Cursor(const Cursor &) = delete;
  Cursor &operator=(const Cursor &) = delete;

  // Makes the cursor the one shown over every window (null: the arrow); the previous one.
  static const Cursor *SetCurrent(const Cursor *cursor);
  static const Cursor *GetCurrent();
  // Counts a show (+1) or a hide (-1); the counter after the change, which starts at 0.
  static int Show(bool show);

  // The windows the current cursor is shown over; the window layer adds and removes its own.
  static void AddWindow(GdkWindow *window);
  static void RemoveWindow(GdkWindow *window);

private:
  explicit Cursor(GdkCursor *cursor) : mCursor(cursor) {}
  // Puts the cursor that should be seen on every window.
  static void Apply();

  GdkCursor *mCursor;
};

}  // namespace BV::Platform
