#include "support/WindowManagerDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

// Xlib after the rest: its macros (None, Bool, Status) would change their code.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace BV::Test {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kStartWait{10};

// Runs the program with its arguments as a child, its output gone; -1 when it cannot start.
pid_t Spawn(std::vector<std::string> arguments, int keepFd = -1) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const int quiet = ::open("/dev/null", O_WRONLY);
  ::dup2(quiet, 1);
  ::dup2(quiet, 2);
  std::vector<char *> argv;
  for (std::string &argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  if (keepFd >= 0) ::fcntl(keepFd, F_SETFD, 0);
  ::execvp(argv[0], argv.data());
  ::_exit(127);
}

// Ends the child with SIGTERM, and for good when it has not gone within the wait.
void End(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  const auto deadline = Clock::now() + kStartWait;
  while (::waitpid(pid, nullptr, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

WindowManagerDisplay::WindowManagerDisplay(bool startManager) {
  if (!StartServer()) return;
  mDisplay.emplace("DISPLAY", mName.c_str());
  if (!startManager) return;
  mManager = Spawn({"openbox", "--sm-disable"});
  if (mManager < 0 || !WaitForManager()) {
    mProblem = "openbox did not start on " + mName;
    mDisplay.reset();
  }
}

WindowManagerDisplay::~WindowManagerDisplay() {
  End(mManager);
  End(mServer);
}

// Xvfb writes the number of the display it chose to the descriptor given, once it takes clients.
// The screen is as large as the test display's, which holds the whole high-density window.
bool WindowManagerDisplay::StartServer() {
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) {
    mProblem = "no pipe for Xvfb";
    return false;
  }
  mServer = Spawn({"Xvfb", "-displayfd", std::to_string(pipe[1]), "-screen", "0", "2560x1600x24", "-nolisten", "tcp"},
                  pipe[1]);
  ::close(pipe[1]);
  std::string number;
  pollfd entry{pipe[0], POLLIN, 0};
  char byte = 0;
  while (::poll(&entry, 1, int(std::chrono::milliseconds(kStartWait).count())) == 1 && ::read(pipe[0], &byte, 1) == 1 &&
         byte != '\n')
    number.push_back(byte);
  ::close(pipe[0]);
  if (mServer < 0 || number.empty()) {
    mProblem = "Xvfb did not start";
    return false;
  }
  mName = ":" + number;
  return true;
}

// A manager announces itself on the root window (_NET_SUPPORTING_WM_CHECK).
bool WindowManagerDisplay::WaitForManager() const {
  Display *display = ::XOpenDisplay(mName.c_str());
  if (display == nullptr) return false;
  const Atom check = ::XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const auto deadline = Clock::now() + kStartWait;
  bool running = false;
  while (!running && Clock::now() < deadline) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    running = ::XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                                   &count, &after, &data) == Success &&
              count == 1;
    if (data != nullptr) ::XFree(data);
    if (!running) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::XCloseDisplay(display);
  return running;
}

}  // namespace BV::Test
