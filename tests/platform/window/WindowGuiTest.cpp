/*
 * Exercises the window classes against a real X display: a test opens a window with a recorder of
 * its events, injects input or changes X state, and compares what was recorded, or the pixels
 * captured from the screen, with exact expectations. Input and window changes arrive
 * asynchronously, so a test pumps the event loop until a condition holds before it compares. Where
 * something must not happen, it pumps for a fixed time with a condition that stays false. Two more
 * fixtures start a display of their own before the base SetUp, one with a working window manager
 * and one with a manager that stays silent.
 */
#include "WindowTestFixture.h"

#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <GL/gl.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "platform/resources/EmbeddedResources.h"
#include "platform/window/Cursor.h"
#include "platform/window/Keyboard.h"
#include "platform/window/Pointer.h"
#include "support/WindowManagerDisplay.h"

namespace {

using BV::Platform::Cursor;
using BV::Platform::RectI;
using BV::Platform::Window;
using BV::Platform::WindowOptions;
using BV::Platform::WindowPlacement;
using BV::Test::RecordingWindowEvents;
using BV::Test::XTestInput;

// In screen coordinates, while recorded events use client coordinates: a pointer at 150,130 on the
// screen is expected as 50,30.
constexpr RectI kRect{100, 100, 200, 150};

bool SameRect(const RectI &a, const RectI &b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

class WindowGuiTest : public BV::Test::WindowTestFixture {};

TEST_F(WindowGuiTest, PaintsTheWholeClientAreaThenOnlyWhatWasInvalidated) {
  RecordingWindowEvents events;
  events.markRect = {20, 20, 40, 30};
  auto window = Open(events, kRect);
  // Reading the first paint without pumping relies on Open returning only after the window has
  // painted once.
  EXPECT_TRUE(SameRect(events.paints.front(), {0, 0, 200, 150}));
  EXPECT_TRUE(SameRect(window->GetClientRect(), {0, 0, 200, 150}));
  EXPECT_EQ(window->ClientToScreen({0, 0}), (BV::Platform::WindowPoint{100, 100}));
  EXPECT_EQ(window->ScreenToClient({130, 125}), (BV::Platform::WindowPoint{30, 25}));

  std::vector<uint32_t> shown = mInput->Capture(kRect.x, kRect.y, kRect.width, kRect.height);
  ASSERT_EQ(shown.size(), 200u * 150u);
  for (int y = 0; y < 150; ++y) {
    for (int x = 0; x < 200; ++x) {
      // The mark covers columns 20 to 59 and rows 20 to 49: the right and bottom edges (20 + 40
      // and 20 + 30) lie outside it.
      const bool inMark = x >= 20 && x < 60 && y >= 20 && y < 50;
      // The capture is row by row, 200 pixels to a row, without alpha. ASSERT stops at the first
      // wrong pixel, so a bad paint does not print up to 30000 failures.
      ASSERT_EQ(shown[size_t(y) * 200 + size_t(x)], inMark ? 0xE0C020u : 0x2060A0u) << "pixel " << x << "," << y;
    }
  }

  // Only the invalidated rectangle is painted again: the rest keeps the old colour.
  events.fill = 0xFF00FF00;
  // Cleared before the request, or the paint already recorded would satisfy the wait at once.
  events.paints.clear();
  window->InvalidateRect({50, 60, 10, 10});
  ASSERT_TRUE(XTestInput::PumpUntil([&] { return !events.paints.empty(); }));
  EXPECT_TRUE(SameRect(events.paints.back(), {50, 60, 10, 10}));
  shown = mInput->Capture(kRect.x, kRect.y, kRect.width, kRect.height);
  // Client pixel 55,65 lies inside the rectangle, which spans columns 50 to 59 and rows 60 to 69.
  // The two checks after it take the row just above and the column just to the right, so a paint
  // that spills over by one pixel is caught.
  EXPECT_EQ(shown[65 * 200 + 55], 0x00FF00u);
  EXPECT_EQ(shown[59 * 200 + 55], 0x2060A0u);
  EXPECT_EQ(shown[65 * 200 + 60], 0x2060A0u);

  // RedrawNow paints before it returns.
  events.paints.clear();
  window->RedrawNow();
  // Nothing is pumped between the call and this check, so a paint that was merely queued would
  // leave the list empty.
  ASSERT_EQ(events.paints.size(), 1u);
  EXPECT_TRUE(SameRect(events.paints.front(), {0, 0, 200, 150}));
  // Pixel 5,5 was outside the earlier invalidated rectangle and still had the old colour, so green
  // here shows that the full redraw reached the screen.
  EXPECT_EQ(mInput->Capture(kRect.x + 5, kRect.y + 5, 1, 1).front(), 0x00FF00u);
}

TEST_F(WindowGuiTest, OpenGlWindowIsDrawnThroughItsOwnXWindow) {
  const BV::Platform::GlDisplay *gl = BV::Platform::WindowSystem::GetGlDisplay();
  if (gl == nullptr) GTEST_SKIP() << "the display has no GLX";
  const auto format = gl->ChoosePixelFormat({});
  ASSERT_TRUE(format.Ok()) << format.error.text;
  const auto context = gl->CreateContext(format.value);
  ASSERT_TRUE(context.Ok()) << context.error.text;

  RecordingWindowEvents events;
  // The hook needs the window, but the window's constructor already takes the recorder that holds
  // the hook. The pointer is captured by reference and filled in after construction; the hook's
  // null check catches a paint that comes earlier.
  Window *drawn = nullptr;
  events.paintHook = [&](const BV::Platform::PaintRequest &request) {
    ASSERT_EQ(request.graphics, nullptr);
    ASSERT_NE(drawn, nullptr);
    gl->MakeCurrent(drawn->GetGlDrawable(), context.value);
    glViewport(0, 0, 200, 150);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    gl->SwapBuffers(drawn->GetGlDrawable());
    // Blocks until the GL commands are complete, so that the capture after RedrawNow does not read
    // the screen before the clear has been carried out.
    glFinish();
  };
  WindowOptions options;
  options.glPixelFormat = format.value;
  options.title = "window test";
  options.clientRect = kRect;
  Window window(options, events);
  drawn = &window;
  EXPECT_EQ(window.GetGlDisplay(), gl);
  ASSERT_NE(window.GetGlDrawable(), 0u) << "the drawable exists before the window is shown";
  EXPECT_FALSE(gl->CheckWindowFormat(window.GetGlDrawable(), format.value)) << "the X window has the format's visual";
  window.Show(BV::Platform::kShowNormal);
  ASSERT_TRUE(XTestInput::PumpUntil([&] { return !events.paints.empty(); }));
  window.RedrawNow();
  EXPECT_EQ(mInput->Capture(kRect.x + 100, kRect.y + 75, 1, 1).front(), 0x00FF00u);
  // Released before it is deleted: GLX puts off destroying a context for as long as it is current
  // in a thread.
  gl->ReleaseCurrent();
  gl->DeleteContext(context.value);
}

TEST_F(WindowGuiTest, ButtonsDoubleClicksAndWheelReachTheWindow) {
  RecordingWindowEvents events;
  auto window = Open(events, kRect);
  Focus(*window, events);
  mInput->MoveTo(150, 130);
  // Three quick clicks are expected as press, double, press: the third starts a new pair instead
  // of counting as another double click.
  for (int i = 0; i < 3; ++i) mInput->Click(1);
  mInput->Click(2);
  mInput->Click(3);
  // X delivers wheel steps as buttons 4 to 7. They are expected as wheel 1, 0, 2 and 3 in that
  // order, with no press or release lines. X button 3, clicked before them, is recorded as button
  // 4.
  for (unsigned button = 4; button <= 7; ++button) mInput->Click(button);
  mInput->Key(XK_Control_L, true);
  // This left click is a plain press although the last left click was a single one: clicks of
  // other buttons came between them.
  mInput->Click(1);
  mInput->Key(XK_Control_L, false);
  const std::vector<std::string> expected = {
      "press 1 at 50,30",   "release 1 at 50,30", "double 1 at 50,30",  "release 1 at 50,30",
      "press 1 at 50,30",   "release 1 at 50,30", "press 2 at 50,30",   "release 2 at 50,30",
      "press 4 at 50,30",   "release 4 at 50,30", "wheel 1 at 50,30",   "wheel 0 at 50,30",
      "wheel 2 at 50,30",   "wheel 3 at 50,30",   "press 1 at 50,30 mods 0x1", "release 1 at 50,30 mods 0x1"};
  // Releasing Control is the last input sent, so once its key up is recorded, surplus mouse lines
  // would be there too and would make the comparison fail.
  ASSERT_TRUE(XTestInput::PumpUntil([&] {
    return events.Only({"press", "release", "double", "wheel"}).size() >= expected.size() && events.Has("key up 0x11");
  }));
  EXPECT_EQ(events.Only({"press", "release", "double", "wheel"}), expected);
}

TEST_F(WindowGuiTest, KeysAndCharactersComeInWindowsTerms) {
  RecordingWindowEvents events;
  auto window = Open(events, kRect);
  Focus(*window, events);
  mInput->Key(XK_Shift_L, true);
  mInput->Tap(XK_a);
  mInput->Key(XK_Shift_L, false);
  mInput->Key(XK_Control_L, true);
  mInput->Tap(XK_o);
  mInput->Key(XK_Control_L, false);
  mInput->Tap(XK_Tab);
  mInput->Tap(XK_F10);
  // Codes are Windows virtual keys, such as 0x10 for Shift and 0x4F for O. A modifier counts in
  // its own key down and no longer in its key up, whereas X reports the modifier state from before
  // each event. Control+O gives character 0xF, 15, as O is the 15th letter; F10 gives no
  // character. The key up lines carry "repeat" because the key was down before, as the
  // previous-state bit of WM_KEYUP has it.
  const std::vector<std::string> expected = {
      "key down 0x10 mods 0x18",        "key down 0x41 mods 0x18", "char 0x41 mods 0x18",
      "key up 0x41 mods 0x18 repeat",   "key up 0x10 mods 0x0 repeat",
      "key down 0x11 mods 0x3",         "key down 0x4F mods 0x3",  "char 0xF mods 0x3",
      "key up 0x4F mods 0x3 repeat",    "key up 0x11 mods 0x0 repeat",
      "key down 0x9 mods 0x0",          "char 0x9 mods 0x0",       "key up 0x9 mods 0x0 repeat",
      "key down 0x79 mods 0x0",         "key up 0x79 mods 0x0 repeat"};
  ASSERT_TRUE(XTestInput::PumpUntil([&] { return events.Only({"key", "char"}).size() >= expected.size(); }));
  EXPECT_EQ(events.Only({"key", "char"}), expected);
  EXPECT_TRUE(window->HasFocus()) << "Tab and F10 did not move GTK's focus";
  // Starts as true, so the check passes only if the query really writes the released state.
  bool down = true;
  bool toggled = false;
  BV::Platform::Keyboard::QueryKeyState(0x11, down, toggled);
  EXPECT_FALSE(down);
}

TEST_F(WindowGuiTest, HeldButtonFollowsThePointerOutAndLeavingWithoutOneMovesOutside) {
  RecordingWindowEvents events;
  auto window = Open(events, kRect);
  Focus(*window, events);
  mInput->MoveTo(150, 130);
  mInput->Button(1, true);
  // With the button held, the window still gets the pointer outside its area, in client
  // coordinates that go negative: 60 - 100 = -40 and 70 - 100 = -30.
  mInput->MoveTo(60, 70);
  mInput->Button(1, false);
  ASSERT_TRUE(XTestInput::PumpUntil([&] { return events.Has("release"); }));
  // Waits up to 300 ms for a line after the release. The result is not checked here, because the
  // comparison below fails anyway if the closing move did not come.
  XTestInput::PumpUntil([&] { return events.lines.back() != "release 1 at -40,-30"; }, std::chrono::milliseconds(300));
  EXPECT_EQ(events.Only({"press", "release", "move"}),
            (std::vector<std::string>{"move at 50,30", "press 1 at 50,30", "move at -40,-30", "release 1 at -40,-30",
                                      "move at -40,-30"}))
      << "the release outside ends the grab: the pointer has left";

  events.lines.clear();
  mInput->MoveTo(150, 130);
  // Without a button held, leaving is told by a single move to the outside point: 20 - 100 = -80
  // on both axes.
  mInput->MoveTo(20, 20);
  ASSERT_TRUE(XTestInput::PumpUntil([&] { return events.Only({"move"}).size() >= 2; }));
  // The condition never holds, so this pumps for the full 100 ms and lets a surplus move show up
  // before the exact comparison.
  XTestInput::PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(events.Only({"move"}), (std::vector<std::string>{"move at 50,30", "move at -80,-80"}));
}

TEST_F(WindowGuiTest, AGrabTakingThePointerFromAHeldButtonIsACaptureChange) {
  RecordingWindowEvents events;
  RecordingWindowEvents grabbing;
  auto window = Open(events, kRect);
  auto other = Open(grabbing, {400, 100, 200, 150});
  GdkWindow *otherWindow = nullptr;
  // The other window is recognised by its origin on the screen, which is why the two windows are
  // opened at different places. The caller owns the list but not the widgets in it, so only the
  // list is freed.
  GList *toplevels = gtk_window_list_toplevels();
  for (GList *item = toplevels; item != nullptr; item = item->next) {
    int x = 0;
    int y = 0;
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(item->data)), &x, &y);
    if (x == 400 && y == 100) otherWindow = gtk_widget_get_window(GTK_WIDGET(item->data));
  }
  g_list_free(toplevels);
  ASSERT_NE(otherWindow, nullptr);
  Focus(*window, events);
  mInput->MoveTo(150, 130);
  mInput->Button(1, true);
  // The press must have arrived before the grab, or the window would hold no button whose capture
  // it could lose.
  ASSERT_TRUE(XTestInput::PumpUntil([&] { return events.Has("press"); }));
  GdkSeat *seat = gdk_display_get_default_seat(gdk_display_get_default());
  ASSERT_EQ(gdk_seat_grab(seat, otherWindow, GDK_SEAT_CAPABILITY_POINTER, FALSE, nullptr, nullptr, nullptr, nullptr),
            GDK_GRAB_SUCCESS);
  mInput->MoveTo(160, 135);  // the display's next event makes the grab count
  EXPECT_TRUE(XTestInput::PumpUntil([&] { return events.Has("capture lost"); }));
  // The grab and the held button belong to the display and not to either window, so both are
  // undone before the test ends.
  gdk_seat_ungrab(seat);
  mInput->Button(1, false);
}

