/*
 * Asks GDK afresh on each call through the pointer device of the default seat and keeps nothing
 * between calls. PointerDevice gives null without a default display, and each function turns that
 * into its own fallback.
 */
#include "platform/window/Pointer.h"

#include <gdk/gdk.h>

namespace BV::Platform {

namespace {

GdkDevice *PointerDevice() {
  GdkDisplay *display = gdk_display_get_default();
  if (display == nullptr) return nullptr;
  return gdk_seat_get_pointer(gdk_display_get_default_seat(display));
}

}  // namespace

WindowPoint GetPointerPosition() {
  GdkDevice *device = PointerDevice();
  WindowPoint point;
  if (device != nullptr) gdk_device_get_position(device, nullptr, &point.x, &point.y);
  return point;
}

uint32_t GetPointerButtons() {
  GdkDevice *device = PointerDevice();
  if (device == nullptr) return 0;
  GdkModifierType state{};
  GdkWindow *root = gdk_screen_get_root_window(gdk_screen_get_default());
  gdk_device_get_state(device, root, nullptr, &state);
  uint32_t buttons = 0;
  // GDK numbers the middle button 2 and the right one 3; left and right held together give
  // kButtonLeft | kButtonRight.
  if ((state & GDK_BUTTON1_MASK) != 0) buttons |= kButtonLeft;
  if ((state & GDK_BUTTON2_MASK) != 0) buttons |= kButtonMiddle;
  if ((state & GDK_BUTTON3_MASK) != 0) buttons |= kButtonRight;
  return buttons;
}

bool WarpPointer(WindowPoint screenPoint) {
  GdkDevice *device = PointerDevice();
  if (device == nullptr) return false;
  gdk_device_warp(device, gdk_screen_get_default(), screenPoint.x, screenPoint.y);
  // The request may sit in the client's buffer; flushing sends it now instead of when the loop
  // next runs.
  gdk_display_flush(gdk_display_get_default());
  return true;
}

}  // namespace BV::Platform
