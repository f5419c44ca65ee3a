// The process's one JACK client: it opens on the server that the loaded libjack reaches, counts
// the server's cycles, hosts the editor's own ports and follows their connections.
#include "platform/midi/JackProcessClient.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include <jack/jack.h>
#include <jack/midiport.h>
#include <unistd.h>

#include "platform/midi/JackClientOpener.h"
#include "platform/midi/JackHostedPort.h"
#include "platform/midi/MidiDeviceNames.h"
#include "platform/midi/MidiThread.h"
#include "platform/midi/MidiWaits.h"

namespace BV::Platform {
namespace {

// How long a client whose server went away waits for its notification thread to end before it
// closes: a server that ended lets it end at once, once it has taken in what came before. Longer
// than a caller waits for the MIDI layer, which counts as absent meanwhile.
constexpr std::chrono::milliseconds kNoticeThreadLimit = 5 * kMidiAnswerLimit;

// libjack reports every failed connection attempt on standard error, several lines each time.
// Whether a server answers is told once by the MIDI layer itself.
void Quiet(const char *) {}

// Frees a port list that libjack allocated.
struct PortList {
  const char **names;
  ~PortList() {
    if (names)
      jack_free(names);
  }
};

// Copies the names of a port listing. PipeWire's libjack lists the very names it keeps for its
// ports. Its own thread writes a new port's name once the port is in its list, outside the list's
// lock, and only then the flags that jack_get_ports matches (the flags asked for here are never
// none): a listed name is whole. It writes the name again only when its client renames the port
// (ours are renamed on this thread) or when it reuses the memory of ports gone long before.
// ThreadSanitizer cannot see that order inside the library and takes these reads for races
// (tests/tsan.supp).
void CopyPortNames(const char *const *names, std::vector<std::string> &ports) {
  for (; names && *names; ++names)
    ports.emplace_back(*names);
}

}  // namespace

JackProcessClient &JackProcessClient::Instance() {
  // Never destroyed: at the process's end the MIDI layer's thread may still be inside libjack.
  // The client is closed on that thread as the process ends, before the thread stops.
  static JackProcessClient *const instance = [] {
    MidiThread::Instance();  // its end comes after the close queued here
    std::atexit([] { MidiThread::Instance().Post([] { Instance().CloseClient(); }); });
    return new JackProcessClient();
  }();
  return *instance;
}

JackProcessClient::JackProcessClient() {
  jack_set_error_function(Quiet);
  jack_set_info_function(Quiet);
  // Once the waits on MIDI are given up, every wait here ends as if the server had gone.
  MidiWaits::WhenGivenUp([this] { Notify(); });
}

void JackProcessClient::OpenAhead() {
  MidiThread::Instance().Post([this] { Client(); });
}

void JackProcessClient::OnShutdown(void *self) {
  auto *client = static_cast<JackProcessClient *>(self);
  client->mServerGone = true;
  client->Notify();
}

jack_client_t *JackProcessClient::Client() {
  const std::optional<JackServerPresence::FileId> socket = JackServerPresence::ServerSocket();
  if (mClient && (mServerGone || socket != mClientSocket)) {
    AwaitNoticeThreadEnd();
    CloseClient();
  }
  if (mClient || !mPresence.IsServerThere() || !mPresence.MayOpenThrough(socket))
    return mClient;
  mServerGone = false;
  const std::string name(kMidiClientName);
  mClient = OpenJackClient(name.c_str());
  if (mClient) {
    ++mGeneration;
    jack_on_shutdown(mClient, &JackProcessClient::OnShutdown, this);
    // Active from the start: it counts the server's cycles, and the ports it hosts later need it.
    if (!WatchThreadInits(mClient) || !TakeCycles(mClient) || jack_activate(mClient) != 0) {
      CloseClient();
    } else {
      mOpenGeneration = mGeneration;
      mNoticeThread = NoticeThreadOf(mClient);
    }
  }
  if (mClient) {
    mClientSocket = socket;
    mPresence.NoteOpened();
  } else {
    mPresence.NoteRefusal(socket);
  }
  return mClient;
}

void JackProcessClient::OnThreadInit(void *self) {
  auto *client = static_cast<JackProcessClient *>(self);
  const unsigned call = client->mInitCalls++;
  if (call >= client->mInitThreads.size())
    return;
  InitThread &init = client->mInitThreads[call];
  init.thread = pthread_self();
  init.tid = gettid();
}

bool JackProcessClient::WatchThreadInits(jack_client_t *client) {
  // libjack's own thread for messages calls the callback too, before this returns: the calls from
  // here on come from the client's threads.
  if (jack_set_thread_init_callback(client, &JackProcessClient::OnThreadInit, this) != 0)
    return false;
  mInitCalls = 0;
  for (InitThread &init : mInitThreads)
    init.tid = 0;
  return true;
}

pid_t JackProcessClient::NoticeThreadOf(jack_client_t *client) const {
  // The server activates the client, and has its notification thread called, before jack_activate
  // returns; the process thread may not have started its work yet.
  const pthread_t process = jack_client_thread_id(client);
  for (const InitThread &init : mInitThreads) {
    const pid_t tid = init.tid;
    if (tid != 0 && !pthread_equal(init.thread, process))
      return tid;
  }
  return 0;
}

void JackProcessClient::AwaitNoticeThreadEnd() const {
  if (mNoticeThread == 0)
    return;
  const std::string task = "/proc/self/task/" + std::to_string(mNoticeThread);
  const auto deadline = std::chrono::steady_clock::now() + kNoticeThreadLimit;
  while (access(task.c_str(), F_OK) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void JackProcessClient::CloseClient() {
  if (mClient)
    jack_client_close(mClient);  // deactivates first: no process callback runs after this
  mClient = nullptr;
  mNoticeThread = 0;
  mOpenGeneration = 0;
  Notify();
  // The ports went with the client; their devices keep their objects until they close.
  for (std::atomic<JackHostedPort *> &slot : mHosted)
    slot = nullptr;
  for (IdlePort &idle : mIdlePorts)
    idle.port = nullptr;
}

bool JackProcessClient::TakeCycles(jack_client_t *client) {
  mLastCycle = JackCycle{};
  return jack_set_process_callback(client, &JackProcessClient::OnProcess, this) == 0 &&
         jack_set_xrun_callback(client, &JackProcessClient::OnXrun, this) == 0 &&
         jack_set_port_connect_callback(client, &JackProcessClient::OnConnection, this) == 0;
}

// Calls into libjack only for buffers, MIDI events and the frame time: elsewhere a libjack may
// lock (PipeWire's takes its client's lock to look at connections, which its other threads hold
// while they list ports).
int JackProcessClient::OnProcess(jack_nframes_t frames, void *self) {
  auto *client = static_cast<JackProcessClient *>(self);
  ++client->mCycles;
  ++client->mInCycle;
  const JackCycle cycle = client->BeginCycle(frames);
  // Before the hosted ports: a port just handed to a device is cleared by the device alone.
  for (IdlePort &idle : client->mIdlePorts) {
    jack_port_t *port = idle.port.load();
    if (port && idle.output)
      jack_midi_clear_buffer(jack_port_get_buffer(port, frames));
  }
  for (std::atomic<JackHostedPort *> &slot : client->mHosted) {
    if (JackHostedPort *port = slot.load())
      port->Process(cycle);
  }
  --client->mInCycle;
  client->Notify();
  return 0;
}

JackCycle JackProcessClient::BeginCycle(jack_nframes_t frames) {
  JackCycle cycle;
  cycle.start = jack_last_frame_time(mClient);
  cycle.frames = frames;
  cycle.xruns = mXruns;
  const bool follows = mLastCycle.frames != 0 && cycle.start == mLastCycle.start + mLastCycle.frames &&
                       cycle.xruns == mLastCycle.xruns;
  cycle.calm = follows ? mLastCycle.calm + 1 : 0;
  mLastCycle = cycle;
  return cycle;
}

int JackProcessClient::OnXrun(void *self) {
  ++static_cast<JackProcessClient *>(self)->mXruns;
  return 0;
}

void JackProcessClient::OnConnection(jack_port_id_t first, jack_port_id_t second, int connected, void *self) {
  auto *client = static_cast<JackProcessClient *>(self);
  ++client->mInNotice;
  const jack_port_t *firstPort = jack_port_by_id(client->mClient, first);
  const jack_port_t *secondPort = jack_port_by_id(client->mClient, second);
  for (std::atomic<JackHostedPort *> &slot : client->mHosted) {
    if (JackHostedPort *port = slot.load())
      port->NoteConnection(firstPort, secondPort, connected != 0);
  }
  --client->mInNotice;
}

bool JackProcessClient::WaitUntil(const std::function<bool()> &done, const std::function<bool()> &lost,
                              std::chrono::steady_clock::time_point deadline) const {
  for (;;) {
    const uint32_t seen = mNotices.Value();
    if (done())
      return true;
    if (lost() || std::chrono::steady_clock::now() >= deadline)
      return false;
    mNotices.Await(seen, deadline);
  }
}

bool JackProcessClient::HostPort(JackHostedPort &port, const std::string &shortName, unsigned long flags,
                             const std::string &peer) {
  jack_client_t *client = Client();
  if (!client)
    return false;
  const auto slot = std::find_if(mHosted.begin(), mHosted.end(), [](auto &hosted) { return !hosted.load(); });
  if (slot == mHosted.end())
    return false;
  jack_port_t *idle = TakeIdlePort(flags, shortName);
  port.mPort = idle ? idle : jack_port_register(client, shortName.c_str(), JACK_DEFAULT_MIDI_TYPE, flags, 0);
  if (!port.mPort)
    return false;
  port.mPeer = jack_port_by_name(client, peer.c_str());
  port.mLink = JackHostedPort::Link::kAwaited;
  port.mGeneration = mGeneration;
  *slot = &port;
  const char *own = jack_port_name(port.mPort);
  const bool input = (flags & JackPortIsInput) != 0;
  if (jack_connect(client, input ? peer.c_str() : own, input ? own : peer.c_str()) != 0) {
    UnhostPort(port);
    return false;
  }
  port.mSettledCycle = mCycles + kSettleCycles;
  mSettledCycle = std::max<uint64_t>(mSettledCycle, port.mSettledCycle);
  if (LoadedJackImplementation() == JackImplementation::PipeWire) {
    const auto settled = (std::chrono::steady_clock::now() + kPipeWireLinkSettle).time_since_epoch().count();
    mSettledTime = std::max(mSettledTime.load(), settled);
  }
  return true;
}

void JackProcessClient::UnhostPort(JackHostedPort &port) {
  for (std::atomic<JackHostedPort *> &slot : mHosted) {
    JackHostedPort *expected = &port;
    slot.compare_exchange_strong(expected, nullptr);
  }
  // A cycle or a notice that began before the port left its slot may still be using it.
  while (mInCycle != 0 || mInNotice != 0)
    std::this_thread::yield();
  if (port.mPort && port.mGeneration == mGeneration && mClient && !mServerGone) {
    // There is room unless renaming idle ports failed and new ones were registered instead.
    const auto free = std::find_if(mIdlePorts.begin(), mIdlePorts.end(), [](auto &idle) { return !idle.port.load(); });
    if (free != mIdlePorts.end()) {
      jack_port_disconnect(mClient, port.mPort);
      free->output = (jack_port_flags(port.mPort) & JackPortIsOutput) != 0;
      free->port = port.mPort;
    } else {
      jack_port_unregister(mClient, port.mPort);
    }
  }
  port.mPort = nullptr;
}

jack_port_t *JackProcessClient::TakeIdlePort(unsigned long flags, const std::string &shortName) {
  const bool output = (flags & JackPortIsOutput) != 0;
  for (IdlePort &idle : mIdlePorts) {
    jack_port_t *port = idle.port.load();
    if (port && idle.output == output && jack_port_rename(mClient, port, shortName.c_str()) == 0) {
      idle.port = nullptr;
      return port;
    }
  }
  return nullptr;
}

bool JackProcessClient::ListMidiPorts(unsigned long flags, std::vector<std::string> &ports) {
  jack_client_t *client = Client();
  if (!client)
    return false;
  PortList list{jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE, flags)};
  CopyPortNames(list.names, ports);
  return !mServerGone;
}

bool JackProcessClient::IsConnectedTo(const std::string &fullName, const std::string &peerShortName) {
  jack_client_t *client = Client();
  if (!client)
    return false;
  jack_port_t *port = jack_port_by_name(client, fullName.c_str());
  if (!port)
    return false;
  PortList connections{jack_port_get_all_connections(client, port)};
  const std::string suffix = ":" + peerShortName;
  for (const char **name = connections.names; name && *name; ++name) {
    if (std::string_view(*name).ends_with(suffix)) {
      NoteShown(port, peerShortName);
      return true;
    }
  }
  return IsSettling(peerShortName);
}

void JackProcessClient::NoteShown(const jack_port_t *peer, const std::string &shortName) {
  for (std::atomic<JackHostedPort *> &slot : mHosted) {
    JackHostedPort *port = slot.load();
    if (port && port->mGeneration == mGeneration && port->mPeer == peer &&
        shortName == jack_port_short_name(port->mPort)) {
      // A connection lost shows on in the graph for a while: only an awaited one is taken in.
      JackHostedPort::Link awaited = JackHostedPort::Link::kAwaited;
      port->mLink.compare_exchange_strong(awaited, JackHostedPort::Link::kStanding);
    }
  }
}

bool JackProcessClient::IsSettling(const std::string &shortName) const {
  for (const std::atomic<JackHostedPort *> &slot : mHosted) {
    const JackHostedPort *port = slot.load();
    if (port && port->mGeneration == mGeneration && mCycles < port->mSettledCycle &&
        shortName == jack_port_short_name(port->mPort))
      return true;
  }
  return false;
}

void JackProcessClient::WaitForCycle(uint64_t cycle, std::chrono::milliseconds limit) const {
  WaitUntil([&] { return mCycles >= cycle; },
            [&] { return mServerGone || mOpenGeneration == 0 || MidiWaits::AreGivenUp(); },
            std::chrono::steady_clock::now() + limit);
}

bool JackProcessClient::WaitUntilSettled(std::chrono::steady_clock::time_point deadline) const {
  const auto settledTime = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(mSettledTime));
  const uint64_t settledCycle = mSettledCycle;
  return WaitUntil([&] { return mCycles >= settledCycle && std::chrono::steady_clock::now() >= settledTime; },
                   [&] { return mServerGone || mOpenGeneration == 0 || MidiWaits::AreGivenUp(); }, deadline);
}

bool JackProcessClient::WaitInCycles(const JackHostedPort &port, const std::function<bool()> &done,
                                 std::chrono::steady_clock::time_point deadline) const {
  return WaitUntil(
      done, [&] { return mServerGone || mOpenGeneration != port.mGeneration || MidiWaits::AreGivenUp(); }, deadline);
}

}  // namespace BV::Platform
