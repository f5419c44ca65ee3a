// Start-up to the first painted main window: the editor program with its full skin, spawned as a
// child process, against a bare GTK 3 program opening a window of the same size, both on the same
// display in the same run: at most 4 times. The time runs from the spawn until the window is
// mapped and shows more than one colour; the program is then killed, outside the time.
// Needs an X display (DISPLAY); each benchmark reports an error without one.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "editor/app/EditorProcess.h"

namespace {

using BV::Test::EditorProcess;
using BV::Test::Geometry;
using BV::Test::Screen;
using BV::Test::UserFolders;
using Clock = std::chrono::steady_clock;

constexpr const char *kBareTitle = "Bare GTK window";
// The editor's window at 96 dpi.
constexpr int kWidth = 960;
constexpr int kHeight = 640;

// The bare program as a child with the same kind of private folders as the editor.
class BareProcess {
public:
  explicit BareProcess(const UserFolders &folders) {
    std::vector<std::string> environment = {
        "PATH=/usr/bin:/bin",
        "HOME=" + (folders.root / "home"),
        "XDG_CONFIG_HOME=" + folders.Config(),
        "XDG_RUNTIME_DIR=" + folders.Runtime(),
        std::string("DISPLAY=") + std::getenv("DISPLAY"),
    };
    for (const char *name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "NO_AT_BRIDGE"})
      if (const char *value = ::getenv(name)) environment.push_back(std::string(name) + "=" + value);
    mPid = ::fork();
    if (mPid == 0) {
      std::vector<char *> env;
      for (std::string &entry : environment) env.push_back(entry.data());
      env.push_back(nullptr);
      const std::string width = std::to_string(kWidth), height = std::to_string(kHeight);
      char *argv[] = {const_cast<char *>(FERROS_BARE_GTK_PROGRAM), const_cast<char *>(width.c_str()),
                      const_cast<char *>(height.c_str()), const_cast<char *>(kBareTitle), nullptr};
      ::execve(FERROS_BARE_GTK_PROGRAM, argv, env.data());
      ::_exit(127);
    }
  }
  ~BareProcess() {
    ::kill(mPid, SIGKILL);
    ::waitpid(mPid, nullptr, 0);
  }

private:
  pid_t mPid = -1;
};

// Polls the display until a window titled `title` is mapped and painted; the seconds from `start`,
// none when nothing came within the time.
std::optional<double> FirstPaint(Screen &screen, const std::string &title, Clock::time_point start) {
  const auto deadline = start + std::chrono::seconds(60);
  while (Clock::now() < deadline) {
    for (Window window : screen.WindowsTitled(title)) {
      const std::vector<uint32_t> pixels = screen.Capture(screen.GeometryOf(window));
      for (uint32_t pixel : pixels)
        if (pixel != pixels.front()) return std::chrono::duration<double>(Clock::now() - start).count();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return std::nullopt;
}

template <class Process>
void MeasureStartup(benchmark::State &state, const std::string &title) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs an X display (DISPLAY is unset)");
    return;
  }
  Screen screen;
  if (!screen.IsOpen()) {
    state.SkipWithError("the display cannot be opened");
    return;
  }
  screen.SetDpi(96);
  UserFolders folders;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    Process process(folders);
    const std::optional<double> seconds = FirstPaint(screen, title, start);
    if (!seconds) {
      state.SkipWithError("no painted window came");
      return;
    }
    state.SetIterationTime(*seconds);
  }
}

// The editor killed at the end of each round leaves its single-instance socket, which the next
// start replaces.
struct Editor : EditorProcess {
  explicit Editor(const UserFolders &folders) : EditorProcess(folders, std::getenv("DISPLAY")) {}
};

void BM_EditorStartToFirstPaint(benchmark::State &state) { MeasureStartup<Editor>(state, FERROS_COMPANY_NAME); }
void BM_BareGtkStartToFirstPaint(benchmark::State &state) { MeasureStartup<BareProcess>(state, kBareTitle); }

BENCHMARK(BM_EditorStartToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BareGtkStartToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
