#pragma once

#include <sys/types.h>

namespace BV::Test {

// A JACK server of the test's own, as scripts/test starts the tests' one, under the name that
// JACK_DEFAULT_SERVER gives when it starts. It ends with the test, even when the test crashes.
class PrivateJackServer {
 public:
  // In synchronous mode (jackd -S) as the tests' one, or else in jackd's default asynchronous
  // mode, where the server does not wait for its clients to end a cycle; `period` frames a cycle
  // at 48 kHz.
  explicit PrivateJackServer(bool synchronous = true, unsigned period = 2048);
  ~PrivateJackServer() { Stop(); }
  PrivateJackServer(const PrivateJackServer &) = delete;
  PrivateJackServer &operator=(const PrivateJackServer &) = delete;

  // Waits until a client can join it.
  bool WaitUntilThere() const;
  void Signal(int signal) const;
  void Stop();

 private:
  pid_t mPid = -1;
};

}  // namespace BV::Test