TEST_F(WindowGuiTest, FirstClickOnAnInactiveWindowActivatesItAndIsDelivered) {
  RecordingWindowEvents first;
  RecordingWindowEvents second;
  auto a = Open(first, kRect);
  auto b = Open(second, {400, 100, 200, 150});
  Focus(*a, first);
  // Drops what opening and losing the focus recorded, so that the comparison sees only what the
  // click causes.
  second.lines.clear();
  bool activeAtPress = false;
  // Samples the active state while the press is being delivered; a check after the click could not
  // tell whether activation came first. It relies on the recorder adding the line before it calls
  // the hook.
  second.onEvent = [&] {
    if (second.lines.back().rfind("press", 0) == 0) activeAtPress = b->IsActive();
  };
  mInput->MoveTo(450, 150);
  mInput->Click(1);
  ASSERT_TRUE(XTestInput::PumpUntil([&] { return second.Has("release"); }));
  EXPECT_EQ(second.Only({"focus", "press"}), (std::vector<std::string>{"focus in", "press 1 at 50,50"}));
  EXPECT_TRUE(activeAtPress);
  EXPECT_TRUE(first.Has("focus out"));
  EXPECT_EQ(Window::GetActive(), b.get());
  // Gives a late focus change time to arrive, since one could still take the active state away
  // from the second window.
  XTestInput::PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_TRUE(b->IsActive()) << "the focus change the click caused keeps the second window active";
  EXPECT_FALSE(a->IsActive());
}

