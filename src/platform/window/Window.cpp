#include "platform/window/Window.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/draw/Graphics.h"
#include "platform/window/CallbackGuard.h"
#include "platform/window/Cursor.h"
#include "platform/window/FileDropTarget.h"
#include "platform/window/Keyboard.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowEvents.h"
#include "platform/window/WindowSystem.h"

// Xlib's macros (None, Status) clash with the drawing layer's names: its headers come first.
#include <X11/Xatom.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace BV::Platform {

// Invalidations asked for by other threads, waiting to be handed to the UI thread in one go.
struct PendingInvalidation {
  std::mutex mutex;
  GtkWidget *area = nullptr;  // null once the window is gone
  std::vector<RectI> rects;
  bool scheduled = false;

  // Runs on the UI thread: queues the paints collected so far.
  static gboolean Apply(gpointer data) {
    auto &self = **static_cast<std::shared_ptr<PendingInvalidation> *>(data);
    const std::lock_guard lock(self.mutex);
    self.scheduled = false;
    for (const RectI &rect : self.rects) {
      if (self.area != nullptr) gtk_widget_queue_draw_area(self.area, rect.x, rect.y, rect.width, rect.height);
    }
    self.rects.clear();
    return G_SOURCE_REMOVE;
  }

  static void Release(gpointer data) { delete static_cast<std::shared_ptr<PendingInvalidation> *>(data); }
};

