#pragma once

#include <atomic>
#include <cstdint>

#include <jack/types.h>

namespace BV::Platform {

// One of the server's cycles as the process callback finds it as it begins, from the frame times
// and the xruns reported.
struct JackCycle {
  jack_nframes_t start = 0;   // the frame the cycle begins at
  jack_nframes_t frames = 0;  // its length
  // The cycles in a row, this one the last, that each began where the one before ended, with no
  // xrun reported between: 0 when this one does not follow the last exactly. A late client makes
  // the server report an xrun; a late callback skips a cycle or sees the next one's frame.
  uint64_t calm = 0;
  uint32_t xruns = 0;  // the xruns reported while the client was open, up to the cycle's start

  // Whether `next` is the cycle right after this one, with nothing late or skipped between.
  bool IsFollowedBy(const JackCycle &next) const {
    return next.start == start + frames && next.calm == calm + 1;
  }
};

// One of the editor's own MIDI ports on the process's JACK client (JackProcessClient), which registers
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
  virtual void Process(const JackCycle &cycle) = 0;

 protected:
  // The port's connection to its peer as the server's notices tell it: awaited until the notice of
  // the connection made when it was hosted comes (one of an earlier connection of a port used
  // before may come first, and is not its own), then standing or lost.
  enum class Link : int { kAwaited, kStanding, kLost };

  JackHostedPort() = default;
  jack_port_t *Port() const { return mPort; }
  // Read on any thread, JACK's real-time thread included.
  Link LinkNow() const { return mLink.load(); }
  // How many times the connection was lost since the port was hosted.
  uint32_t Losses() const { return mLosses.load(); }

 private:
  friend class JackProcessClient;
  // Takes in the server's notice that `first` and `second` were connected or disconnected. On
  // libjack's notification thread, or on the MIDI layer's thread when it finds the connection.
  void NoteConnection(const jack_port_t *first, const jack_port_t *second, bool connected);

  jack_port_t *mPort = nullptr;  // null while not hosted
  jack_port_t *mPeer = nullptr;  // the port it is connected to, as the client knows it
  uint64_t mGeneration = 0;      // the client that registered the port (JackProcessClient's count)
  uint64_t mSettledCycle = 0;    // the cycle from which its connection shows in the server's graph
  std::atomic<Link> mLink{Link::kAwaited};
  std::atomic<uint32_t> mLosses{0};
};

}  // namespace BV::Platform