// A press that comes after the window lost the keyboard is a fresh click however soon and near it
// comes: what was clicked in the window that had the keyboard meanwhile did not reach this one.
TEST_F(WindowGuiTest, APressAfterTheKeyboardWasElsewhereIsNoDoubleClick) {
  // The setting is shared by the whole process, so the old value is read first and put back as
  // soon as the window under test exists.
  GtkSettings *settings = gtk_settings_get_default();
  gint doubleClickTime = 0;
  g_object_get(settings, "gtk-double-click-time", &doubleClickTime, nullptr);
  // The window takes the time when it is made: every two presses of the test are in time.
  g_object_set(settings, "gtk-double-click-time", 60000, nullptr);
  RecordingWindowEvents events;
  RecordingWindowEvents elsewhere;
  auto window = Open(events, kRect);
  g_object_set(settings, "gtk-double-click-time", doubleClickTime, nullptr);
  auto other = Open(elsewhere, {400, 100, 200, 150});
  Focus(*window, events);
  mInput->MoveTo(150, 130);
  mInput->Click(1);
  ASSERT_TRUE(XTestInput::PumpUntil([&] { return events.Has("release"); }));
  // The focus moves without the pointer, which stays at 150,130, so the next clicks land in the
  // first window again.
  Focus(*other, elsewhere);
  ASSERT_TRUE(XTestInput::PumpUntil([&] { return events.Has("focus out"); }));
  mInput->Click(1);
  // The first of these clicks must be a press even though it falls within the 60 seconds. The
  // second must be a double, which shows that counting starts afresh and is not simply switched
  // off.
  mInput->Click(1);
  ASSERT_TRUE(XTestInput::PumpUntil([&] { return events.Only({"press", "release", "double"}).size() >= 6; }));
  EXPECT_EQ(events.Only({"press", "release", "double"}),
            (std::vector<std::string>{"press 1 at 50,30", "release 1 at 50,30", "press 1 at 50,30",
                                      "release 1 at 50,30", "double 1 at 50,30", "release 1 at 50,30"}));
}

