/*
 * Forks a server child that ends with the test, polls until a JACK client can open, and finally
 * signals and reaps it. The pid from the start goes to the other two calls; with a failed fork's
 * -1, the wait returns false at once and the stop does nothing.
 */
#include "support/ServerProcess.h"

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <jack/jack.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace BV::Test {

pid_t StartServerProcess(const std::vector<const char *> &arguments,
                         const std::vector<std::pair<const char *, const char *>> &environment) {
  std::vector<const char *> argv = arguments;
  // execvp finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid != 0)
    return pid;
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // A parent that died before the prctl call triggers no signal, so a changed parent id ends the
  // child here.
  if (::getppid() != parent)
    ::_exit(1);
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, STDOUT_FILENO);
  ::dup2(null, STDERR_FILENO);
  for (const auto &[name, value] : environment)
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  ::execvp(argv[0], const_cast<char *const *>(argv.data()));
  ::_exit(127);
}

bool WaitUntilJackClientsJoin(pid_t pid) {
  jack_set_error_function([](const char *) {});  // each refused open would say so
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (pid > 0 && std::chrono::steady_clock::now() < deadline) {
    jack_status_t status;
    if (jack_client_t *client = jack_client_open("ferros-server-probe", JackNoStartServer, &status)) {
      jack_client_close(client);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void StopServerProcess(pid_t pid) {
  if (pid <= 0)
    return;
  ::kill(pid, SIGCONT);
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

}  // namespace BV::Test
