// Start-up to the first painted main window: the editor program with its full skin, spawned as a
// child process, against a bare GTK 3 program opening a window of the same size (at most 3 times
// is the target). Each round starts the bare program and then the editor on the same display, so
// that both meet the same load: the round's time is the editor's, "bare_ms" is the bare window's
// and "ratio" the editor's over the bare window's. The time runs from the spawn until the window
// is mapped and shows more than one colour. The editor meets no JACK server, a JACK server
// without a keyboard, or one with the simulated keyboard; the server is the benchmark's own.
// Where the editor meets a server, so does the bare program, as any MIDI program must before it
// shows what it can reach: its window shows once its client is open and active and, with the
// keyboard, connected to it. The server's cycles that this takes are then on both sides, and the
// ratio shows the editor's own cost.
// Both programs are closed, never killed, and after each round a client of another program must
// open and close on the server: a JACK client killed inside libjack can leave the user's lock
// held, and every JACK client of the user would then hang.
// Needs an X display (DISPLAY) and jackd; each benchmark reports an error without them.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/SimulatedKeyboard.h"

// Last: it brings Xlib, whose macros would change other names.
#include "editor/app/EditorProcess.h"

namespace {

using namespace std::chrono_literals;
using BV::Test::EditorProcess;
using BV::Test::Screen;
using BV::Test::SimulatedKeyboard;
using BV::Test::UserFolders;
using BV::Test::WaitFor;
using Clock = std::chrono::steady_clock;

constexpr const char *kBareTitle = "Bare GTK window";
// The editor's window at 96 dpi.
constexpr int kWidth = 960;
constexpr int kHeight = 640;
// How long a program may take to end, or another program's JACK client to come and go.
constexpr auto kEndLimit = 10s;

// Starts `argv` as a child with `environment` and nothing else, its output dropped; its process id.
pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> environment) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, 1);
  ::dup2(null, 2);
  std::vector<char *> args, env;
  for (std::string &arg : argv) args.push_back(arg.data());
  for (std::string &entry : environment) env.push_back(entry.data());
  args.push_back(nullptr);
  env.push_back(nullptr);
  ::execve(args[0], args.data(), env.data());
  ::_exit(127);
}

// Waits up to `limit` for the child to end; its exit status, none when it runs on (it is then
// asked to end with SIGTERM).
std::optional<int> WaitForEnd(pid_t pid, std::chrono::milliseconds limit) {
  std::optional<int> code;
  WaitFor(
      [&] {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return code.has_value();
      },
      limit);
  if (!code) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
  return code;
}

// The settings the programs of the JACK package get: the server's name, no server started on
// demand, no sound card reserved.
std::vector<std::string> JackEnvironment(const std::string &server) {
  return {"PATH=/usr/bin:/bin", "JACK_DEFAULT_SERVER=" + server, "JACK_NO_START_SERVER=1",
          "JACK_NO_AUDIO_RESERVATION=1"};
}

// A JACK server of the benchmark's own with the dummy driver, so that the runs neither disturb
// nor depend on the user's; this process's own JACK clients use it too.
class JackServer {
public:
  JackServer() : mName("ferros-bench-" + std::to_string(::getpid())) {
    ::setenv("JACK_DEFAULT_SERVER", mName.c_str(), 1);
    mPid = Spawn({"/usr/bin/jackd", "-S", "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "2048"},
                 JackEnvironment(mName));
    mRunning = WaitForEnd(Spawn({"/usr/bin/jack_wait", "-w", "-t", "10"}, JackEnvironment(mName)), 15s) == 0;
  }
  ~JackServer() {
    ::kill(mPid, SIGTERM);
    ::waitpid(mPid, nullptr, 0);
  }
  JackServer(const JackServer &) = delete;
  JackServer &operator=(const JackServer &) = delete;

  const std::string &Name() const { return mName; }
  bool IsRunning() const { return mRunning; }
  // Whether a client of another program opens, lists the ports and closes within the limit.
  bool AnswersAnotherProgram() const { return WaitForEnd(Spawn({"/usr/bin/jack_lsp"}, JackEnvironment(mName)), kEndLimit) == 0; }

private:
  std::string mName;
  pid_t mPid = -1;
  bool mRunning = false;
};

JackServer &Server() {
  static JackServer server;
  return server;
}

// What the bare program joins before it shows its window: no JACK server, or the server `server`
// and, unless `peer` is empty, the client `peer` on it.
struct BareJack {
  std::string server;
  std::string peer;
};

// The bare program as a child with the same kind of private folders as the editor.
class BareProcess {
public:
  BareProcess(const UserFolders &folders, const BareJack &jack) {
    std::vector<std::string> environment = {
        "PATH=/usr/bin:/bin",
        "HOME=" + (folders.root / "home"),
        "XDG_CONFIG_HOME=" + folders.Config(),
        "XDG_RUNTIME_DIR=" + folders.Runtime(),
        std::string("DISPLAY=") + std::getenv("DISPLAY"),
    };
    for (const char *name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "NO_AT_BRIDGE"})
      if (const char *value = ::getenv(name)) environment.push_back(std::string(name) + "=" + value);
    std::vector<std::string> argv = {FERROS_BARE_GTK_PROGRAM, std::to_string(kWidth), std::to_string(kHeight),
                                     kBareTitle};
    if (!jack.server.empty()) {
      for (std::string &entry : JackEnvironment(jack.server))
        if (entry.rfind("PATH=", 0) != 0) environment.push_back(std::move(entry));
      argv.push_back("jack");
      if (!jack.peer.empty()) argv.push_back(jack.peer);
    }
    mPid = Spawn(std::move(argv), std::move(environment));
  }
  // Ends on SIGTERM, closing its JACK client first.
  ~BareProcess() {
    ::kill(mPid, SIGTERM);
    ::waitpid(mPid, nullptr, 0);
  }
  BareProcess(const BareProcess &) = delete;
  BareProcess &operator=(const BareProcess &) = delete;

private:
  pid_t mPid = -1;
};