TEST_F(WindowGuiTest, CloseBoxAsksAndTheWindowStaysOpen) {
  RecordingWindowEvents events;
  auto window = Open(events, kRect);
  ASSERT_TRUE(XTestInput::PressCloseBox());
  ASSERT_TRUE(XTestInput::PumpUntil([&] { return events.Has("close box"); }));
  // The close box only tells the owner; without a call from the owner the window must not hide or
  // destroy itself.
  EXPECT_TRUE(window->IsVisible());
}

// Counts what GLib and GTK report as critical while it lives, and lets it through as before.
class CriticalCount {
public:
  // GLib returns the handler it replaces, which the destructor installs again. GLib keeps the
  // address of this object as the handler's data, so the object must not be copied or moved.
  CriticalCount() : mOld(g_log_set_default_handler(&Count, this)) {}
  ~CriticalCount() { g_log_set_default_handler(mOld, nullptr); }
  CriticalCount(const CriticalCount &) = delete;
  CriticalCount &operator=(const CriticalCount &) = delete;
  int Get() const { return mCount; }

private:
  static void Count(const gchar *domain, GLogLevelFlags level, const gchar *message, gpointer data) {
    // The level is a set of bits that can also hold flags such as the fatal one, so the critical
    // bit is masked out and not compared for equality.
    if ((level & G_LOG_LEVEL_CRITICAL) != 0) ++static_cast<CriticalCount *>(data)->mCount;
    g_log_default_handler(domain, level, message, nullptr);
  }

  GLogFunc mOld;
  int mCount = 0;
};

