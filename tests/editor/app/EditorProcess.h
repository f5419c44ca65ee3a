#pragma once

// The editor program run as a child process with folders of its own, and a client of the test
// display that looks at it and drives it with real input, as a user would.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/thread/Clock.h"
#include "support/TestFolders.h"

// Xlib after the rest: its macros (None, Bool, Status) would change their code.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace BV::Test {

// How long the program is given, by default, to show or close a window or to end: its start under
// the sanitizers on a busy machine takes several times its usual second or two.
inline constexpr std::chrono::milliseconds kProgramWait{10000 * Platform::kTimeScale};

// Polls the condition every 20 ms until it holds; false when the time-out passed first.
inline bool WaitFor(const std::function<bool()> &condition,
                    std::chrono::milliseconds timeout = kProgramWait) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A user's folders for the program: home, settings, runtime (0700) and data.
struct UserFolders {
  TemporaryFolder root;
  UserFolders() {
    for (const char *name : {"home", "config", "runtime", "data", "cache"})
      std::filesystem::create_directory(root / name);
    ::chmod((root / "runtime").c_str(), 0700);
  }
  std::string Config() const { return root / "config"; }
  std::string Runtime() const { return root / "runtime"; }
  std::string Settings() const {
    return Config() + "/" + FERROS_COMPANY_NAME + "/" + FERROS_PRODUCT_NAME + "/UserSettings.ini";
  }
  std::string Placement() const {
    return Config() + "/" + FERROS_COMPANY_NAME + "/registry/Software/" + FERROS_COMPANY_NAME + "/" +
           FERROS_PRODUCT_NAME + "/OskevaFerrosRev2PresetEditorMainWindowClass/.values";
  }
};

// How the program's leak check takes the stacks of its allocations. GTK's file chooser now and then
// keeps a completion's text, which tests/lsan.supp names by GTK's own frame; the fast unwinder
// stops at g_malloc, GLib having no frame pointers, so a test that opens the file chooser has the
// program unwind in full. That makes every allocation slower (the first window comes about four
// times later), too slow for the other tests, in the ALSA run's emulated machine above all.
enum class LeakStacks { Fast, Full };

// The program running as a child with the folders' environment and nothing else of ours: no
// driver library beside it, no system bus and, unless `jackServer` names one, no MIDI server it
// could reach. The sanitizers' settings and the switch-off of GTK's accessibility bridge pass
// through, so that a child built with the sanitizers ends as the tests' own processes do. The
// signals in `ignoredSignals` are ignored from its start, as `nohup` or a script's background job
// starts a program. A child still running at the end is asked to end with SIGTERM, as a session
// ends it.
class EditorProcess {
public:
  EditorProcess(const UserFolders &folders, const char *display, const char *jackServer = "ferros-no-such-server",
                const std::vector<int> &ignoredSignals = {}, LeakStacks leakStacks = LeakStacks::Fast)
      : mStderr(folders.root / "stderr.txt") {
    std::vector<std::string> environment = {
        "PATH=/usr/bin:/bin",
        "HOME=" + (folders.root / "home"),
        "XDG_CONFIG_HOME=" + folders.Config(),
        "XDG_RUNTIME_DIR=" + folders.Runtime(),
        "XDG_DATA_HOME=" + (folders.root / "data"),
        "XDG_CACHE_HOME=" + (folders.root / "cache"),
        "JACK_NO_START_SERVER=1",
        "JACK_NO_AUDIO_RESERVATION=1",
        std::string("JACK_DEFAULT_SERVER=") + jackServer,
        "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + (folders.root / "no-system-bus"),
        // The file chooser keeps its own settings; a test's go nowhere. Through dconf, without a
        // session bus, each commit fails and GLib's records of it may be left behind at exit.
        "GSETTINGS_BACKEND=memory",
    };
    // The program runs on the test's libjack, which the library path may make PipeWire's, reaching
    // the PipeWire daemon the test's reaches.
    for (const char *name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS", "NO_AT_BRIDGE",
                             "LD_LIBRARY_PATH", "PIPEWIRE_RUNTIME_DIR", "PIPEWIRE_REMOTE"})
      if (const char *value = ::getenv(name)) environment.push_back(std::string(name) + "=" + value);
    for (std::string &entry : environment)
      if (leakStacks == LeakStacks::Full && entry.starts_with("LSAN_OPTIONS=")) entry += ":fast_unwind_on_malloc=0";
    if (display) environment.push_back(std::string("DISPLAY=") + display);
    mPid = ::fork();
    if (mPid == 0) {
      const int err = ::open(mStderr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(err, 2);
      for (const int signal : ignoredSignals) ::signal(signal, SIG_IGN);
      std::vector<char *> env;
      for (std::string &entry : environment) env.push_back(entry.data());
      env.push_back(nullptr);
      char *argv[] = {const_cast<char *>(FERROS_EDITOR_PROGRAM), nullptr};
      ::execve(FERROS_EDITOR_PROGRAM, argv, env.data());
      ::_exit(127);
    }
  }
  ~EditorProcess() {
    if (mPid <= 0 || mCode) return;
    Signal(SIGTERM);
    if (Wait()) return;
    // Only a program that no longer answers is killed: a killed JACK client can leave JACK's
    // lock held for every client of the user.
    ADD_FAILURE() << "the program did not end on SIGTERM";
    ::kill(mPid, SIGKILL);
    ::waitpid(mPid, nullptr, 0);
  }
  EditorProcess(const EditorProcess &) = delete;
  EditorProcess &operator=(const EditorProcess &) = delete;

