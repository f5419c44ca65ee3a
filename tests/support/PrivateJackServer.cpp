#include "support/PrivateJackServer.h"

#include <chrono>
#include <string>
#include <thread>

#include <fcntl.h>
#include <jack/jack.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace BV::Test {

using namespace std::chrono_literals;

PrivateJackServer::PrivateJackServer(bool synchronous, unsigned period) {
  // Made before the fork: the child of a process with threads may not allocate.
  const std::string frames = std::to_string(period);
  const char *const arguments[] = {"jackd", "-S", "--no-realtime", "-d", "dummy", "-r", "48000", "-p", frames.c_str(), nullptr};
  const char *const asynchronous[] = {"jackd", "--no-realtime", "-d", "dummy", "-r", "48000", "-p", frames.c_str(), nullptr};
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
  ::execvp("jackd", const_cast<char *const *>(synchronous ? arguments : asynchronous));
  ::_exit(127);
}

bool PrivateJackServer::WaitUntilThere() const {
  jack_set_error_function([](const char *) {});  // each refused open would say so
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (mPid > 0 && std::chrono::steady_clock::now() < deadline) {
    jack_status_t status;
    if (jack_client_t *client = jack_client_open("ferros-server-probe", JackNoStartServer, &status)) {
      jack_client_close(client);
      return true;
    }
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

void PrivateJackServer::Signal(int signal) const {
  if (mPid > 0)
    ::kill(mPid, signal);
}

void PrivateJackServer::Stop() {
  if (mPid <= 0)
    return;
  ::kill(mPid, SIGCONT);  // a stopped server takes its SIGTERM only once it runs
  ::kill(mPid, SIGTERM);
  ::waitpid(mPid, nullptr, 0);
  mPid = -1;
}

}  // namespace BV::Test
