#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <jack/types.h>
#include <pthread.h>
#include <sys/types.h>

#include "platform/midi/JackHostedPort.h"
#include "platform/midi/JackServerPresence.h"
#include "platform/midi/WakeWord.h"
#include "platform/thread/Clock.h"

namespace BV::Platform {

// The process's one JACK client: it finds out what the server offers (its MIDI ports and their
// connections) and hosts the editor's own ports, one for each open device. Opening or closing a
// JACK client takes a few of the server's cycles, too long to do on every listing or every open of
// a device, and each open takes libjack's per-user lock (a lock that a killed process can leave
// held), so the client is opened only when the server is there and then stays open, and is opened
// anew only after the server went away. The ports of a client closed that way are gone with it:
// their devices are no longer connected, and nothing here touches that client again. The server
// is the one the loaded libjack reaches: on jackd's, the one JACK_DEFAULT_SERVER names; on
// PipeWire's, the daemon that PIPEWIRE_RUNTIME_DIR and PIPEWIRE_REMOTE give.
// IsServerThere, SettledCycle, Cycles, Xruns, WaitForCycle, WaitUntilSettled and WaitInCycles may be
// called from any thread; everything else runs on the MIDI layer's thread.
class JackProcessClient {
 public:
  static JackProcessClient &Instance();
  JackProcessClient(const JackProcessClient &) = delete;
  JackProcessClient &operator=(const JackProcessClient &) = delete;

  // Whether the server announces itself, found without opening a client (JackServerPresence),
  // after what the client's opens taught.
  bool IsServerThere() { return mPresence.IsServerThere(); }
  // Opens the client on the MIDI layer's thread when a server is there, without waiting for it;
  // what comes next on that thread finds it open. Called on any thread.
  void OpenAhead();
  // The full names of the MIDI ports that have all of `flags` (JackPortIsOutput for the ports
  // the editor reads from), in the server's order; false when no server answers.
  bool ListMidiPorts(unsigned long flags, std::vector<std::string> &ports);
  // Whether the port `fullName` exists and is connected to a port whose own (short) name is
  // `peerShortName`. The server's graph shows a connection only from a later cycle on (libjack's
  // lists lag behind jack_connect()), so a hosted port connected a moment ago counts as connected
  // until its connection has settled: a device reported open does not look dead a moment later.
  // A hosted port whose connection shows counts as connected from then on also where the server's
  // notice of it has not come yet.
  bool IsConnectedTo(const std::string &fullName, const std::string &peerShortName);
  // The cycle from which every connection made so far carries messages: the server's running graph
  // takes a new connection up only between cycles, and under load that can be cycles after
  // jack_connect() returned. Read on any thread.
  uint64_t SettledCycle() const { return mSettledCycle; }
  // The server's cycles begun while a client was open, and the xruns it reported meanwhile.
  uint64_t Cycles() const { return mCycles; }
  uint32_t Xruns() const { return mXruns; }
  // Waits until the server has begun cycle `cycle` (SettledCycle), has gone away, the client was
  // closed, the waits on MIDI were given up (MidiWaits), or for `limit` at most. Called on any
  // thread.
  void WaitForCycle(uint64_t cycle, std::chrono::milliseconds limit) const;
  // Waits until every connection made so far carries messages: the settled cycle has begun and, on
  // PipeWire's libjack, kPipeWireLinkSettle has passed since the last connection was made. Ends as
  // WaitForCycle does otherwise, at `deadline` at the latest; whether they carry. Called on any
  // thread.
  bool WaitUntilSettled(std::chrono::steady_clock::time_point deadline) const;
  // Waits until `done` holds, tested after each of the server's cycles, or until the client that
  // hosts `port` is closed or its server has gone away (no cycle can come for the port any more),
  // the waits on MIDI were given up, or `deadline` has passed; whether `done` holds. Called on any
  // thread.
  bool WaitInCycles(const JackHostedPort &port, const std::function<bool()> &done,
                    std::chrono::steady_clock::time_point deadline) const;

  // How many of the editor's ports the client hosts at most.
  static constexpr size_t kMaxHostedPorts = 64;
  // The cycles a new connection is given to be taken up (SettledCycle): one normally, more under
  // load.
  static constexpr unsigned kSettleCycles = 3;
  // How long a new connection is given on PipeWire's libjack besides. It shows a link (its notice
  // and its graph) as soon as the daemon has made the link's object, before the daemon and the two
  // clients' own threads have set up the buffers that carry its data; nothing of its JACK API tells
  // when they have. Until then what the editor writes is dropped, and in short cycles on a loaded
  // machine that takes longer than kSettleCycles: measured at 64 frames a cycle beside busy
  // threads, writes were lost up to about 100 ms after the connection was made, none later.
  static constexpr std::chrono::milliseconds kPipeWireLinkSettle{200 * kTimeScale};
  // Gives `port` a port `shortName` of the client, JackPortIsInput or JackPortIsOutput in `flags`
  // (one that an earlier device of that direction left, renamed, or else a new one), hands it its
  // work from the next cycle on and connects it to the port `peer` (a full name), which feeds it or
  // which it feeds. Returns without waiting for the connection to carry messages (SettledCycle).
  // False when no server answers, the server refuses a step or kMaxHostedPorts are hosted already;
  // `port` is then not hosted.
  bool HostPort(JackHostedPort &port, const std::string &shortName, unsigned long flags,
                const std::string &peer);
  // Stops handing `port` its work and disconnects its port, which stays registered for the next
  // device of its direction (mIdlePorts). Once it returns, no cycle and no notice uses `port` any
  // more. The port of a client closed since is only forgotten.
  void UnhostPort(JackHostedPort &port);