// The X window of the last visible top-level window.
::Window LastToplevelXid() {
  GList *toplevels = gtk_window_list_toplevels();
  ::Window xid = 0;
  // There is no early exit, so the last visible window in GTK's list wins; the result stays 0 if
  // none is visible. The global Window is Xlib's id type, while the plain name means the platform
  // class here.
  for (GList *item = toplevels; item != nullptr; item = item->next)
    if (gtk_widget_get_visible(GTK_WIDGET(item->data)))
      xid = gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(item->data)));
  g_list_free(toplevels);
  return xid;
}

// A window that another client of the display destroys while it has the keyboard is reported to
// its owner, and goes when the owner lets it go, without a critical of GLib's or GTK's.
TEST_F(WindowGuiTest, AWindowDestroyedByAnotherClientIsReportedAndGoesWithoutACritical) {
  // Made before the window, and the window is reset by hand further down, so that criticals raised
  // during its teardown are counted as well.
  const CriticalCount criticals;
  RecordingWindowEvents events;
  auto window = Open(events, kRect);
  Focus(*window, events);
  // A second connection makes the destruction come from a different client, so GDK learns of it
  // only through the event.
  Display *other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  XDestroyWindow(other, LastToplevelXid());
  // Closing the connection also sends the buffered destroy request, so no separate flush is
  // needed.
  XCloseDisplay(other);
  EXPECT_TRUE(XTestInput::PumpUntil([&] { return events.Has("destroyed"); }));
  // Leftover events are handled once while the window object still exists and once after it is
  // gone, as either could raise a critical.
  XTestInput::PumpPending();
  window.reset();
  XTestInput::PumpPending();
  EXPECT_EQ(criticals.Get(), 0);
}

TEST_F(WindowGuiTest, NewSizesAreCorrectedToTheOwnersLimits) {
  RecordingWindowEvents events;
  // Cuts the size in place and returns whether it changed anything: 400x300 becomes 300x200 and
  // gives true, while 300x200 passes unchanged and gives false, which ends the correction.
  events.constrain = [](int &width, int &height) {
    const bool changed = width > 300 || height > 200;
    width = std::min(width, 300);
    height = std::min(height, 200);
    return changed;
  };
  auto window = Open(events, kRect);
  window->SetClientRectOnScreen({120, 90, 400, 300});
  ASSERT_TRUE(XTestInput::PumpUntil([&] { return events.Has("size 0 300x200"); }))
      << testing::PrintToString(events.lines);
  // The requested size is reported first and the corrected one after it, so an owner must expect
  // to see a size beyond its limits for a moment.
  EXPECT_EQ(events.Only({"size"}),
            (std::vector<std::string>{"size 0 200x150", "size 0 400x300", "size 0 300x200"}));
  EXPECT_TRUE(SameRect(window->GetClientRect(), {0, 0, 300, 200}));
  EXPECT_EQ(window->ClientToScreen({0, 0}), (BV::Platform::WindowPoint{120, 90}));
}

// The window manager learns the client sizes a resizable window may be given; a window the user
// cannot resize keeps telling it its one size.
TEST_F(WindowGuiTest, TheWindowManagerIsToldTheSizeLimitsOfAResizableWindow) {
  struct Case {
    bool resizable;
    int minWidth, minHeight, maxWidth, maxHeight;
  };
  // Both cases are given the same limits below. The fixed window must ignore them and announce
  // 200x150, its own client size, as both minimum and maximum.
  for (const Case c : {Case{true, 100, 80, 300, 200}, Case{false, 200, 150, 200, 150}}) {
    SCOPED_TRACE(c.resizable ? "resizable" : "fixed");
    RecordingWindowEvents events;
    WindowOptions options;
    options.resizable = c.resizable;
    auto window = Open(events, kRect, options);
    window->SetSizeLimits(100, 80, 300, 200);
    GList *toplevels = gtk_window_list_toplevels();
    GtkWidget *shown = nullptr;
    for (GList *item = toplevels; item != nullptr; item = item->next)
      if (gtk_widget_get_mapped(GTK_WIDGET(item->data))) shown = GTK_WIDGET(item->data);
    g_list_free(toplevels);
    ASSERT_NE(shown, nullptr);
    // GTK hands new hints to the window manager at its next layout.
    XSizeHints hints{};
    // Polls the property on the X window itself. The flags are tested first because a size field
    // means something only when its flag is set. The result is ignored, as the checks below then
    // name the value that is wrong.
    XTestInput::PumpUntil([&] {
      long supplied = 0;
      return XGetWMNormalHints(gdk_x11_display_get_xdisplay(gdk_display_get_default()),
                               gdk_x11_window_get_xid(gtk_widget_get_window(shown)), &hints, &supplied) &&
             (hints.flags & PMinSize) && (hints.flags & PMaxSize) && hints.min_width == c.minWidth &&
             hints.max_width == c.maxWidth;
    });
    ASSERT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
    EXPECT_EQ(hints.min_width, c.minWidth);
    EXPECT_EQ(hints.min_height, c.minHeight);
    EXPECT_EQ(hints.max_width, c.maxWidth);
    EXPECT_EQ(hints.max_height, c.maxHeight);
  }
}