namespace {

std::vector<Window *> &AllWindows() {
  static auto *windows = new std::vector<Window *>;
  return *windows;
}

Window *sActive = nullptr;

constexpr int kPointerEvents = GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                               GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_LEAVE_NOTIFY_MASK;

uint32_t SettingOf(const char *name) {
  gint value = 0;
  g_object_get(gtk_settings_get_default(), name, &value, nullptr);
  return uint32_t(std::max(value, 0));
}

// GTK's button numbers 1, 2, 3 as the bits of the left, middle and right buttons; 0 for others.
uint32_t ButtonBit(guint button) {
  switch (button) {
  case 1: return kButtonLeft;
  case 2: return kButtonMiddle;
  case 3: return kButtonRight;
  default: return 0;
  }
}

// The modifiers a pointer event carries: Ctrl, Shift, Alt.
uint32_t PointerModifiers(guint state) {
  uint32_t modifiers = 0;
  if ((state & GDK_CONTROL_MASK) != 0) modifiers |= kModCtrl;
  if ((state & GDK_SHIFT_MASK) != 0) modifiers |= kModShift;
  if ((state & GDK_MOD1_MASK) != 0) modifiers |= kModAlt;
  return modifiers;
}

// Shows and activates the window. A window presented for the first time is only mapped, and
// gets the keyboard only when a window manager gives it (there may be none): it is shown first.
void ShowActive(GtkWidget *window) {
  gtk_widget_show(window);
  gtk_window_present(GTK_WINDOW(window));
}

WindowPoint PointOf(double x, double y) { return {int(std::floor(x)), int(std::floor(y))}; }

// How long a window manager that offers to tell a window's frame before it is shown gets to
// answer; one that did not answer in time is not asked again, so that it costs one wait at most.
constexpr std::chrono::milliseconds kFrameExtentsWait{250};
bool sFrameExtentsUnanswered = false;

// The window's _NET_FRAME_EXTENTS (left, right, top, bottom), if the window manager set it.
std::optional<std::array<int, 4>> ReadFrameExtents(GdkDisplay *display, ::Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char *data = nullptr;
  gdk_x11_display_error_trap_push(display);
  const int status = XGetWindowProperty(GDK_DISPLAY_XDISPLAY(display), window,
                                        gdk_x11_get_xatom_by_name_for_display(display, "_NET_FRAME_EXTENTS"), 0, 4,
                                        False, XA_CARDINAL, &type, &format, &count, &after, &data);
  gdk_x11_display_error_trap_pop_ignored(display);
  std::optional<std::array<int, 4>> extents;
  if (status == Success && type == XA_CARDINAL && format == 32 && count == 4) {
    const auto *values = reinterpret_cast<const long *>(data);
    extents = std::array<int, 4>{int(values[0]), int(values[1]), int(values[2]), int(values[3])};
  }
  if (data != nullptr) XFree(data);
  return extents;
}

// The frame a window manager will put around a framed top-level window not shown yet, asked for
// with _NET_REQUEST_FRAME_EXTENTS unless it has told it already; none without a window manager
// that offers it, or without an answer within the wait.
std::optional<std::array<int, 4>> AskFrameExtents(GdkWindow *window) {
  GdkDisplay *display = gdk_window_get_display(window);
  GdkScreen *screen = gdk_window_get_screen(window);
  const GdkWindowTypeHint hint = gdk_window_get_type_hint(window);
  if (sFrameExtentsUnanswered || (hint != GDK_WINDOW_TYPE_HINT_NORMAL && hint != GDK_WINDOW_TYPE_HINT_DIALOG) ||
      !gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_REQUEST_FRAME_EXTENTS")))
    return std::nullopt;
  const ::Window xid = gdk_x11_window_get_xid(window);
  if (const auto told = ReadFrameExtents(display, xid)) return told;
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = xid;
  request.xclient.message_type = gdk_x11_get_xatom_by_name_for_display(display, "_NET_REQUEST_FRAME_EXTENTS");
  request.xclient.format = 32;
  XSendEvent(GDK_DISPLAY_XDISPLAY(display), gdk_x11_window_get_xid(gdk_screen_get_root_window(screen)), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(GDK_DISPLAY_XDISPLAY(display));
  const auto deadline = std::chrono::steady_clock::now() + kFrameExtentsWait;
  do {
    if (const auto extents = ReadFrameExtents(display, xid)) return extents;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  } while (std::chrono::steady_clock::now() < deadline);
  sFrameExtentsUnanswered = true;
  return std::nullopt;
}

KeyInput KeyInputOf(const GdkEventKey *event) {
  KeyInput input;
  input.keyval = event->keyval;
  input.hardwareCode = event->hardware_keycode;
  input.state = event->state;
  input.press = event->type == GDK_KEY_PRESS;
  GdkKeymap *keymap = gdk_keymap_get_for_display(gdk_window_get_display(event->window));
  for (int level = 0; level < 2; ++level) {
    guint keyval = 0;
    if (gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode,
                                            level == 0 ? GdkModifierType(0) : GDK_SHIFT_MASK, 0, &keyval, nullptr,
                                            nullptr, nullptr)) {
      input.groupZeroKeyvals[level] = keyval;
    }
  }
  return input;
}

}  // namespace

// GTK's signals of the window's widgets. Each call out goes through GuardCallback, and a handler
// stops when the call destroyed the window.
struct WindowSignals {
  static gboolean HandleDraw(GtkWidget *, cairo_t *cr, gpointer data) {
    auto *self = static_cast<Window *>(data);
    GdkRectangle clip;
    if (!gdk_cairo_get_clip_rectangle(cr, &clip)) return TRUE;
    PaintRequest request{{clip.x, clip.y, clip.width, clip.height}, nullptr};
    GuardCallback("paint", [&] {
      if (self->mGlPixelFormat != 0) {
        self->mEvents.OnPaint(request);
      } else {
        Graphics graphics(cr);
        request.graphics = &graphics;
        self->mEvents.OnPaint(request);
      }
    });
    return TRUE;
  }

  static void HandleSizeAllocate(GtkWidget *, GdkRectangle *allocation, gpointer data) {
    auto *self = static_cast<Window *>(data);
    self->mWidth = allocation->width;
    self->mHeight = allocation->height;
    self->DeliverSize();
  }

  static gboolean HandleButtonPress(GtkWidget *, GdkEventButton *event, gpointer data) {
    auto *self = static_cast<Window *>(data);
    const uint32_t button = ButtonBit(event->button);
    // GDK's own double- and triple-press events come besides the plain presses: the layer finds
    // double-clicks itself.
    if (event->type != GDK_BUTTON_PRESS || button == 0 || !self->mEnabled) return TRUE;
    if (!self->mActive) {
      gtk_window_present_with_time(GTK_WINDOW(self->mToplevel), event->time);
      self->Activate();
    }
    const WindowPoint point = PointOf(event->x, event->y);
    const MouseAction action = self->mClicks.Press(button, event->time, point);
    GuardCallback("button press",
                  [&] { self->mEvents.OnMouseButton(action, button, point, PointerModifiers(event->state)); });
    return TRUE;
  }

