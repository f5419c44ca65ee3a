#include "platform/window/WindowSystem.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <exception>
#include <memory>
#include <thread>

#include "platform/system/DebugOutput.h"
#include "platform/window/MessageLoop.h"

namespace BV::Platform {

namespace {

struct SystemState {
  bool initialized = false;
  std::thread::id uiThread;
  bool glTried = false;
  std::unique_ptr<GlDisplay> gl;
  int lastMotionX = -1;
  int lastMotionY = -1;
  std::function<void()> connectionLost;
};

SystemState &State() {
  static auto *state = new SystemState;
  return *state;
}

// Every event but a paint and a pointer move to where the pointer already was starts a new idle
// period, as the message loop this layer stands in for counts them.
bool StartsIdlePeriod(const GdkEvent *event) {
  switch (event->type) {
  case GDK_EXPOSE:
  case GDK_DAMAGE: return false;
  case GDK_MOTION_NOTIFY: {
    SystemState &state = State();
    const int x = int(event->motion.x_root);
    const int y = int(event->motion.y_root);
    const bool moved = x != state.lastMotionX || y != state.lastMotionY;
    state.lastMotionX = x;
    state.lastMotionY = y;
    return moved;
  }
  default: return true;
  }
}

// Xlib's end for a connection that broke, instead of GDK's, which ends the process at once. Xlib
// ends the process itself should this return; a handler that loses the connection again ends it
// here.
int HandleConnectionLost(Display *) {
  static bool handling = false;
  WriteDebugOutput("The connection to the X display was lost\n");
  if (!handling && State().connectionLost) {
    handling = true;
    try {
      State().connectionLost();
    } catch (const std::exception &error) {
      WriteDebugOutput(std::string("While the program ended: ") + error.what() + "\n");
    } catch (...) {
      WriteDebugOutput("While the program ended: unknown exception\n");
    }
  }
  ::_exit(1);
}

void HandleEvent(GdkEvent *event, gpointer) {
  if (StartsIdlePeriod(event)) MessageLoop::NoteActivity();
  gtk_main_do_event(event);
}

}  // namespace

bool WindowSystem::Init(std::string &error) {
  SystemState &state = State();
  if (state.initialized) return true;
  gdk_set_allowed_backends("x11");
  g_setenv("GDK_SCALE", "1", TRUE);
  if (!gtk_init_check(nullptr, nullptr)) {
    const char *name = g_getenv("DISPLAY");
    error = std::string("cannot open the X display \"") + (name != nullptr ? name : "") + "\"";
    return false;
  }
  gdk_x11_display_set_window_scale(gdk_display_get_default(), 1);
  gdk_event_handler_set(HandleEvent, nullptr, nullptr);
  XSetIOErrorHandler(HandleConnectionLost);
  // A window that another client destroyed makes the requests already on their way to it fail,
  // and GDK ends the process for every error none of its traps expects. This trap never ends: it
  // takes each error that no trap of GDK's takes, and the program goes on as after any failed
  // call on a window that has gone.
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  state.uiThread = std::this_thread::get_id();
  state.initialized = true;
  return true;
}

bool WindowSystem::IsInitialized() { return State().initialized; }

void WindowSystem::LoadSettings() {
  if (State().initialized) gtk_settings_get_default();
}

bool WindowSystem::IsUiThread() { return State().initialized && State().uiThread == std::this_thread::get_id(); }

void WindowSystem::SetConnectionLostHandler(std::function<void()> handler) {
  State().connectionLost = std::move(handler);
}

const GlDisplay *WindowSystem::GetGlDisplay() {
  SystemState &state = State();
  if (!state.initialized) return nullptr;
  if (!state.glTried) {
    state.glTried = true;
    auto borrowed = GlDisplay::Borrow(gdk_x11_display_get_xdisplay(gdk_display_get_default()));
    if (borrowed.Ok()) state.gl = std::move(borrowed.value);
  }
  return state.gl.get();
}

}  // namespace BV::Platform