// Sets the window states a window manager would put on the shown test window.
void SetWindowManagerStates(std::initializer_list<const char *> states) {
  // Writes the property straight to the X window, which takes the place of a manager on a display
  // that has none. The list replaces all earlier states, so an empty one clears them.
  GList *toplevels = gtk_window_list_toplevels();
  GtkWidget *shown = nullptr;
  for (GList *item = toplevels; item != nullptr; item = item->next) {
    if (gtk_widget_get_mapped(GTK_WIDGET(item->data))) shown = GTK_WIDGET(item->data);
  }
  g_list_free(toplevels);
  // A failed assertion returns from this helper only; the calling test goes on and fails at its
  // next wait.
  ASSERT_NE(shown, nullptr);
  Display *x = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  std::vector<Atom> atoms;
  for (const char *state : states) atoms.push_back(XInternAtom(x, state, False));
  // For format 32 Xlib expects an array of C longs, even where a long has 64 bits. Atom is an
  // unsigned long, so the vector can be passed as it is.
  XChangeProperty(x, gdk_x11_window_get_xid(gtk_widget_get_window(shown)), XInternAtom(x, "_NET_WM_STATE", False),
                  XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char *>(atoms.data()),
                  int(atoms.size()));
  XSync(x, False);
}

TEST_F(WindowGuiTest, NoSizeIsReportedWhileMinimizedAndTheStateComesWithTheNextSize) {
  RecordingWindowEvents events;
  auto window = Open(events, kRect);
  SetWindowManagerStates({"_NET_WM_STATE_HIDDEN"});
  ASSERT_TRUE(XTestInput::PumpUntil([&] { return window->IsMinimized(); }));
  window->SetClientRectOnScreen({100, 100, 260, 180});
  // Time for a wrong report to arrive: the resize happens while minimised, and its size must be
  // held back.
  XTestInput::PumpUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_FALSE(events.Has("size 0 260x180"));
  EXPECT_EQ(window->GetPlacement().showCommand, BV::Platform::kShowMinimized);
  // Clearing the states ends the minimised state, and only now does the size held back above come
  // through.
  SetWindowManagerStates({});
  ASSERT_TRUE(XTestInput::PumpUntil([&] { return events.Has("size 0 260x180"); }));
  // The size stays 260x180, yet it is reported again, because the state in front of it goes from 0
  // to 2.
  SetWindowManagerStates({"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"});
  ASSERT_TRUE(XTestInput::PumpUntil([&] { return events.Has("size 2 260x180"); }));
  EXPECT_EQ(window->GetPlacement().showCommand, BV::Platform::kShowMaximized);
  EXPECT_EQ(events.Only({"size"}),
            (std::vector<std::string>{"size 0 200x150", "size 0 260x180", "size 2 260x180"}));
}

TEST_F(WindowGuiTest, PlacementRecordMovesTheWindowAndReadsBack) {
  RecordingWindowEvents events;
  auto window = Open(events, kRect);
  EXPECT_TRUE(SameRect(window->GetPlacement().normalFrame, kRect)) << "no window manager: the frame is the client";
  WindowPlacement placement;
  placement.normalFrame = {300, 200, 250, 180};
  // Goes through the byte form, so the test also shows that a stored record reads back as the same
  // placement.
  const auto stored = WindowPlacement::FromBytes(placement.ToBytes());
  ASSERT_TRUE(stored.has_value());
  window->SetPlacement(*stored);
  ASSERT_TRUE(XTestInput::PumpUntil([&] { return events.Has("size 0 250x180"); }));
  // Waited for separately, since the size line says nothing about whether the move has arrived.
  ASSERT_TRUE(XTestInput::PumpUntil([&] { return SameRect(window->GetFrameRect(), {300, 200, 250, 180}); }));
  EXPECT_TRUE(SameRect(window->GetPlacement().normalFrame, {300, 200, 250, 180}));
  EXPECT_EQ(window->GetPlacement().showCommand, BV::Platform::kShowNormal);
}

TEST_F(WindowGuiTest, DisabledWindowTakesNoInput) {
  RecordingWindowEvents events;
  auto window = Open(events, kRect);
  Focus(*window, events);
  window->SetEnabled(false);
  mInput->MoveTo(150, 130);
  mInput->Click(1);
  mInput->Tap(XK_a);
  // The click and the key must be handled while the window is still disabled. Without this pumping
  // they could wait in the queue and be delivered after it is enabled again.
  XTestInput::PumpUntil([] { return false; }, std::chrono::milliseconds(200));
  window->SetEnabled(true);
  // Marks the end of the input: once the key up of B is recorded, lines from the earlier click or
  // the A key would have come before it.
  mInput->Tap(XK_b);
  ASSERT_TRUE(XTestInput::PumpUntil([&] { return events.Has("key up 0x42"); }));
  EXPECT_EQ(events.Only({"press", "move", "key down"}), (std::vector<std::string>{"key down 0x42 mods 0x0"}));
}

