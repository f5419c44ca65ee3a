#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <jack/types.h>

namespace BV::Platform {

// The process's one JACK client for finding out what the server offers: whether a server runs,
// its MIDI ports and their connections. Opening a JACK client takes tens of milliseconds, too
// long to do on every listing, so the client stays open and is opened anew after the server went
// away; after an attempt that found no server the next one waits a moment (kRetryPause), so that
// the many listings of a start-up without a server cost one attempt, not one each. The server is
// the one JACK_DEFAULT_SERVER names. Safe to use from any thread.
class JackDiscovery {
 public:
  static JackDiscovery &Instance();
  ~JackDiscovery();
  JackDiscovery(const JackDiscovery &) = delete;
  JackDiscovery &operator=(const JackDiscovery &) = delete;

  bool IsServerRunning();
  // The full names of the MIDI ports that have all of `flags` (JackPortIsOutput for the ports
  // the editor reads from), in the server's order; false when no server answers.
  bool ListMidiPorts(unsigned long flags, std::vector<std::string> &ports);
  // Whether the port `fullName` exists and is connected to a port whose own (short) name is
  // `peerShortName`.
  bool IsConnectedTo(const std::string &fullName, const std::string &peerShortName);
  // Waits until the server has begun `cycles` more process cycles, or for `limit` at most. A new
  // connection carries messages only once the server's running graph has taken it up, which
  // happens between cycles; under load that can be cycles after jack_connect() returned.
  void WaitForCycles(unsigned cycles, std::chrono::milliseconds limit);

 private:
  JackDiscovery();
  jack_client_t *Client();  // with mMutex held; null when no server answers
  static void OnShutdown(void *self);
  static int OnProcess(jack_nframes_t frames, void *self);

  static constexpr std::chrono::milliseconds kRetryPause{200};

  std::mutex mMutex;
  jack_client_t *mClient = nullptr;
  std::chrono::steady_clock::time_point mRetryAfter;
  std::atomic<bool> mServerGone{false};
  std::atomic<uint64_t> mCycles{0};
};

}  // namespace BV::Platform
