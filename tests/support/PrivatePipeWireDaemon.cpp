#include "support/PrivatePipeWireDaemon.h"

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace BV::Test {
namespace {

using namespace std::chrono_literals;

bool TakesConnections(const std::string &path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path)
    return false;
  path.copy(address.sun_path, path.size());
  const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0)
    return false;
  const bool listening = ::connect(probe, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
  ::close(probe);
  return listening;
}

}  // namespace

PrivatePipeWireDaemon::PrivatePipeWireDaemon(const std::string &runtimeFolder)
    : mSocket(runtimeFolder + "/pipewire-0") {
  const pid_t parent = ::getpid();
  mPid = ::fork();
  if (mPid != 0)
    return;
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != parent)
    ::_exit(1);
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, STDOUT_FILENO);
  ::dup2(null, STDERR_FILENO);
  // Its socket in the folder given, under the default name; kept from the display and the session
  // bus, which it would only use for the bell and the desktop portal.
  ::setenv("PIPEWIRE_RUNTIME_DIR", runtimeFolder.c_str(), 1);
  ::unsetenv("PIPEWIRE_CORE");
  ::unsetenv("DISPLAY");
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  const char *const arguments[] = {"pipewire", nullptr};
  ::execvp("pipewire", const_cast<char *const *>(arguments));
  ::_exit(127);
}

bool PrivatePipeWireDaemon::WaitUntilThere() const {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (mPid > 0 && std::chrono::steady_clock::now() < deadline) {
    if (TakesConnections(mSocket))
      return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

void PrivatePipeWireDaemon::Stop() {
  if (mPid <= 0)
    return;
  ::kill(mPid, SIGTERM);
  ::waitpid(mPid, nullptr, 0);
  mPid = -1;
}

}  // namespace BV::Test