TEST_F(WindowGuiTest, InvalidationsFromAnotherThreadArePaintedTogether) {
  RecordingWindowEvents events;
  auto window = Open(events, kRect);
  // Paints still pending from opening must be done before the list is cleared. A late paint of the
  // whole client area would cover all the requests and prove nothing.
  XTestInput::PumpPending();
  events.paints.clear();
  std::vector<RectI> asked;
  // Spreads 40 small rectangles over the client area: x is at most 189 and y at most 139, so with
  // 4 pixels added they stay inside 200x150.
  for (int i = 0; i < 40; ++i) asked.push_back({(i * 37) % 190, (i * 23) % 140, 4, 4});
  std::thread other([&] {
    for (const RectI &rect : asked) window->InvalidateRect(rect);
  });
  // This thread pumps nothing until the other has ended, so the requests pile up. It also means
  // that InvalidateRect must not wait for this thread, or the join would never return.
  other.join();
  const auto covered = [&](const RectI &rect) {
    for (const RectI &paint : events.paints) {
      // A request counts only if a single paint contains it whole; one larger paint may cover many
      // requests.
      if (paint.x <= rect.x && paint.y <= rect.y && paint.x + paint.width >= rect.x + rect.width &&
          paint.y + paint.height >= rect.y + rect.height)
        return true;
    }
    return false;
  };
  ASSERT_TRUE(XTestInput::PumpUntil([&] { return std::all_of(asked.begin(), asked.end(), covered); }));
  EXPECT_LT(events.paints.size(), asked.size()) << "the requests were handed over together";
}

TEST_F(WindowGuiTest, CursorsPointerAndButtonsOfTheDisplay) {
  RecordingWindowEvents events;
  auto window = Open(events, kRect);
  const auto cross = Cursor::FromName("crosshair");
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(Cursor::FromImage(std::span<const uint8_t>(), 0, 0), nullptr);
  const std::span<const uint8_t> png = BV::Platform::FindEmbeddedResource("GDIPLUS", "QUAD_PNG");
  ASSERT_FALSE(png.empty());
  EXPECT_NE(Cursor::FromImage(png, 1, 1), nullptr);
  EXPECT_EQ(Cursor::FromImage(png.first(png.size() / 2), 1, 1), nullptr) << "a cut image is no cursor";
  EXPECT_EQ(Cursor::SetCurrent(cross.get()), nullptr);
  // SetCurrent returns the cursor it replaces, so this checks the earlier call and also takes the
  // cursor away before its object is destroyed.
  EXPECT_EQ(Cursor::SetCurrent(nullptr), cross.get());
  // Showing works as a counter, like ShowCursor in Win32: each call returns the new count, here
  // -1, -2, -1 and 0. Two hides need two shows, and the test ends where it began.
  EXPECT_EQ(Cursor::Show(false), -1);
  EXPECT_EQ(Cursor::Show(false), -2);
  EXPECT_EQ(Cursor::Show(true), -1);
  EXPECT_EQ(Cursor::Show(true), 0);

  ASSERT_TRUE(BV::Platform::WarpPointer({123, 45}));
  EXPECT_EQ(BV::Platform::GetPointerPosition(), (BV::Platform::WindowPoint{123, 45}));
  mInput->MoveTo(150, 130);
  mInput->Button(3, true);
  EXPECT_EQ(BV::Platform::GetPointerButtons(), BV::Platform::kButtonRight);
  bool down = false;
  bool toggled = false;
  BV::Platform::Keyboard::QueryKeyState(BV::Platform::kVkRightButton, down, toggled);
  EXPECT_TRUE(down);
  mInput->Button(3, false);
  EXPECT_EQ(BV::Platform::GetPointerButtons(), 0u);
}

// Windows on a desktop with a window manager (openbox, on a display of the test's own), which
// minimises and maximises them.
class WindowOnManagedDesktop : public BV::Test::WindowTestFixture {
protected:
  // The base SetUp runs last, when the managed display is known to work. A skip returns before it,
  // and GoogleTest still calls TearDown then, so teardown code must not count on the base set-up.
  void SetUp() override {
    mManager.emplace();
    if (!mManager->Problem().empty()) GTEST_SKIP() << mManager->Problem();
    WindowTestFixture::SetUp();
  }

  std::optional<BV::Test::WindowManagerDisplay> mManager;
};

// A window restored from the taskbar comes back as it was: a maximised one stays maximised. Shown
// normal, it is restored from both.
TEST_F(WindowOnManagedDesktop, RestoringAMinimisedWindowKeepsItMaximised) {
  RecordingWindowEvents events;
  auto window = Open(events, kRect);
  // The steps build on each other, so their order matters. Minimising a maximised window leaves
  // both states set, restoring clears only the minimised one, and showing normal clears both.
  const struct {
    int command;
    bool minimized, maximized;
  } steps[] = {
      {BV::Platform::kShowMaximized, false, true}, {BV::Platform::kShowMinimized, true, true},
      {BV::Platform::kShowRestore, false, true},   {BV::Platform::kShowMinimized, true, true},
      {BV::Platform::kShowNormal, false, false},
  };
  for (const auto &step : steps) {
    SCOPED_TRACE("show command " + std::to_string(step.command));
    window->Show(step.command);
    EXPECT_TRUE(XTestInput::PumpUntil(
        [&] { return window->IsMinimized() == step.minimized && window->IsMaximized() == step.maximized; }));
  }
}