  static gboolean HandleButtonRelease(GtkWidget *, GdkEventButton *event, gpointer data) {
    auto *self = static_cast<Window *>(data);
    const uint32_t button = ButtonBit(event->button);
    if (button == 0 || !self->mEnabled) return TRUE;
    GuardCallback("button release", [&] {
      self->mEvents.OnMouseButton(MouseAction::Release, button, PointOf(event->x, event->y),
                                  PointerModifiers(event->state));
    });
    return TRUE;
  }

  static gboolean HandleMotion(GtkWidget *, GdkEventMotion *event, gpointer data) {
    auto *self = static_cast<Window *>(data);
    if (!self->mEnabled) return TRUE;
    GuardCallback("move",
                  [&] { self->mEvents.OnMouseMove(PointOf(event->x, event->y), PointerModifiers(event->state)); });
    return TRUE;
  }

  // The pointer left with no button held: one move outside the client area tells the owner.
  static gboolean HandleLeave(GtkWidget *, GdkEventCrossing *event, gpointer data) {
    auto *self = static_cast<Window *>(data);
    constexpr guint kButtons = GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK;
    if (!self->mEnabled || event->detail == GDK_NOTIFY_INFERIOR || (event->state & kButtons) != 0 ||
        (event->mode != GDK_CROSSING_NORMAL && event->mode != GDK_CROSSING_UNGRAB)) {
      return FALSE;
    }
    WindowPoint point = PointOf(event->x, event->y);
    if (point.x >= 0 && point.y >= 0 && point.x < self->mWidth && point.y < self->mHeight) point = {-1, -1};
    GuardCallback("leave", [&] { self->mEvents.OnMouseMove(point, PointerModifiers(event->state)); });
    return FALSE;
  }

  static gboolean HandleScroll(GtkWidget *, GdkEventScroll *event, gpointer data) {
    auto *self = static_cast<Window *>(data);
    if (!self->mEnabled) return TRUE;
    const WindowPoint point = PointOf(event->x, event->y);
    const uint32_t modifiers = PointerModifiers(event->state);
    std::optional<WheelDirection> steps[2];
    switch (event->direction) {
    case GDK_SCROLL_UP: steps[0] = self->mWheel.Add(WheelAccumulator::kVertical, WheelAccumulator::kNotch); break;
    case GDK_SCROLL_DOWN: steps[0] = self->mWheel.Add(WheelAccumulator::kVertical, -WheelAccumulator::kNotch); break;
    case GDK_SCROLL_LEFT: steps[1] = self->mWheel.Add(WheelAccumulator::kHorizontal, -WheelAccumulator::kNotch); break;
    case GDK_SCROLL_RIGHT: steps[1] = self->mWheel.Add(WheelAccumulator::kHorizontal, WheelAccumulator::kNotch); break;
    case GDK_SCROLL_SMOOTH: {
      // GTK's smooth deltas count notches down and right; the wheel counts 120 a notch up and right.
      double dx = 0;
      double dy = 0;
      gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent *>(event), &dx, &dy);
      if (dy != 0) steps[0] = self->mWheel.Add(WheelAccumulator::kVertical, int(std::lround(-dy * 120)));
      if (dx != 0) steps[1] = self->mWheel.Add(WheelAccumulator::kHorizontal, int(std::lround(dx * 120)));
      break;
    }
    }
    const std::weak_ptr<int> life = self->mLife;
    for (const auto &step : steps) {
      if (step && !life.expired()) GuardCallback("wheel", [&] { self->mEvents.OnMouseWheel(*step, point, modifiers); });
    }
    return TRUE;
  }

  static gboolean HandleGrabBroken(GtkWidget *, GdkEventGrabBroken *, gpointer data) {
    auto *self = static_cast<Window *>(data);
    GuardCallback("capture lost", [&] { self->mEvents.OnCaptureChanged(); });
    return FALSE;
  }

