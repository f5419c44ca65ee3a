#pragma once

#include <cstdint>

#include <jack/types.h>

namespace BV::Platform {

// One of the editor's own MIDI ports on the process's JACK client (JackDiscovery), which registers
// it, connects it and hands it the port's work in every cycle of the server.
class JackHostedPort {
 public:
  virtual ~JackHostedPort() = default;
  JackHostedPort(const JackHostedPort &) = delete;
  JackHostedPort &operator=(const JackHostedPort &) = delete;

  // Reads or fills the port's buffer for one cycle. Runs on JACK's real-time thread while the port
  // is hosted, for every port in turn: it returns quickly, never waits for the MIDI layer's thread
  // (which waits for the cycle to end when it takes a port away), and calls into libjack only for
  // the port's buffer and its MIDI events.
  virtual void Process(jack_nframes_t frames) = 0;

 protected:
  JackHostedPort() = default;
  jack_port_t *Port() const { return mPort; }

 private:
  friend class JackDiscovery;
  jack_port_t *mPort = nullptr;  // null while not hosted
  uint64_t mGeneration = 0;      // the client that registered the port (JackDiscovery's count)
  uint64_t mSettledCycle = 0;    // the cycle from which its connection shows in the server's graph
};

}  // namespace BV::Platform