// Polls the display until a window titled `title` is mapped and painted; the window and the
// seconds from `start`, none when nothing came within the time.
std::optional<std::pair<Window, double>> FirstPaint(Screen &screen, const std::string &title, Clock::time_point start) {
  const auto deadline = start + 60s;
  while (Clock::now() < deadline) {
    for (Window window : screen.WindowsTitled(title)) {
      const std::vector<uint32_t> pixels = screen.Capture(screen.GeometryOf(window));
      for (uint32_t pixel : pixels)
        if (pixel != pixels.front())
          return std::pair{window, std::chrono::duration<double>(Clock::now() - start).count()};
    }
    std::this_thread::sleep_for(2ms);
  }
  return std::nullopt;
}

// The seconds from the bare program's start to its first paint; none when it did not paint.
std::optional<double> BareRound(Screen &screen, const UserFolders &folders, const BareJack &jack) {
  const Clock::time_point start = Clock::now();
  BareProcess process(folders, jack);
  const auto painted = FirstPaint(screen, kBareTitle, start);
  if (!painted) return std::nullopt;
  return painted->second;
}

// The seconds from the editor's start to its first paint; none when it did not paint or did not
// end on Alt+F4 within the limit.
std::optional<double> EditorRound(Screen &screen, const UserFolders &folders, const char *jackServer) {
  const Clock::time_point start = Clock::now();
  EditorProcess process(folders, std::getenv("DISPLAY"), jackServer);
  const auto painted = FirstPaint(screen, FERROS_COMPANY_NAME, start);
  if (!painted) return std::nullopt;
  screen.AltF4(painted->first);
  if (!process.Wait(kEndLimit)) return std::nullopt;
  return painted->second;
}

enum class Jack { NoServer, Server, Keyboard };

void BM_EditorStartToFirstPaint(benchmark::State &state, Jack jack) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs an X display (DISPLAY is unset)");
    return;
  }
  Screen screen;
  if (!screen.IsOpen()) {
    state.SkipWithError("the display cannot be opened");
    return;
  }
  if (!Server().IsRunning()) {
    state.SkipWithError("the benchmark's JACK server did not start");
    return;
  }
  SimulatedKeyboard keyboard;
  if (jack == Jack::Keyboard && !keyboard.Plug()) {
    state.SkipWithError("the simulated keyboard cannot join the JACK server");
    return;
  }
  screen.SetDpi(96);
  UserFolders folders;
  const char *server = jack == Jack::NoServer ? "ferros-no-such-server" : Server().Name().c_str();
  BareJack bareJack;
  if (jack != Jack::NoServer) bareJack.server = Server().Name();
  if (jack == Jack::Keyboard) bareJack.peer = keyboard.Name();
  double bare = 0, editor = 0;
  for (auto _ : state) {
    const std::optional<double> bareSeconds = BareRound(screen, folders, bareJack);
    const std::optional<double> editorSeconds = EditorRound(screen, folders, server);
    if (!bareSeconds || !editorSeconds) {
      state.SkipWithError("a window did not paint, or the editor did not end on Alt+F4");
      return;
    }
    if (!Server().AnswersAnotherProgram()) {
      state.SkipWithError("another program's JACK client hung after the editor ended");
      return;
    }
    state.SetIterationTime(*editorSeconds);
    bare += *bareSeconds;
    editor += *editorSeconds;
  }
  state.counters["bare_ms"] = benchmark::Counter(bare * 1000, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = bare > 0 ? editor / bare : 0;
}

BENCHMARK_CAPTURE(BM_EditorStartToFirstPaint, no_jack_server, Jack::NoServer)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_EditorStartToFirstPaint, jack_server_without_keyboard, Jack::Server)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_EditorStartToFirstPaint, jack_server_with_keyboard, Jack::Keyboard)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