  // Every key is the window's own: Tab, F10 and Alt never reach GTK's focus and mnemonics.
  static gboolean HandleKey(GtkWidget *, GdkEventKey *event, gpointer data) {
    auto *self = static_cast<Window *>(data);
    if (!self->mEnabled) return TRUE;
    const KeyStroke stroke = Keyboard::Process().Translate(KeyInputOf(event));
    const std::weak_ptr<int> life = self->mLife;
    GuardCallback("key", [&] { self->mEvents.OnKey(stroke); });
    for (const char16_t character : stroke.characters) {
      if (life.expired()) break;
      GuardCallback("character", [&] { self->mEvents.OnCharacter(character, stroke.modifiers); });
    }
    return TRUE;
  }

  static gboolean HandleFocusIn(GtkWidget *, GdkEventFocus *, gpointer data) {
    static_cast<Window *>(data)->Activate();
    return FALSE;
  }

  static gboolean HandleFocusOut(GtkWidget *, GdkEventFocus *, gpointer data) {
    Keyboard::Process().ReleaseAll();
    static_cast<Window *>(data)->Deactivate();
    return FALSE;
  }

  static gboolean HandleDelete(GtkWidget *, GdkEvent *, gpointer data) {
    auto *self = static_cast<Window *>(data);
    GuardCallback("close box", [&] { self->mEvents.OnCloseBox(); });
    return TRUE;
  }

  // Another program destroys the window; GDK has not taken it in yet, and the window's frame clock
  // still runs. A window that had the keyboard has a restyle pending on that clock from losing it,
  // which GTK can no longer end once the clock has gone with the window, and reports as critical
  // when the widgets go: hidden now, the window ends it.
  static GdkFilterReturn FilterDestroy(GdkXEvent *xevent, GdkEvent *, gpointer data) {
    const auto *event = static_cast<const XEvent *>(xevent);
    auto *self = static_cast<Window *>(data);
    if (event->type == DestroyNotify &&
        event->xdestroywindow.window == gdk_x11_window_get_xid(gtk_widget_get_window(self->mToplevel)))
      gtk_widget_hide(self->mToplevel);
    return GDK_FILTER_CONTINUE;
  }

  // Another program destroyed the window. GTK would destroy the widgets under the object: they
  // stay until the object goes, and the owner hears of it.
  static gboolean HandleDestroyed(GtkWidget *, GdkEvent *, gpointer data) {
    auto *self = static_cast<Window *>(data);
    GuardCallback("destroyed", [&] { self->mEvents.OnDestroyed(); });
    return TRUE;
  }

  static gboolean HandleState(GtkWidget *, GdkEventWindowState *event, gpointer data) {
    auto *self = static_cast<Window *>(data);
    const bool minimized = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    const bool maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    if (minimized == self->mMinimized && maximized == self->mMaximized) return FALSE;
    self->mMinimized = minimized;
    self->mMaximized = maximized;
    // Coming back from the taskbar or changing between restored and maximised is reported as a
    // size even when the size stayed.
    self->mSizedWidth = -1;
    self->DeliverSize();
    return FALSE;
  }

  static gboolean HandleConfigure(GtkWidget *, GdkEventConfigure *, gpointer data) {
    auto *self = static_cast<Window *>(data);
    if (!self->mMinimized && !self->mMaximized) self->mNormalFrame = self->GetFrameRect();
    GuardCallback("move", [&] { self->mEvents.OnMove(); });
    return FALSE;
  }

  static void HandleMonitorsChanged(GdkScreen *, gpointer data) {
    auto *self = static_cast<Window *>(data);
    GuardCallback("display change", [&] { self->mEvents.OnDisplayChanged(); });
  }
};

Window::Window(const WindowOptions &options, WindowEvents &events)
    : mEvents(events),
      mOwner(options.owner),
      mPending(std::make_shared<PendingInvalidation>()),
      mClicks(SettingOf("gtk-double-click-time"), int(SettingOf("gtk-double-click-distance"))),
      mWidth(options.clientRect.width),
      mHeight(options.clientRect.height),
      mNormalFrame(options.clientRect) {
  CreateWidgets(options);
  if (options.glPixelFormat != 0) SetUpGlArea(options.glPixelFormat);
  ConnectSignals();
  gtk_widget_realize(mArea);
  ApplyFrameFunctions(options);
  gdk_window_add_filter(gtk_widget_get_window(mToplevel), WindowSignals::FilterDestroy, this);
  if (mGlPixelFormat != 0) gdk_window_ensure_native(gtk_widget_get_window(mArea));
  Cursor::AddWindow(gtk_widget_get_window(mArea));
  mDrop = std::make_unique<FileDropTarget>(mArea, events);
  mPending->area = mArea;
  AllWindows().push_back(this);
  mReady = true;
}

