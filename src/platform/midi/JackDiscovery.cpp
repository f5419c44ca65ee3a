/*
 * Answers questions about the JACK server through one client that is kept open between calls. Each
 * query takes mMutex and gets the client from Client(), which also replaces one whose server has
 * gone. libjack's callbacks take no lock: they only set mServerGone and count mCycles, which the
 * queries and WaitForCycles read.
 */
#include "platform/midi/JackDiscovery.h"

#include <thread>

#include <jack/jack.h>

#include "platform/midi/JackClientOpener.h"
#include "platform/midi/MidiDeviceNames.h"

namespace BV::Platform {
namespace {

// libjack reports every failed connection attempt on standard error, several lines each time;
// with no server that would be every listing. Whether a server answers is told once by the
// MIDI layer itself.
void Quiet(const char *) {}

// Frees a port list that libjack allocated.
struct PortList {
  const char **names;
  ~PortList() {
    if (names)
      jack_free(names);
  }
};

}  // namespace

JackDiscovery &JackDiscovery::Instance() {
  static JackDiscovery instance;
  return instance;
}

JackDiscovery::JackDiscovery() {
  jack_set_error_function(Quiet);
  jack_set_info_function(Quiet);
}

JackDiscovery::~JackDiscovery() {
  std::lock_guard lock(mMutex);
  if (mClient)
    jack_client_close(mClient);
}

void JackDiscovery::OnShutdown(void *self) {
  // Only leaves a mark: the client is not closed from within its own callback but by the next
  // Client() call.
  static_cast<JackDiscovery *>(self)->mServerGone = true;
}

jack_client_t *JackDiscovery::Client() {
  if (mClient && mServerGone) {
    jack_client_close(mClient);
    mClient = nullptr;
  }
  if (!mClient) {
    // Cleared before the open, so that a shutdown reported for the new client is not wiped out.
    mServerGone = false;
    const std::string name(kMidiClientName);
    mClient = OpenJackClient(name.c_str());
    if (mClient) {
      // Both callbacks are set before the client is activated, as libjack requires.
      jack_on_shutdown(mClient, &JackDiscovery::OnShutdown, this);
      // Active, with no ports, only to count the server's cycles.
      if (jack_set_process_callback(mClient, &JackDiscovery::OnProcess, this) != 0 ||
          jack_activate(mClient) != 0) {
        jack_client_close(mClient);
        mClient = nullptr;
      }
    }
  }
  return mClient;
}

int JackDiscovery::OnProcess(jack_nframes_t, void *self) {
  ++static_cast<JackDiscovery *>(self)->mCycles;
  return 0;
}

bool JackDiscovery::IsServerRunning() {
  std::lock_guard lock(mMutex);
  return Client() != nullptr;
}

bool JackDiscovery::ListMidiPorts(unsigned long flags, std::vector<std::string> &ports) {
  std::lock_guard lock(mMutex);
  jack_client_t *client = Client();
  if (!client)
    return false;
  PortList list{jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE, flags)};
  for (const char **name = list.names; name && *name; ++name)
    ports.emplace_back(*name);
  // A server that went away during the query may have left the list short, so the listing counts
  // as failed even if names were added.
  return !mServerGone;
}

bool JackDiscovery::IsConnectedTo(const std::string &fullName, const std::string &peerShortName) {
  std::lock_guard lock(mMutex);
  jack_client_t *client = Client();
  if (!client)
    return false;
  jack_port_t *port = jack_port_by_name(client, fullName.c_str());
  if (!port)
    return false;
  PortList connections{jack_port_get_all_connections(client, port)};
  // The colon makes the whole short name match: "in" fits "synth:in" but not "synth:main".
  const std::string suffix = ":" + peerShortName;
  for (const char **name = connections.names; name && *name; ++name) {
    if (std::string_view(*name).ends_with(suffix))
      return true;
  }
  return false;
}

void JackDiscovery::WaitForCycles(unsigned cycles, std::chrono::milliseconds limit) {
  {
    // Held only to make sure of a client, not during the wait, so other threads can go on asking.
    std::lock_guard lock(mMutex);
    if (!Client())
      return;
  }
  // With mCycles at 100 and `cycles` 2, the wait ends once the count reaches 102, the server goes
  // or the deadline passes.
  const uint64_t until = mCycles + cycles;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (mCycles < until && !mServerGone && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace BV::Platform
