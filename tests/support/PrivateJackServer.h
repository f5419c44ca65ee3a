#pragma once

#include <sys/types.h>

#include "platform/midi/JackProcessClient.h"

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

// Skips the current test, with the reason, unless the process runs on jackd's libjack: the test
// starts, stops or replaces a jackd of its own, which PipeWire's libjack never reaches (it talks to
// the PipeWire daemon whatever server is named).
#define FERROS_SKIP_UNLESS_JACKD()                                                                    \
  if (::BV::Platform::LoadedJackImplementation() != ::BV::Platform::JackImplementation::Jackd)        \
  GTEST_SKIP() << "runs a jackd of its own, which PipeWire's libjack does not reach"