  // The exit code once the program has ended within the time; none while it runs.
  std::optional<int> Wait(std::chrono::milliseconds timeout = kProgramWait) {
    WaitFor(
        [&] {
          int status = 0;
          if (!mCode && ::waitpid(mPid, &status, WNOHANG) == mPid)
            mCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
          return mCode.has_value();
        },
        timeout);
    return mCode;
  }
  std::string Stderr() const { return ReadTextFile(mStderr); }
  void Signal(int signal) const { ::kill(mPid, signal); }
  pid_t Pid() const { return mPid; }

private:
  std::string mStderr;
  pid_t mPid = -1;
  std::optional<int> mCode;
};

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

// Nothing captured, or one colour all over: nothing painted yet.
inline bool IsOneColour(const std::vector<uint32_t> &pixels) {
  return pixels.empty() || std::all_of(pixels.begin(), pixels.end(), [&](uint32_t p) { return p == pixels.front(); });
}

// A client of the test display of its own: finds windows by title, reads them back and gives
// pointer and key input through XTest.
class Screen {
public:
  // Windows of the program come and go while the test looks at them: a request on one that has
  // just gone is no error of the test's.
  // The display named, else DISPLAY's.
  explicit Screen(const char *name = nullptr) : mDisplay(::XOpenDisplay(name)) {
    ::XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
  }
  ~Screen() {
    if (!mDisplay) return;
    SetResources(mOldResources);
    ::XCloseDisplay(mDisplay);
  }
  Screen(const Screen &) = delete;
  Screen &operator=(const Screen &) = delete;

  bool IsOpen() const { return mDisplay != nullptr; }
  bool HasXTest() const {
    int event, error, major, minor;
    return ::XTestQueryExtension(mDisplay, &event, &error, &major, &minor);
  }
  Geometry Desktop() const {
    return {0, 0, DisplayWidth(mDisplay, DefaultScreen(mDisplay)), DisplayHeight(mDisplay, DefaultScreen(mDisplay))};
  }

  // The font resolution the program reads (Xft.dpi); the display's own resources come back at
  // the end.
  void SetDpi(int dpi) {
    if (!mSaved) {
      char *old = ::XResourceManagerString(mDisplay);
      mOldResources = old ? old : "";
      mSaved = true;
    }
    SetResources("Xft.dpi:\t" + std::to_string(dpi) + "\n");
  }

  // The mapped top-level windows, in stacking order from the bottom; under a window manager the
  // programs' windows inside its frames.
  std::vector<Window> Windows() const {
    std::vector<Window> found;
    for (Window top : Children(DefaultRootWindow(mDisplay))) {
      XWindowAttributes attributes;
      if (::XGetWindowAttributes(mDisplay, top, &attributes) && attributes.map_state == IsViewable)
        found.push_back(ClientIn(top).value_or(top));
    }
    return found;
  }
  // The window with the frame a window manager put around it, if any.
  Geometry FrameOf(Window window) const {
    Window top = window;
    for (;;) {
      Window root, parent, *children = nullptr;
      unsigned count = 0;
      if (!::XQueryTree(mDisplay, top, &root, &parent, &children, &count)) break;
      if (children) ::XFree(children);
      if (parent == root) break;
      top = parent;
    }
    return GeometryOf(top);
  }
  std::string TitleOf(Window window) const {
    char *name = nullptr;
    std::string title;
    if (::XFetchName(mDisplay, window, &name) && name) {
      title = name;
      ::XFree(name);
    }
    return title;
  }
  // The mapped top-level windows titled `title`.
  std::vector<Window> WindowsTitled(const std::string &title) const {
    std::vector<Window> found;
    for (Window window : Windows())
      if (TitleOf(window) == title) found.push_back(window);
    return found;
  }
  std::optional<Window> WaitForWindow(const std::string &title,
                                      std::chrono::milliseconds timeout = kProgramWait) {
    std::optional<Window> window;
    WaitFor(
        [&] {
          const std::vector<Window> windows = WindowsTitled(title);
          if (!windows.empty()) window = windows.front();
          return window.has_value();
        },
        timeout);
    return window;
  }
  bool WaitUntilGone(Window window, std::chrono::milliseconds timeout = kProgramWait) {
    return WaitFor(
        [&] {
          const std::vector<Window> windows = Windows();
          return std::find(windows.begin(), windows.end(), window) == windows.end();
        },
        timeout);
  }
  Geometry GeometryOf(Window window) const {
    XWindowAttributes attributes{};
    ::XGetWindowAttributes(mDisplay, window, &attributes);
    Window child;
    Geometry geometry{0, 0, attributes.width, attributes.height};
    ::XTranslateCoordinates(mDisplay, window, DefaultRootWindow(mDisplay), 0, 0, &geometry.x, &geometry.y, &child);
    return geometry;
  }
  // Destroys a window of another client, as any client of the display may.
  void Destroy(Window window) {
    ::XDestroyWindow(mDisplay, window);
    ::XSync(mDisplay, False);
  }
  void MoveResize(Window window, const Geometry &geometry) {
    ::XMoveResizeWindow(mDisplay, window, geometry.x, geometry.y, geometry.width, geometry.height);
    ::XSync(mDisplay, False);
  }

