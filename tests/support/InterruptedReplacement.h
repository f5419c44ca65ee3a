#pragma once

// A replacement of a file cut off in the middle, as a crash or a power loss cuts off the program:
// a child process starts one and is ended by a signal while it writes the new file, which stays
// beside the target under the name the replacement gave it.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/system/Files.h"

namespace BV::Test {

// Whether the child was ended that way; the target keeps its old bytes.
inline bool InterruptReplacement(const std::string &path) {
  const pid_t child = ::fork();
  if (child == 0) {
    // Growing the new file past a few bytes ends the child, without a core file.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit small;
    ::getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const std::string bytes(64, 'n');
    Platform::ReplaceFile(path, bytes.data(), bytes.size());
    ::_exit(0);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

}  // namespace BV::Test
