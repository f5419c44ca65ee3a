#include "support/PrivateJackServer.h"

#include <signal.h>

#include "support/ServerProcess.h"

namespace BV::Test {

PrivateJackServer::PrivateJackServer(bool synchronous) {
  if (synchronous)
    mPid = StartServerProcess({"jackd", "-S", "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "2048"});
  else
    mPid = StartServerProcess({"jackd", "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "2048"});
}

bool PrivateJackServer::WaitUntilThere() const {
  return WaitUntilJackClientsJoin(mPid);
}

void PrivateJackServer::Signal(int signal) const {
  if (mPid > 0)
    ::kill(mPid, signal);
}

void PrivateJackServer::Stop() {
  StopServerProcess(mPid);
  mPid = -1;
}

}  // namespace BV::Test
