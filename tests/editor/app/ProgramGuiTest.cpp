// The editor program itself, started as a child process on the test display with folders of its
// own, looked at and driven through the X server as a user would.
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "editor/app/EditorProcess.h"

namespace BV::Test {
namespace {

using namespace std::chrono_literals;

constexpr const char *kTitle = FERROS_COMPANY_NAME;
constexpr const char *kLockName = "OskevaFerrosRev2PresetEditorMainWindowClassPrevent";

class Program : public ScreenTest {
protected:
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

  UserFolders mFolders;
};

std::string StoredSkinIndex(const std::string &settings) {
  const std::string text = ReadTextFile(settings);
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
  EXPECT_NE(ReadTextFile(mFolders.Placement()).find("WP"), std::string::npos) << "no \"WP\" was written";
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

// However the program is asked to end, it ends with 0 through its own exit, without a critical of
// GLib's or GTK's: the settings and the placement are written and the single-instance lock is let
// go, so that the next start shows a window. A session manager and `kill` send SIGTERM, a closed terminal SIGHUP, Ctrl+C SIGINT;
// another client of the display may destroy the main window.
TEST_F(Program, EndsInOrderHoweverItIsAskedTo) {
  struct Case {
    const char *name;
    std::function<void(EditorProcess &, Window)> end;
  };
  const Case cases[] = {
      {"Alt+F4", [&](EditorProcess &, Window window) { mScreen.AltF4(window); }},
      {"SIGTERM", [](EditorProcess &editor, Window) { editor.Signal(SIGTERM); }},
      {"SIGHUP", [](EditorProcess &editor, Window) { editor.Signal(SIGHUP); }},
      {"SIGINT", [](EditorProcess &editor, Window) { editor.Signal(SIGINT); }},
      {"main window destroyed by another client", [&](EditorProcess &, Window window) { mScreen.Destroy(window); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    UserFolders folders;
    {
      EditorProcess editor(folders, ::getenv("DISPLAY"));
      const Window window = MainWindow();
      ASSERT_NE(window, 0u) << editor.Stderr();
      c.end(editor, window);
      EXPECT_EQ(editor.Wait(), 0) << editor.Stderr();
      EXPECT_EQ(editor.Stderr().find("CRITICAL"), std::string::npos) << editor.Stderr();
    }
    EXPECT_NE(StoredSkinIndex(folders.Settings()), "") << "the settings were not written";
    EXPECT_NE(ReadTextFile(folders.Placement()).find("WP"), std::string::npos) << "the placement was not written";
    EditorProcess next(folders, ::getenv("DISPLAY"));
    const Window window = MainWindow();
    ASSERT_NE(window, 0u) << next.Stderr();
    EXPECT_EQ(Close(next, window), 0);
  }
}

// An X server of the test's own. It takes a display number far above those a machine's own
// servers take, and one of the test's process, so that no other server answers on it.
class PrivateDisplay {
public:
  PrivateDisplay() {
    for (int number = 500 + ::getpid() % 400, tries = 0; tries < 4 && mName.empty(); ++number, ++tries) Start(number);
  }
  ~PrivateDisplay() { Stop(); }
  PrivateDisplay(const PrivateDisplay &) = delete;
  PrivateDisplay &operator=(const PrivateDisplay &) = delete;

  // Empty when no server could be started.
  const std::string &Name() const { return mName; }
  // Ends the server: its clients lose their connection.
  void Stop() {
    if (mPid <= 0) return;
    ::kill(mPid, SIGTERM);
    ::waitpid(mPid, nullptr, 0);
    mPid = -1;
  }

private:
  // The server on display `number`, once it takes clients; nothing when it ends first.
  void Start(int number) {
    const std::string name = ":" + std::to_string(number);
    mPid = ::fork();
    if (mPid == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      // It stays up between clients: a server that resets when its last client leaves takes none
      // meanwhile.
      ::execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
               static_cast<char *>(nullptr));
      ::_exit(127);
    }
    bool ended = false;
    WaitFor([&] {
      ended = ::waitpid(mPid, nullptr, WNOHANG) == mPid;
      if (ended) return true;
      Display *display = ::XOpenDisplay(name.c_str());
      if (display) ::XCloseDisplay(display);
      return display != nullptr;
    });
    if (ended) {
      mPid = -1;
      return;
    }
    mName = name;
  }

  pid_t mPid = -1;
  std::string mName;
};

// A program whose display goes away (the X server ended, the session with it) cannot end in
// order, but writes its settings and the main window's placement before it ends.
TEST_F(Program, LosingTheDisplayKeepsTheSettingsAndThePlacement) {
  PrivateDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "no X server of the test's own";
  EditorProcess editor(mFolders, display.Name().c_str());
  {
    // Closed before the server ends: Xlib ends a client whose connection breaks.
    Screen screen(display.Name().c_str());
    ASSERT_TRUE(screen.IsOpen()) << display.Name();
    ASSERT_TRUE(screen.WaitForWindow(kTitle).has_value()) << editor.Stderr();
  }
  display.Stop();
  const std::optional<int> code = editor.Wait();
  ASSERT_TRUE(code.has_value()) << "the program runs on without its display";
  EXPECT_EQ(*code, 1) << editor.Stderr();
  EXPECT_NE(StoredSkinIndex(mFolders.Settings()), "") << "the settings were not written";
  EXPECT_NE(ReadTextFile(mFolders.Placement()).find("WP"), std::string::npos) << "the placement was not written";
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
