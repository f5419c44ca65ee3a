// The editor program itself, started as a child process on the test display with folders of its
// own, looked at and driven through the X server as a user would.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TestFolders.h"

// Xlib after the rest: its macros (None, Bool, Status) would change their code.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace BV::Test {
namespace {

using namespace std::chrono_literals;

constexpr const char *kTitle = FERROS_COMPANY_NAME;
constexpr const char *kLockName = "OskevaFerrosRev2PresetEditorMainWindowClassPrevent";

std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool WaitFor(const std::function<bool()> &condition, std::chrono::milliseconds timeout = 10s) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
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
  std::string Settings() const { return Config() + "/" + FERROS_COMPANY_NAME + "/" + FERROS_PRODUCT_NAME + "/UserSettings.ini"; }
  std::string Placement() const {
    return Config() + "/" + FERROS_COMPANY_NAME + "/registry/Software/" + FERROS_COMPANY_NAME + "/" +
           FERROS_PRODUCT_NAME + "/OskevaFerrosRev2PresetEditorMainWindowClass/.values";
  }
};

// The program running as a child with the folders' environment, and nothing else of ours: no
// MIDI server it could reach and no driver library beside it.
class EditorProcess {
public:
  EditorProcess(const UserFolders &folders, const char *display) : mStderr(folders.root / "stderr.txt") {
    std::vector<std::string> environment = {
        "PATH=/usr/bin:/bin",
        "HOME=" + (folders.root / "home"),
        "XDG_CONFIG_HOME=" + folders.Config(),
        "XDG_RUNTIME_DIR=" + folders.Runtime(),
        "XDG_DATA_HOME=" + (folders.root / "data"),
        "XDG_CACHE_HOME=" + (folders.root / "cache"),
        "JACK_NO_START_SERVER=1",
        "JACK_DEFAULT_SERVER=ferros-no-such-server",
    };
    if (display) environment.push_back(std::string("DISPLAY=") + display);
    mPid = ::fork();
    if (mPid == 0) {
      const int err = ::open(mStderr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(err, 2);
      std::vector<char *> env;
      for (std::string &entry : environment) env.push_back(entry.data());
      env.push_back(nullptr);
      char *argv[] = {const_cast<char *>(FERROS_EDITOR_PROGRAM), nullptr};
      ::execve(FERROS_EDITOR_PROGRAM, argv, env.data());
      ::_exit(127);
    }
  }
  ~EditorProcess() {
    if (mPid > 0 && !mCode) {
      ::kill(mPid, SIGKILL);
      ::waitpid(mPid, nullptr, 0);
    }
  }
  // The exit code once the program has ended within the time; none while it runs.
  std::optional<int> Wait(std::chrono::milliseconds timeout = 10s) {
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
  std::string Stderr() const { return ReadFile(mStderr); }

private:
  std::string mStderr;
  pid_t mPid = -1;
  std::optional<int> mCode;
};

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

// A client of the test display of its own.
class Screen {
public:
  Screen() : mDisplay(::XOpenDisplay(nullptr)) {}
  ~Screen() {
    if (!mDisplay) return;
    SetResources(mOldResources);
    ::XCloseDisplay(mDisplay);
  }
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

  // The mapped top-level windows titled `title`.
  std::vector<Window> WindowsTitled(const std::string &title) const {
    std::vector<Window> found;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!::XQueryTree(mDisplay, DefaultRootWindow(mDisplay), &root, &parent, &children, &count)) return found;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      char *name = nullptr;
      if (::XGetWindowAttributes(mDisplay, children[i], &attributes) && attributes.map_state == IsViewable &&
          ::XFetchName(mDisplay, children[i], &name) && name) {
        if (title == name) found.push_back(children[i]);
        ::XFree(name);
      }
    }
    if (children) ::XFree(children);
    return found;
  }
  std::optional<Window> WaitForWindow(const std::string &title) {
    std::optional<Window> window;
    WaitFor([&] {
      const std::vector<Window> windows = WindowsTitled(title);
      if (!windows.empty()) window = windows.front();
      return window.has_value();
    });
    return window;
  }
  Geometry GeometryOf(Window window) const {
    XWindowAttributes attributes{};
    ::XGetWindowAttributes(mDisplay, window, &attributes);
    Window child;
    Geometry geometry{0, 0, attributes.width, attributes.height};
    ::XTranslateCoordinates(mDisplay, window, DefaultRootWindow(mDisplay), 0, 0, &geometry.x, &geometry.y, &child);
    return geometry;
  }
  void MoveResize(Window window, const Geometry &geometry) {
    ::XMoveResizeWindow(mDisplay, window, geometry.x, geometry.y, geometry.width, geometry.height);
    ::XSync(mDisplay, False);
  }
  // Alt+F4 typed into the window.
  void AltF4(Window window) {
    ::XSetInputFocus(mDisplay, window, RevertToParent, CurrentTime);
    ::XSync(mDisplay, False);
    std::this_thread::sleep_for(200ms);
    const KeyCode alt = ::XKeysymToKeycode(mDisplay, XK_Alt_L);
    const KeyCode f4 = ::XKeysymToKeycode(mDisplay, XK_F4);
    ::XTestFakeKeyEvent(mDisplay, alt, True, 0);
    ::XTestFakeKeyEvent(mDisplay, f4, True, 0);
    ::XTestFakeKeyEvent(mDisplay, f4, False, 0);
    ::XTestFakeKeyEvent(mDisplay, alt, False, 0);
    ::XSync(mDisplay, False);
  }

private:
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

class Program : public ::testing::Test {
protected:
  void SetUp() override {
    if (!::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (DISPLAY is unset)";
    if (!mScreen.IsOpen()) GTEST_SKIP() << "the display cannot be opened";
    if (!mScreen.HasXTest()) GTEST_SKIP() << "the display has no XTest extension";
    mScreen.SetDpi(96);
  }
  // The program's main window, once it shows; fails the test when none comes.
  Window MainWindow() {
    const std::optional<Window> window = mScreen.WaitForWindow(kTitle);
    EXPECT_TRUE(window.has_value()) << "no window titled \"" << kTitle << "\"";
    return window.value_or(0);
  }
  // Closes the program with Alt+F4; its exit code.
  std::optional<int> Close(EditorProcess &editor, Window window) {
    mScreen.AltF4(window);
    return editor.Wait();
  }

  Screen mScreen;
  UserFolders mFolders;
};

std::string StoredSkinIndex(const std::string &settings) {
  const std::string text = ReadFile(settings);
  const std::string key = "<key>CurrentSkinIndex</key><integer>";
  const size_t at = text.find(key);
  return at == std::string::npos ? "" : text.substr(at + key.size(), text.find('<', at + key.size()) - at - key.size());
}

// The skin of the screen's density: the standard one at 96 dpi with the skin's client size,
// the high-density one at 192 dpi with twice that size cut to the desktop. The choice is stored.
TEST_F(Program, OpensTheSkinOfTheScreenDensityAndStoresIt) {
  struct Case {
    int dpi;
    int width, height;  // the main control's size in the skin
    const char *skinIndex;
  };
  for (const Case &c : {Case{96, 960, 640, "1"}, Case{192, 1920, 1280, "0"}}) {
    UserFolders folders;
    mScreen.SetDpi(c.dpi);
    EditorProcess editor(folders, ::getenv("DISPLAY"));
    const Window window = MainWindow();
    ASSERT_NE(window, 0u) << editor.Stderr();
    const Geometry desktop = mScreen.Desktop();
    const Geometry client = mScreen.GeometryOf(window);
    EXPECT_EQ(client.width, std::min(c.width, desktop.width)) << c.dpi << " dpi";
    EXPECT_EQ(client.height, std::min(c.height, desktop.height)) << c.dpi << " dpi";
    EXPECT_EQ(Close(editor, window), 0) << editor.Stderr();
    EXPECT_EQ(StoredSkinIndex(folders.Settings()), c.skinIndex) << c.dpi << " dpi";
  }
}

// Alt+F4 ends the program with 0 and leaves its placement, where the next start puts the window.
TEST_F(Program, AltF4ClosesAndTheNextStartRestoresThePlacement) {
  const Geometry moved{40, 30, 900, 600};
  {
    EditorProcess editor(mFolders, ::getenv("DISPLAY"));
    const Window window = MainWindow();
    ASSERT_NE(window, 0u) << editor.Stderr();
    mScreen.MoveResize(window, moved);
    ASSERT_TRUE(WaitFor([&] {
      const Geometry now = mScreen.GeometryOf(window);
      return now.x == moved.x && now.width == moved.width;
    }));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(Close(editor, window), 0) << editor.Stderr();
  }
  EXPECT_NE(ReadFile(mFolders.Placement()).find("WP"), std::string::npos) << "no \"WP\" was written";
  EditorProcess editor(mFolders, ::getenv("DISPLAY"));
  const Window window = MainWindow();
  ASSERT_NE(window, 0u) << editor.Stderr();
  const Geometry restored = mScreen.GeometryOf(window);
  EXPECT_EQ(restored.x, moved.x);
  EXPECT_EQ(restored.y, moved.y);
  EXPECT_EQ(restored.width, moved.width);
  EXPECT_EQ(restored.height, moved.height);
  EXPECT_EQ(Close(editor, window), 0);
}

// A second start hands over to the first and ends with 0 without a window of its own; the first
// runs on.
TEST_F(Program, SecondStartHandsOverAndEndsQuietly) {
  EditorProcess first(mFolders, ::getenv("DISPLAY"));
  const Window window = MainWindow();
  ASSERT_NE(window, 0u) << first.Stderr();
  EditorProcess second(mFolders, ::getenv("DISPLAY"));
  EXPECT_EQ(second.Wait(), 0) << second.Stderr();
  EXPECT_EQ(mScreen.WindowsTitled(kTitle).size(), 1u);
  EXPECT_FALSE(first.Wait(300ms).has_value()) << "the first instance ended";
  EXPECT_EQ(Close(first, window), 0);
}

// A socket left behind by an instance that ended stops nobody from starting.
TEST_F(Program, StaleSocketBlocksNoStart) {
  const std::string path = mFolders.Runtime() + "/" + kLockName + ".sock";
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof(address.sun_path) - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
  ::close(fd);
  ASSERT_TRUE(std::filesystem::exists(path));
  EditorProcess editor(mFolders, ::getenv("DISPLAY"));
  const Window window = MainWindow();
  ASSERT_NE(window, 0u) << editor.Stderr();
  EXPECT_EQ(Close(editor, window), 0);
}

// Without a display the program says why on standard error and ends with a failure code.
TEST_F(Program, NoDisplayIsReportedOnStandardErrorWithAFailureCode) {
  EditorProcess editor(mFolders, nullptr);
  const std::optional<int> code = editor.Wait();
  ASSERT_TRUE(code.has_value());
  EXPECT_NE(*code, 0);
  EXPECT_NE(editor.Stderr().find("display"), std::string::npos) << editor.Stderr();
}

}  // namespace
}  // namespace BV::Test