Window::~Window() {
  MessageLoop::ForgetWindow(*this);
  std::erase(AllWindows(), this);
  for (Window *window : AllWindows()) {
    if (window->mOwner == this) window->mOwner = nullptr;
  }
  if (sActive == this) {
    // The keyboard leaves with the window: keys let go of later are not seen.
    Keyboard::Process().ReleaseAll();
    sActive = nullptr;
  }
  if (mTimer != 0) g_source_remove(mTimer);
  if (mCorrection != 0) g_source_remove(mCorrection);
  {
    const std::lock_guard lock(mPending->mutex);
    mPending->area = nullptr;
  }
  mDrop.reset();
  Cursor::RemoveWindow(gtk_widget_get_window(mArea));
  gdk_window_remove_filter(gtk_widget_get_window(mToplevel), WindowSignals::FilterDestroy, this);
  g_signal_handler_disconnect(gtk_widget_get_screen(mToplevel), mMonitorsChanged);
  g_signal_handlers_disconnect_by_data(mArea, this);
  g_signal_handlers_disconnect_by_data(mToplevel, this);
  gtk_widget_destroy(mToplevel);
}

void Window::CreateWidgets(const WindowOptions &options) {
  mToplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow *window = GTK_WINDOW(mToplevel);
  gtk_window_set_title(window, options.title.c_str());
  gtk_window_set_default_size(window, std::max(options.clientRect.width, 1), std::max(options.clientRect.height, 1));
  gtk_window_move(window, options.clientRect.x, options.clientRect.y);
  gtk_window_set_resizable(window, options.resizable);
  gtk_window_set_deletable(window, options.closeBox);
  if (options.dialogFrame) gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
  if (mOwner != nullptr) gtk_window_set_transient_for(window, GTK_WINDOW(mOwner->mToplevel));
  mArea = gtk_drawing_area_new();
  gtk_widget_set_can_focus(mArea, TRUE);
  gtk_widget_add_events(mArea, kPointerEvents);
  gtk_container_add(GTK_CONTAINER(mToplevel), mArea);
  FixSizeIfNotResizable(options.clientRect.width, options.clientRect.height);
  gtk_widget_show(mArea);
  gtk_widget_grab_focus(mArea);
}

