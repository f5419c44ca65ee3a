#include "support/PrivatePipeWireDaemon.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/ServerProcess.h"

extern char **environ;

namespace BV::Test {

PrivatePipeWireDaemon::PrivatePipeWireDaemon(const std::string &runtimeFolder) : mRuntimeFolder(runtimeFolder) {
  // Its socket in the folder given, under the default name; kept from the display and the session
  // bus, which it would only use for the bell and the desktop portal.
  mPid = StartServerProcess({"pipewire"}, {{"PIPEWIRE_RUNTIME_DIR", runtimeFolder.c_str()},
                                           {"PIPEWIRE_CORE", nullptr},
                                           {"DISPLAY", nullptr},
                                           {"DBUS_SESSION_BUS_ADDRESS", nullptr}});
}

bool PrivatePipeWireDaemon::WaitUntilThere() const {
  return WaitUntilJackClientsJoin(mPid);
}

bool PrivatePipeWireDaemon::ForceQuantum(unsigned frames) const {
  const std::string quantum = std::to_string(frames);
  const std::string folder = "PIPEWIRE_RUNTIME_DIR=" + mRuntimeFolder;
  // pw-metadata is PipeWire's own client: it must not find PipeWire's libjack before its libraries.
  std::vector<char *> environment;
  for (char **variable = environ; *variable; ++variable) {
    const std::string_view name(*variable);
    if (!name.starts_with("PIPEWIRE_RUNTIME_DIR=") && !name.starts_with("PIPEWIRE_REMOTE=") &&
        !name.starts_with("LD_LIBRARY_PATH="))
      environment.push_back(*variable);
  }
  environment.push_back(const_cast<char *>(folder.c_str()));
  environment.push_back(nullptr);
  const char *arguments[] = {"pw-metadata", "-n", "settings", "0", "clock.force-quantum", quantum.c_str(), nullptr};
  posix_spawn_file_actions_t quiet;  // it prints what it set
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned =
      posix_spawnp(&pid, arguments[0], &quiet, nullptr, const_cast<char *const *>(arguments), environment.data());
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0)
    return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void PrivatePipeWireDaemon::Stop() {
  StopServerProcess(mPid);
  mPid = -1;
}

}  // namespace BV::Test
