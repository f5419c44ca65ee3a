#include "platform/midi/MidiBackend.h"

#include <cerrno>

#include <grp.h>
#include <jack/types.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/midi/AlsaSequencer.h"
#include "platform/midi/JackProcessClient.h"

namespace BV::Platform {
namespace {

// The name of the group `gid`, its number when it has none.
std::string GroupName(gid_t gid) {
  group entry{};
  group *found = nullptr;
  std::vector<char> buffer(1024);
  while (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == ERANGE)
    buffer.resize(buffer.size() * 2);
  return found ? found->gr_name : std::to_string(gid);
}

// That no JACK server answers the loaded libjack, where it was looked for, and where to find one
// that runs.
std::string MissingJackPart(const MissingMidi &missing) {
  std::string part = missing.jack == JackImplementation::PipeWire
                         ? "no PipeWire daemon runs for PipeWire's JACK"
                         : "no JACK server \"" + missing.jackServer + "\" runs";
  if (missing.jackSocket.empty())
    return part + " (no runtime folder to look in: PIPEWIRE_RUNTIME_DIR and XDG_RUNTIME_DIR are unset)";
  part += " (looked for its socket " + missing.jackSocket + ")";
  if (!missing.pipeWireSocket.empty())
    part += ", but a PipeWire daemon runs (" + missing.pipeWireSocket + "): start the editor with pw-jack to reach it";
  return part;
}

// That the ALSA sequencer cannot be used, and what lets this user in where the device is there.
std::string MissingAlsaPart(const MissingMidi &missing) {
  const std::string device = kAlsaSequencerDevice;
  if (!missing.alsaGroup)
    return "no ALSA sequencer (" + device + ")";
  return "this user may not open the ALSA sequencer (" + device + "; join its group \"" + *missing.alsaGroup +
         "\", then log in again)";
}

}  // namespace

std::string MidiSystemName(MidiApi api) {
  switch (api) {
    case MidiApi::Alsa: return "the ALSA sequencer";
    case MidiApi::Jack:
      if (LoadedJackImplementation() == JackImplementation::PipeWire)
        return "PipeWire's JACK server";
      return "the JACK server \"" + JackServerName() + "\"";
    case MidiApi::None: break;
  }
  return "no MIDI system";
}

bool IsMidiApiThere(MidiApi api) {
  switch (api) {
    case MidiApi::Alsa: return access(kAlsaSequencerDevice, R_OK | W_OK) == 0;
    case MidiApi::Jack: return JackProcessClient::Instance().IsServerThere();
    case MidiApi::None: break;
  }
  return false;
}

std::optional<std::string> GroupToJoinFor(const std::string &path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0 || access(path.c_str(), R_OK | W_OK) == 0 || errno != EACCES)
    return std::nullopt;
  return GroupName(status.st_gid);
}

MissingMidi FindMissingMidi(MidiApiChoice choice) {
  MissingMidi missing;
  missing.choice = choice;
  if (choice != MidiApiChoice::Jack)
    missing.alsaGroup = GroupToJoinFor(kAlsaSequencerDevice);
  if (choice == MidiApiChoice::Alsa)
    return missing;
  missing.jack = LoadedJackImplementation();
  missing.jackServer = JackServerName();
  missing.jackSocket = JackServerPresence::ServerSocketPath();
  if (missing.jack == JackImplementation::Jackd) {
    const std::string pipeWire = JackServerPresence::ServerSocketPath(JackImplementation::PipeWire);
    if (!pipeWire.empty() && JackServerPresence::TakesConnections(pipeWire))
      missing.pipeWireSocket = pipeWire;
  }
  return missing;
}

std::string MissingMidiLine(const MissingMidi &missing) {
  std::string line = "MIDI: ";
  switch (missing.choice) {
    case MidiApiChoice::Automatic: line += MissingAlsaPart(missing) + " and " + MissingJackPart(missing); break;
    case MidiApiChoice::Alsa: line += MissingAlsaPart(missing); break;
    case MidiApiChoice::Jack: line += MissingJackPart(missing); break;
  }
  return line + "; no MIDI devices\n";
}

bool ListRawMidiPorts(MidiApi api, MidiDirection direction, std::vector<std::string> &ports) {
  switch (api) {
    case MidiApi::Alsa: return AlsaSequencer::Instance().ListPorts(direction, ports);
    case MidiApi::Jack:
      // The editor reads from the ports that the other clients write to.
      return JackProcessClient::Instance().ListMidiPorts(
          direction == MidiDirection::Input ? JackPortIsOutput : JackPortIsInput, ports);
    case MidiApi::None: break;
  }
  return true;
}

void WaitForJackConnections() {
  const JackProcessClient &client = JackProcessClient::Instance();
  client.WaitForCycle(client.SettledCycle(), kJackSettleLimit);
}

bool IsMidiDeviceAlive(const MidiDeviceInfo &device, const std::string &localPort) {
  if (device.api != MidiApi::Jack)
    return false;
  const auto alive = CallOnMidiThread<bool>(
      [device, localPort] {
        return JackProcessClient::Instance().IsConnectedTo(device.port, localPort);
      },
      kMidiAnswerLimit, MidiSystemName(device.api));
  return alive.value_or(false);
}

std::string MakeLocalPortName(MidiDirection direction) {
  static std::atomic<unsigned> counter{0};
  std::string name = direction == MidiDirection::Input ? "in-" : "out-";
  name += std::to_string(getpid());
  name += '-';
  name += std::to_string(++counter);
  return name;
}

}  // namespace BV::Platform
