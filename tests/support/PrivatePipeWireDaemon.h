#pragma once

#include <string>

#include <sys/types.h>

#include "platform/midi/JackProcessClient.h"

namespace BV::Test {

// A PipeWire daemon of the test's own, in the stock configuration (its dummy driver runs the graph;
// no session manager is needed), keeping its socket "pipewire-0" in the runtime folder given. It
// ends with the test, even when the test crashes.
class PrivatePipeWireDaemon {
 public:
  explicit PrivatePipeWireDaemon(const std::string &runtimeFolder);
  ~PrivatePipeWireDaemon() { Stop(); }
  PrivatePipeWireDaemon(const PrivatePipeWireDaemon &) = delete;
  PrivatePipeWireDaemon &operator=(const PrivatePipeWireDaemon &) = delete;

  // Waits until a JACK client can join it, on PipeWire's libjack with PIPEWIRE_RUNTIME_DIR giving
  // its runtime folder.
  bool WaitUntilThere() const;
  // Has its graph run in cycles of `frames` frames from now on, as a user's low-latency setting
  // does (pw-metadata's clock.force-quantum); false when that could not be set.
  bool ForceQuantum(unsigned frames) const;
  void Stop();

 private:
  const std::string mRuntimeFolder;
  pid_t mPid = -1;
};

}  // namespace BV::Test

// Skips the current test, with the reason, unless the process runs on PipeWire's libjack, as the
// second run of the tests labelled midi in scripts/test does.
#define FERROS_SKIP_UNLESS_PIPEWIRE_JACK()                                                            \
  if (::BV::Platform::LoadedJackImplementation() != ::BV::Platform::JackImplementation::PipeWire)     \
  GTEST_SKIP() << "needs PipeWire's libjack (scripts/test runs the tests labelled midi on it too)"
