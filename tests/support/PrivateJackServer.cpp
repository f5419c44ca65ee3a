/*
 * Runs jackd as a child process on its dummy driver, so no sound hardware is needed, and keeps its
 * process number for the later calls.
 */
#include "support/PrivateJackServer.h"

#include <string>

#include <signal.h>

#include "support/ServerProcess.h"

namespace BV::Test {

PrivateJackServer::PrivateJackServer(bool synchronous, unsigned period) {
  const std::string frames = std::to_string(period);
  if (synchronous)
    mPid = StartServerProcess({"jackd", "-S", "--no-realtime", "-d", "dummy", "-r", "48000", "-p", frames.c_str()});
  else
    mPid = StartServerProcess({"jackd", "--no-realtime", "-d", "dummy", "-r", "48000", "-p", frames.c_str()});
}

bool PrivateJackServer::WaitUntilThere() const {
  return WaitUntilJackClientsJoin(mPid);
}

// The check matters: kill with -1 would signal every process that the user may signal.
void PrivateJackServer::Signal(int signal) const {
  if (mPid > 0)
    ::kill(mPid, signal);
}

void PrivateJackServer::Stop() {
  StopServerProcess(mPid);
  mPid = -1;
}

}  // namespace BV::Test