  // Asks the window manager to maximise the window or to restore it, as the frame's button does.
  void Maximise(Window window, bool maximise) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = ::XInternAtom(mDisplay, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = maximise ? 1 : 0;  // add or remove
    event.xclient.data.l[1] = long(::XInternAtom(mDisplay, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] = long(::XInternAtom(mDisplay, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = 1;  // from an application
    ::XSendEvent(mDisplay, DefaultRootWindow(mDisplay), False, SubstructureRedirectMask | SubstructureNotifyMask,
                 &event);
    ::XSync(mDisplay, False);
  }

  // Presses the left button at one place, moves with it held in steps to another and releases
  // it there.
  void Drag(int fromX, int fromY, int toX, int toY) {
    Move(fromX, fromY);
    ::XTestFakeButtonEvent(mDisplay, 1, True, CurrentTime);
    ::XSync(mDisplay, False);
    for (int step = 1; step <= 4; ++step)
      Move(fromX + (toX - fromX) * step / 4, fromY + (toY - fromY) * step / 4);
    ::XTestFakeButtonEvent(mDisplay, 1, False, CurrentTime);
    ::XSync(mDisplay, False);
  }
  // Gives the window the keyboard, as a window manager would on a click.
  void Focus(Window window) {
    ::XSetInputFocus(mDisplay, window, RevertToParent, CurrentTime);
    ::XSync(mDisplay, False);
  }
  // A left click; the pointer rests a moment first, as a hand's does, so that the control
  // under it has seen it come.
  void Click(int x, int y) {
    Move(x, y);
    ::XTestFakeButtonEvent(mDisplay, 1, True, CurrentTime);
    ::XSync(mDisplay, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::XTestFakeButtonEvent(mDisplay, 1, False, CurrentTime);
    ::XSync(mDisplay, False);
  }
  // Taps the key of `keysym` with the modifier keys given held, pressed in order.
  void Tap(KeySym keysym, std::initializer_list<KeySym> modifiers = {}) {
    for (KeySym modifier : modifiers) ::XTestFakeKeyEvent(mDisplay, ::XKeysymToKeycode(mDisplay, modifier), True, 0);
    const ::KeyCode code = ::XKeysymToKeycode(mDisplay, keysym);
    ::XTestFakeKeyEvent(mDisplay, code, True, 0);
    ::XTestFakeKeyEvent(mDisplay, code, False, 0);
    for (auto modifier = std::rbegin(modifiers); modifier != std::rend(modifiers); ++modifier)
      ::XTestFakeKeyEvent(mDisplay, ::XKeysymToKeycode(mDisplay, *modifier), False, 0);
    ::XSync(mDisplay, False);
  }
  // Types printable ASCII text, with Shift where the keyboard map needs it.
  void Type(const std::string &text) {
    for (char c : text) {
      char name[2] = {c, 0};
      KeySym keysym = ::XStringToKeysym(name);
      if (keysym == NoSymbol) keysym = KeySym(static_cast<unsigned char>(c));
      const ::KeyCode code = ::XKeysymToKeycode(mDisplay, keysym);
      const bool shifted = ::XkbKeycodeToKeysym(mDisplay, code, 0, 0) != keysym;
      shifted ? Tap(keysym, {XK_Shift_L}) : Tap(keysym);
    }
  }
  // Asks the window to close, as its close box does (the program itself takes Alt+F4 as a
  // request to exit).
  void Close(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = ::XInternAtom(mDisplay, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(::XInternAtom(mDisplay, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    ::XSendEvent(mDisplay, window, False, NoEventMask, &event);
    ::XSync(mDisplay, False);
  }
  // Alt+F4 typed into the window.
  void AltF4(Window window) {
    Focus(window);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Tap(XK_F4, {XK_Alt_L});
  }

  // The first window that shows besides those in `before`.
  std::optional<Window> WaitForNewWindow(const std::vector<Window> &before, std::chrono::milliseconds timeout) {
    std::optional<Window> found;
    WaitFor(
        [&] {
          for (Window window : Windows())
            if (std::find(before.begin(), before.end(), window) == before.end()) found = window;
          return found.has_value();
        },
        timeout);
    return found;
  }
  // Waits for the message box titled `caption` and closes it with Return; whether it came.
  bool CloseBox(const std::string &caption, std::chrono::milliseconds timeout) {
    const std::optional<Window> box = WaitForWindow(caption, timeout);
    if (!box) return false;
    // Shown is not yet ready for keys: the box takes them once it has painted its button.
    WaitFor([&] { return !IsOneColour(Capture(GeometryOf(*box))); }, timeout);
    Focus(*box);
    Tap(XK_Return);
    return WaitUntilGone(*box, timeout);
  }
  // Types a whole path into the file dialog that Ctrl and the key open over `main`, and confirms
  // it; whether the dialog came and went.
  bool ChooseFile(Window main, KeySym key, const std::string &path, bool save, std::chrono::milliseconds timeout) {
    const std::vector<Window> before = Windows();
    Focus(main);
    Tap(key, {XK_Control_L});
    const std::optional<Window> dialog = WaitForNewWindow(before, timeout);
    if (!dialog || !WaitFor([&] { return !IsOneColour(Capture(GeometryOf(*dialog))); }, timeout)) return false;
    // The save dialog starts in its name field; the open dialog takes a typed location after
    // Ctrl+L. On a slow machine a dialog that shows can still drop keys that come before its
    // field is ready, so the path is typed again while the dialog stays.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
      Focus(*dialog);
      Tap(save ? XK_a : XK_l, {XK_Control_L});
      Type(path);
      Tap(XK_Return);
      if (WaitUntilGone(*dialog, timeout / 3)) return true;
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }

  // What the screen shows in the rectangle, row by row from the top, as 0xRRGGBB; empty when it
  // cannot be read.
  std::vector<uint32_t> Capture(const Geometry &area) const {
    std::vector<uint32_t> pixels;
    ::XSync(mDisplay, False);
    XImage *image = ::XGetImage(mDisplay, DefaultRootWindow(mDisplay), area.x, area.y, unsigned(area.width),
                                unsigned(area.height), AllPlanes, ZPixmap);
    if (!image) return pixels;
    pixels.reserve(size_t(area.width) * size_t(area.height));
    for (int row = 0; row < area.height; ++row)
      for (int column = 0; column < area.width; ++column)
        pixels.push_back(uint32_t(XGetPixel(image, column, row) & 0xFFFFFF));
    XDestroyImage(image);
    return pixels;
  }

private:
  std::vector<Window> Children(Window window) const {
    std::vector<Window> found;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!::XQueryTree(mDisplay, window, &root, &parent, &children, &count)) return found;
    found.assign(children, children + count);
    if (children) ::XFree(children);
    return found;
  }
  // The program's window at or below `window`: the one a window manager marks with WM_STATE.
  std::optional<Window> ClientIn(Window window) const {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    ::XGetWindowProperty(mDisplay, window, ::XInternAtom(mDisplay, "WM_STATE", False), 0, 0, False, AnyPropertyType,
                         &type, &format, &items, &after, &data);
    if (data) ::XFree(data);
    if (type != 0) return window;
    for (Window child : Children(window))
      if (const std::optional<Window> client = ClientIn(child)) return client;
    return std::nullopt;
  }
  void Move(int x, int y) {
    ::XTestFakeMotionEvent(mDisplay, -1, x, y, CurrentTime);
    ::XSync(mDisplay, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  void SetResources(const std::string &resources) {
    if (!mSaved) return;
    ::XChangeProperty(mDisplay, DefaultRootWindow(mDisplay), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char *>(resources.data()), int(resources.size()));
    ::XSync(mDisplay, False);
  }

  Display *mDisplay;
  bool mSaved = false;
  std::string mOldResources;
};

// A test driving the program with real input on the test display: skipped without a display
// that has XTest; the display starts at the standard density.
class ScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (DISPLAY is unset)";
    if (!mScreen.IsOpen()) GTEST_SKIP() << "the display cannot be opened";
    if (!mScreen.HasXTest()) GTEST_SKIP() << "the display has no XTest extension";
    mScreen.SetDpi(96);
  }

  Screen mScreen;
};

}  // namespace BV::Test