// A window manager that says it tells the frame of a window not shown yet
// (_NET_REQUEST_FRAME_EXTENTS) but never answers, as a hung one would; it counts the requests.
class SilentWindowManager {
public:
  SilentWindowManager() : mDisplay(XOpenDisplay(nullptr)) {
    if (mDisplay == nullptr) return;
    const ::Window root = DefaultRootWindow(mDisplay);
    // A client tells a live manager from a stale property by following the root's property to this
    // window and finding the window's own id there. That is why both windows get the same value;
    // the window itself is never mapped.
    const ::Window check = XCreateSimpleWindow(mDisplay, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom checkAtom = XInternAtom(mDisplay, "_NET_SUPPORTING_WM_CHECK", False);
    for (const ::Window window : {root, check})
      XChangeProperty(mDisplay, window, checkAtom, XA_WINDOW, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char *>(&check), 1);
    // The first atom serves twice, as the name of the property and as an entry in its list. The
    // second makes clients believe that frame requests are answered.
    const Atom supported[] = {XInternAtom(mDisplay, "_NET_SUPPORTED", False), mRequest};
    XChangeProperty(mDisplay, root, supported[0], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(supported), 2);
    // Selecting redirection on the root is what makes this client the window manager, and it
    // brings in the requests that clients send to the root. X allows one client at a time to hold
    // it.
    XSelectInput(mDisplay, root, SubstructureRedirectMask | SubstructureNotifyMask);
    // The server must have the properties before a window looks for a manager, so the buffered
    // requests are carried out here.
    XSync(mDisplay, False);
  }
  ~SilentWindowManager() {
    if (mDisplay != nullptr) XCloseDisplay(mDisplay);
  }
  SilentWindowManager(const SilentWindowManager &) = delete;
  SilentWindowManager &operator=(const SilentWindowManager &) = delete;

  bool IsRunning() const { return mDisplay != nullptr; }
  // The requests for a window's frame received so far.
  int Requests() {
    // The round trip brings in the events the server has already sent to this connection, so the
    // loop below empties a complete queue and does not miss a request that was on its way.
    XSync(mDisplay, False);
    while (XPending(mDisplay) > 0) {
      XEvent event;
      XNextEvent(mDisplay, &event);
      // Other events, such as redirected map requests, are taken from the queue and dropped
      // without an answer.
      if (event.type == ClientMessage && event.xclient.message_type == mRequest) ++mRequests;
    }
    // The total since construction, not the number since the last call.
    return mRequests;
  }

private:
  Display *mDisplay;
  // Must stay declared after the display, because its initialiser uses it and members are
  // initialised in order of declaration. The constructor body relies on the atom being ready.
  Atom mRequest = mDisplay != nullptr ? XInternAtom(mDisplay, "_NET_REQUEST_FRAME_EXTENTS", False) : 0;
  int mRequests = 0;
};

class WindowOnSilentManager : public BV::Test::WindowTestFixture {
protected:
  void SetUp() override {
    // The order is fixed: the display has to exist before the silent manager connects to the
    // default display, and the manager has to be announced before the base SetUp and the first
    // window.
    mDisplay.emplace(false);
    if (!mDisplay->Problem().empty()) GTEST_SKIP() << mDisplay->Problem();
    mManager.emplace();
    if (!mManager->IsRunning()) GTEST_SKIP() << "the test's display cannot be opened";
    WindowTestFixture::SetUp();
  }

  std::optional<BV::Test::WindowManagerDisplay> mDisplay;
  // Declared after the display so that it is destroyed first and closes its connection while the
  // display still exists.
  std::optional<SilentWindowManager> mManager;
};

// A window placed before it is shown asks the window manager for its frame; a manager that does
// not answer is asked once, not once for every window, so that it costs one short wait at most.
TEST_F(WindowOnSilentManager, AManagerThatNeverTellsTheFrameIsAskedOnce) {
  WindowPlacement placement;
  placement.normalFrame = {300, 200, 420, 280};
  for (int opened = 1; opened <= 3; ++opened) {
    SCOPED_TRACE("window " + std::to_string(opened));
    RecordingWindowEvents events;
    WindowOptions options;
    options.title = "window test";
    options.clientRect = kRect;
    // Built directly and never shown, so SetPlacement has to work out the frame beforehand, which
    // is when the manager is asked.
    Window window(options, events);
    window.SetPlacement(placement);
    // The count is cumulative, so 1 on the first pass shows that the manager was asked, and 1 on
    // the later passes that it was not asked again. Each window is gone at the end of its pass, so
    // the knowledge that the manager is silent must be kept outside the window.
    EXPECT_EQ(mManager->Requests(), 1);
  }
}

}  // namespace
