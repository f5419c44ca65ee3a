/*
 * Injects pointer and key input through the X server and reads the screen back. Open starts the
 * window layer, then the constructor borrows GDK's default X connection, which the input calls and
 * Capture share. An input call returns once the server has processed it, but the resulting events
 * wait until PumpUntil or PumpPending runs the GLib main loop, so a test sends input, pumps, then
 * checks.
 */
#include "support/XTestInput.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Before Xlib, whose macros (None) would break the layer's names.
#include "platform/window/WindowSystem.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace BV::Test {

namespace {

Display *XOf(void *display) { return static_cast<Display *>(display); }

}  // namespace

std::string XTestInput::Open(std::unique_ptr<XTestInput> &input) {
  if (std::getenv("DISPLAY") == nullptr)
    return "needs an X display (DISPLAY is unset)";
  std::string error;
  if (!Platform::WindowSystem::Init(error)) {
    ADD_FAILURE() << error;
    return error;
  }
  // `input` is set even when XTest is missing, so callers must go by the returned text and not by
  // the pointer.
  input = std::make_unique<XTestInput>();
  return input->IsAvailable() ? std::string() : "the display has no XTest extension";
}

XTestInput::XTestInput() {
  GdkDisplay *display = gdk_display_get_default();
  // Returning early leaves mDisplay null, which is what IsAvailable reports.
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
  Display *x = gdk_x11_display_get_xdisplay(display);
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  if (XTestQueryExtension(x, &eventBase, &errorBase, &major, &minor)) mDisplay = x;
}

void XTestInput::MoveTo(int screenX, int screenY) {
  XTestFakeMotionEvent(XOf(mDisplay), 0, screenX, screenY, CurrentTime);
  XSync(XOf(mDisplay), False);
}

void XTestInput::Button(unsigned button, bool press) {
  XTestFakeButtonEvent(XOf(mDisplay), button, press, CurrentTime);
  XSync(XOf(mDisplay), False);
}

void XTestInput::Click(unsigned button) {
  Button(button, true);
  Button(button, false);
}

void XTestInput::Key(unsigned long keysym, bool press) {
  // Only the key itself is sent, without modifiers: XK_A and XK_a give the same keycode, so a
  // capital needs Shift held through its own Key call.
  XTestFakeKeyEvent(XOf(mDisplay), XKeysymToKeycode(XOf(mDisplay), keysym), press, CurrentTime);
  XSync(XOf(mDisplay), False);
}

void XTestInput::Tap(unsigned long keysym) {
  Key(keysym, true);
  Key(keysym, false);
}

void XTestInput::Sync() const { XSync(XOf(mDisplay), False); }

std::vector<uint32_t> XTestInput::Capture(int x, int y, int width, int height) const {
  std::vector<uint32_t> pixels;
  Display *display = XOf(mDisplay);
  Sync();
  XImage *image =
      XGetImage(display, DefaultRootWindow(display), x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  pixels.reserve(size_t(width) * size_t(height));
  for (int row = 0; row < height; ++row) {
    // The mask drops bits above the 24 colour bits, so 0xFF102030 becomes 0x102030.
    for (int column = 0; column < width; ++column) pixels.push_back(uint32_t(XGetPixel(image, column, row) & 0xFFFFFF));
  }
  XDestroyImage(image);
  return pixels;
}

bool XTestInput::PumpUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the deadline, so it is checked at least once even with a zero
  // time-out.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // The iteration does not block; the 1 ms sleep when nothing is pending avoids a busy loop and
    // lets the deadline be noticed.
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return true;
}

void XTestInput::PumpPending() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

bool XTestInput::PressCloseBox() {
  GList *toplevels = gtk_window_list_toplevels();
  GtkWidget *found = nullptr;
  for (GList *item = toplevels; item != nullptr; item = item->next)
    if (gtk_widget_get_visible(GTK_WIDGET(item->data)))
      found = GTK_WIDGET(item->data);
  // Frees the list alone; the windows still belong to GTK.
  g_list_free(toplevels);
  if (found == nullptr)
    return false;
  Display *x = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = gdk_x11_window_get_xid(gtk_widget_get_window(found));
  message.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
  message.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, message.xclient.window, False, NoEventMask, &message);
  // This only delivers the message; the window reacts once the main loop is pumped.
  XSync(x, False);
  return true;
}

}  // namespace BV::Test