// The client area becomes a window of the format's visual, which OpenGL draws straight into:
// GTK neither buffers nor clears it.
void Window::SetUpGlArea(int pixelFormat) {
  const GlDisplay *display = WindowSystem::GetGlDisplay();
  if (display == nullptr) return;
  const GlResult<GlPixelFormat> described = display->DescribePixelFormat(pixelFormat);
  if (!described.Ok()) return;
  GdkVisual *visual = gdk_x11_screen_lookup_visual(gtk_widget_get_screen(mArea), described.value.visualId);
  if (visual == nullptr) return;
  gtk_widget_set_visual(mArea, visual);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_widget_set_double_buffered(mArea, FALSE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_widget_set_app_paintable(mArea, TRUE);
  mGlPixelFormat = pixelFormat;
}

void Window::ConnectSignals() {
  g_signal_connect(mArea, "draw", G_CALLBACK(WindowSignals::HandleDraw), this);
  g_signal_connect(mArea, "size-allocate", G_CALLBACK(WindowSignals::HandleSizeAllocate), this);
  g_signal_connect(mArea, "button-press-event", G_CALLBACK(WindowSignals::HandleButtonPress), this);
  g_signal_connect(mArea, "button-release-event", G_CALLBACK(WindowSignals::HandleButtonRelease), this);
  g_signal_connect(mArea, "motion-notify-event", G_CALLBACK(WindowSignals::HandleMotion), this);
  g_signal_connect(mArea, "leave-notify-event", G_CALLBACK(WindowSignals::HandleLeave), this);
  g_signal_connect(mArea, "scroll-event", G_CALLBACK(WindowSignals::HandleScroll), this);
  g_signal_connect(mArea, "grab-broken-event", G_CALLBACK(WindowSignals::HandleGrabBroken), this);
  g_signal_connect(mToplevel, "key-press-event", G_CALLBACK(WindowSignals::HandleKey), this);
  g_signal_connect(mToplevel, "key-release-event", G_CALLBACK(WindowSignals::HandleKey), this);
  g_signal_connect(mToplevel, "focus-in-event", G_CALLBACK(WindowSignals::HandleFocusIn), this);
  g_signal_connect(mToplevel, "focus-out-event", G_CALLBACK(WindowSignals::HandleFocusOut), this);
  g_signal_connect(mToplevel, "delete-event", G_CALLBACK(WindowSignals::HandleDelete), this);
  g_signal_connect(mToplevel, "destroy-event", G_CALLBACK(WindowSignals::HandleDestroyed), this);
  g_signal_connect(mToplevel, "window-state-event", G_CALLBACK(WindowSignals::HandleState), this);
  g_signal_connect(mToplevel, "configure-event", G_CALLBACK(WindowSignals::HandleConfigure), this);
  mMonitorsChanged = g_signal_connect(gtk_widget_get_screen(mToplevel), "monitors-changed",
                                      G_CALLBACK(WindowSignals::HandleMonitorsChanged), this);
}

// What the window manager offers on the frame: its buttons and whether it resizes the window.
void Window::ApplyFrameFunctions(const WindowOptions &options) {
  GdkWindow *frame = gtk_widget_get_window(mToplevel);
  int functions = GDK_FUNC_MOVE;
  int decorations = GDK_DECOR_BORDER | GDK_DECOR_TITLE;
  if (options.resizable) {
    functions |= GDK_FUNC_RESIZE;
    decorations |= GDK_DECOR_RESIZEH;
  }
  if (options.closeBox) {
    functions |= GDK_FUNC_CLOSE;
    decorations |= GDK_DECOR_MENU;
  }
  if (options.minimizeBox) {
    functions |= GDK_FUNC_MINIMIZE;
    decorations |= GDK_DECOR_MINIMIZE;
  }
  if (options.maximizeBox) {
    functions |= GDK_FUNC_MAXIMIZE;
    decorations |= GDK_DECOR_MAXIMIZE;
  }
  gdk_window_set_functions(frame, GdkWMFunction(functions));
  gdk_window_set_decorations(frame, GdkWMDecoration(decorations));
}

void Window::SetTitle(std::string_view title) {
  gtk_window_set_title(GTK_WINDOW(mToplevel), std::string(title).c_str());
}

bool Window::Show(int showCommand) {
  GtkWindow *window = GTK_WINDOW(mToplevel);
  const bool wasVisible = IsVisible();
  if (!wasVisible && showCommand != kShowHide) FitBeforeShown();
  switch (showCommand) {
  case kShowHide: gtk_widget_hide(mToplevel); break;
  case kShowMinimized:
  case kShowMinimize:
  case kShowMinNoActive:
  case kShowForceMinimize:
    gtk_window_iconify(window);
    gtk_widget_show(mToplevel);
    break;
  case kShowMaximized:
    gtk_window_maximize(window);
    ShowActive(mToplevel);
    break;
  case kShowNormal:
  case kShowRestore:
    // A window restored from the taskbar comes back as it was before, maximised or not.
    if (showCommand == kShowNormal || !mMinimized) gtk_window_unmaximize(window);
    gtk_window_deiconify(window);
    ShowActive(mToplevel);
    break;
  case kShowNoActivate:
  case kShowNA: gtk_widget_show(mToplevel); break;
  default: ShowActive(mToplevel); break;
  }
  return wasVisible;
}

void Window::SetEnabled(bool enabled) {
  mEnabled = enabled;
  mDrop->SetEnabled(enabled);
}

bool Window::IsVisible() const { return gtk_widget_get_visible(mToplevel); }

void Window::BringToTop() {
  if (IsVisible()) gtk_window_present(GTK_WINDOW(mToplevel));
}

void Window::SetKeepAbove(bool above) { gtk_window_set_keep_above(GTK_WINDOW(mToplevel), above); }

bool Window::HasFocus() const { return mActive && gtk_widget_is_focus(mArea); }

void Window::SetFocus() {
  gtk_widget_grab_focus(mArea);
  if (mActive || !IsVisible()) return;
  gtk_window_present(GTK_WINDOW(mToplevel));
  Activate();
}

Window *Window::GetActive() { return sActive; }

void Window::BroadcastPowerEvent(PowerEvent event) {
  // A window a handler closes hears nothing more.
  const std::vector<Window *> windows = AllWindows();
  for (Window *window : windows) {
    if (std::find(AllWindows().begin(), AllWindows().end(), window) != AllWindows().end())
      GuardCallback("power event", [&] { window->mEvents.OnPowerEvent(event); });
  }
}

RectI Window::GetClientRect() const { return {0, 0, mWidth, mHeight}; }

WindowPoint Window::ClientToScreen(WindowPoint point) const {
  int x = 0;
  int y = 0;
  gdk_window_get_origin(gtk_widget_get_window(mArea), &x, &y);
  return {point.x + x, point.y + y};
}

WindowPoint Window::ScreenToClient(WindowPoint point) const {
  const WindowPoint origin = ClientToScreen({0, 0});
  return {point.x - origin.x, point.y - origin.y};
}

RectI Window::GetFrameRect() const {
  GdkRectangle frame{};
  gdk_window_get_frame_extents(gtk_widget_get_window(mToplevel), &frame);
  return {frame.x, frame.y, frame.width, frame.height};
}

void Window::SetClientRectOnScreen(const RectI &rect) {
  const RectI frame = GetFrameRect();
  const WindowPoint origin = ClientToScreen({0, 0});
  gtk_window_move(GTK_WINDOW(mToplevel), rect.x - (origin.x - frame.x), rect.y - (origin.y - frame.y));
  ResizeClient(rect.width, rect.height);
}

// A shown window's frame is measured; one not shown yet has none to measure.
Window::FrameExtents Window::GetFrameExtents() const {
  if (!gtk_widget_get_mapped(mToplevel)) {
    const auto asked = AskFrameExtents(gtk_widget_get_window(mToplevel));
    return asked ? FrameExtents{(*asked)[0], (*asked)[1], (*asked)[2], (*asked)[3]} : FrameExtents{};
  }
  const RectI frame = GetFrameRect();
  const WindowPoint origin = ClientToScreen({0, 0});
  const int left = origin.x - frame.x;
  const int top = origin.y - frame.y;
  return {left, frame.width - left - mWidth, top, frame.height - top - mHeight};
}

void Window::ResizeClient(int width, int height) {
  gtk_window_resize(GTK_WINDOW(mToplevel), std::max(width, 1), std::max(height, 1));
  FixSizeIfNotResizable(width, height);
}

// GTK sizes a window the user cannot resize by its content's request alone, ignoring the sizes
// asked for: the client area asks for the size instead.
void Window::FixSizeIfNotResizable(int width, int height) {
  if (!gtk_window_get_resizable(GTK_WINDOW(mToplevel)))
    gtk_widget_set_size_request(mArea, std::max(width, 1), std::max(height, 1));
}

void Window::MoveFrame(WindowPoint topLeft) { gtk_window_move(GTK_WINDOW(mToplevel), topLeft.x, topLeft.y); }

void Window::FitBeforeShown() {
  // The size GTK will ask for when the window is mapped.
  int width = 0;
  int height = 0;
  gtk_window_get_size(GTK_WINDOW(mToplevel), &width, &height);
  bool changed = false;
  GuardCallback("size limits", [&] { changed = mEvents.ConstrainClientSize(width, height); });
  if (!changed) return;
  ResizeClient(width, height);
}

void Window::SetSizeLimits(int minWidth, int minHeight, int maxWidth, int maxHeight) {
  GdkGeometry geometry{};
  geometry.min_width = minWidth;
  geometry.min_height = minHeight;
  geometry.max_width = std::min(maxWidth, int(SHRT_MAX));
  geometry.max_height = std::min(maxHeight, int(SHRT_MAX));
  gtk_window_set_geometry_hints(GTK_WINDOW(mToplevel), nullptr, &geometry,
                                GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
}

WindowPlacement Window::GetPlacement() const {
  WindowPlacement placement;
  placement.showCommand = mMinimized ? kShowMinimized : mMaximized ? kShowMaximized : kShowNormal;
  placement.normalFrame = mNormalFrame;
  return placement;
}

void Window::SetPlacement(const WindowPlacement &placement) {
  const FrameExtents extents = GetFrameExtents();
  const RectI &normal = placement.normalFrame;
  gtk_window_unmaximize(GTK_WINDOW(mToplevel));
  MoveFrame({normal.x, normal.y});
  ResizeClient(normal.width - extents.left - extents.right, normal.height - extents.top - extents.bottom);
  mNormalFrame = normal;
  if (placement.showCommand == kShowMaximized) gtk_window_maximize(GTK_WINDOW(mToplevel));
  if (placement.showCommand == kShowMinimized) gtk_window_iconify(GTK_WINDOW(mToplevel));
}

void Window::Invalidate() { gtk_widget_queue_draw(mArea); }

void Window::InvalidateRect(const RectI &rect) {
  if (rect.width <= 0 || rect.height <= 0) return;
  if (WindowSystem::IsUiThread()) {
    gtk_widget_queue_draw_area(mArea, rect.x, rect.y, rect.width, rect.height);
    return;
  }
  const std::lock_guard lock(mPending->mutex);
  mPending->rects.push_back(rect);
  if (mPending->scheduled) return;
  mPending->scheduled = true;
  g_idle_add_full(G_PRIORITY_DEFAULT, PendingInvalidation::Apply, new std::shared_ptr<PendingInvalidation>(mPending),
                  PendingInvalidation::Release);
}

void Window::RedrawNow() {
  gtk_widget_queue_draw(mArea);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gdk_window_process_updates(gtk_widget_get_window(mArea), TRUE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gdk_display_flush(gtk_widget_get_display(mArea));
}

void Window::StartTimer(uint32_t periodMs) {
  if (mTimer != 0) g_source_remove(mTimer);
  mTimer = g_timeout_add(
      periodMs,
      [](gpointer) -> gboolean {
        MessageLoop::NoteActivity();
        return G_SOURCE_CONTINUE;
      },
      nullptr);
}

void Window::PostClose() { MessageLoop::PostClose(*this); }

const GlDisplay *Window::GetGlDisplay() const { return mGlPixelFormat != 0 ? WindowSystem::GetGlDisplay() : nullptr; }

GlDrawable Window::GetGlDrawable() const {
  return mGlPixelFormat != 0 ? gdk_x11_window_get_xid(gtk_widget_get_window(mArea)) : 0;
}

void Window::Activate() {
  if (mActive) return;
  if (sActive != nullptr) sActive->Deactivate();
  mActive = true;
  sActive = this;
  GuardCallback("focus", [&] { mEvents.OnFocusChanged(true); });
}

void Window::Deactivate() {
  if (!mActive) return;
  mActive = false;
  // The window that has the keyboard now may take presses this one never sees: the next press
  // here begins no double-click.
  mClicks.Reset();
  if (sActive == this) sActive = nullptr;
  GuardCallback("focus", [&] { mEvents.OnFocusChanged(false); });
}

void Window::DeliverClose() {
  GuardCallback("close", [&] { mEvents.OnClose(); });
}

// Reports the client size when it changed and the window is not minimised, then has the owner
// correct it to the limits.
void Window::DeliverSize() {
  if (!mReady || mMinimized || (mWidth == mSizedWidth && mHeight == mSizedHeight)) return;
  mSizedWidth = mWidth;
  mSizedHeight = mHeight;
  const std::weak_ptr<int> life = mLife;
  GuardCallback("size",
                [&] { mEvents.OnSize(mMaximized ? SizeType::Maximized : SizeType::Restored, mWidth, mHeight); });
  if (life.expired()) return;
  int width = mWidth;
  int height = mHeight;
  bool changed = false;
  GuardCallback("size limits", [&] { changed = mEvents.ConstrainClientSize(width, height); });
  if (life.expired() || !changed) return;
  // GTK takes no new size while it hands out the current one: the correction follows it.
  mCorrectWidth = std::max(width, 1);
  mCorrectHeight = std::max(height, 1);
  if (mCorrection != 0) return;
  mCorrection = g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer data) -> gboolean {
        auto *self = static_cast<Window *>(data);
        self->mCorrection = 0;
        gtk_window_resize(GTK_WINDOW(self->mToplevel), self->mCorrectWidth, self->mCorrectHeight);
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

}  // namespace BV::Platform
