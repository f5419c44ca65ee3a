#pragma once

#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace BV::Test {

// Starts the program `arguments[0]` (found on the PATH) as a server of the test's own: quiet (its
// output goes nowhere), ending with the test even when the test crashes, with `environment`
// changed: each name given a value is set to it, each given none is removed. Its process id; the
// child ends at once when the program cannot start.
pid_t StartServerProcess(const std::vector<const char *> &arguments,
                         const std::vector<std::pair<const char *, const char *>> &environment = {});

// Waits, up to 10 s, until a JACK client can join the server that this process's libjack reaches
// (the server `pid` started so, while it runs).
bool WaitUntilJackClientsJoin(pid_t pid);

// Ends the server `pid` (SIGTERM, after SIGCONT: a stopped one takes its SIGTERM only once it runs)
// and waits until it has; nothing for a pid not above 0.
void StopServerProcess(pid_t pid);

}  // namespace BV::Test