 private:
  JackProcessClient();
  ~JackProcessClient() = default;
  // Takes in that the graph shows the hosted port `shortName` connected to `peer`: its awaited
  // connection stands also where the server's notice of it is late.
  void NoteShown(const jack_port_t *peer, const std::string &shortName);
  // Whether the hosted port `shortName` was connected so lately that the server's graph may not
  // show the connection yet.
  bool IsSettling(const std::string &shortName) const;
  // Takes an idle port of the direction that `flags` names and renames it `shortName`; null when
  // there is none.
  jack_port_t *TakeIdlePort(unsigned long flags, const std::string &shortName);
  jack_client_t *Client();  // null when no server answers
  void CloseClient();
  // Waits, up to kNoticeThreadLimit, until the notification thread of a client whose server went
  // away has ended on its own. libjack cancels that thread wherever it is when the client closes;
  // cancelled while it takes in another client's arrival or leaving, it leaves libjack's lock of
  // the process's clients held, and no JACK call of the process comes back. A server that ended
  // has closed the thread's socket: the thread ends once it has taken in what came before.
  void AwaitNoticeThreadEnd() const;
  // Has OnThreadInit called, for `client` from its activation on; false when libjack refuses.
  bool WatchThreadInits(jack_client_t *client);
  // The kernel's number of the client's notification thread, told apart from its process thread
  // among the threads that called OnThreadInit; 0 when it is not known.
  pid_t NoticeThreadOf(jack_client_t *client) const;
  static void OnThreadInit(void *self);
  static void OnShutdown(void *self);
  // Has `client` call OnProcess in every cycle and tell its xruns and connections; false when
  // libjack refuses.
  bool TakeCycles(jack_client_t *client);
  static int OnProcess(jack_nframes_t frames, void *self);
  static int OnXrun(void *self);
  static void OnConnection(jack_port_id_t first, jack_port_id_t second, int connected, void *self);
  // The cycle that begins, `frames` long. On JACK's real-time thread.
  JackCycle BeginCycle(jack_nframes_t frames);
  // Tells the waiting threads that something they wait for may have happened: a cycle ended, the
  // server went away, the client closed. Safe on JACK's real-time thread.
  void Notify() { mNotices.MoveOn(); }
  // Waits until `done` holds, `lost` holds or `deadline` passes; whether `done` holds.
  bool WaitUntil(const std::function<bool()> &done, const std::function<bool()> &lost,
                 std::chrono::steady_clock::time_point deadline) const;

  // A thread that called OnThreadInit: libjack calls it on the client's process thread as it
  // starts, and on its notification thread when the server activates the client.
  struct InitThread {
    std::atomic<pthread_t> thread{};
    std::atomic<pid_t> tid{0};  // set last
  };

  jack_client_t *mClient = nullptr;
  pid_t mNoticeThread = 0;  // of mClient; 0 when not known
  std::atomic<unsigned> mInitCalls{0};  // OnThreadInit's calls for mClient
  std::array<InitThread, 2> mInitThreads;
  uint64_t mGeneration = 0;  // counts the clients opened; tells a hosted port's client
  std::optional<JackServerPresence::FileId> mClientSocket;  // the server socket the client was opened through
  std::atomic<bool> mServerGone{false};
  std::atomic<uint64_t> mOpenGeneration{0};  // mGeneration while the client is open, else 0
  WakeWord mNotices;  // moved on by Notify
  std::atomic<uint64_t> mCycles{0};  // the server's cycles begun while a client was open
  std::atomic<uint32_t> mXruns{0};   // the xruns the server reported while a client was open
  JackCycle mLastCycle;              // the cycle the process callback ran last; its own
  std::atomic<uint64_t> mSettledCycle{0};
  // The steady clock's time from which every connection made so far carries messages, besides
  // mSettledCycle (kPipeWireLinkSettle); 0 on jackd's libjack.
  std::atomic<std::chrono::steady_clock::rep> mSettledTime{0};
  // The hosted ports, read by the process callback without a lock; a free slot is null.
  std::array<std::atomic<JackHostedPort *>, kMaxHostedPorts> mHosted{};
  // A port that a device left, kept for the next device of its direction.
  struct IdlePort {
    std::atomic<jack_port_t *> port{nullptr};  // null while the slot is free
    std::atomic<bool> output{false};           // its direction, set before the port
  };
  // The client's ports that devices left, unconnected, for the next devices. A port is not
  // unregistered while the client is open (unless there is no room here): libjack goes over the
  // client's list of ports on its notification thread after every change of the graph, without a
  // lock, and a port taken out of the list meanwhile crashed the process. The process callback
  // clears the buffers of the outputs among them in every cycle, so that a device given one never
  // sends what the one before left there.
  std::array<IdlePort, 2 * kMaxHostedPorts> mIdlePorts{};
  // Non-zero while the process callback runs, or a notice of a connection is taken in: a port taken
  // out of mHosted is unused once both are 0.
  std::atomic<unsigned> mInCycle{0};
  std::atomic<unsigned> mInNotice{0};
  JackServerPresence mPresence;
};

}  // namespace BV::Platform
