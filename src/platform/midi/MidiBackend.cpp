#include "platform/midi/MidiBackend.h"

#include <algorithm>

#include <jack/types.h>
#include <unistd.h>

#include "platform/midi/JackDiscovery.h"

namespace BV::Platform {
namespace {

template <class Lister>
bool ListAlsaPortsWith(std::vector<std::string> &ports) {
  try {
    RtMidiErrors errors;  // outlives the lister, which reports to it until destroyed
    Lister lister(RtMidi::LINUX_ALSA, std::string(kMidiClientName));
    errors.Attach(lister);
    const unsigned count = lister.getPortCount();
    for (unsigned i = 0; i < count && errors.Count() == 0; ++i) {
      std::string name = lister.getPortName(i);
      if (errors.Count() == 0)
        ports.push_back(std::move(name));
    }
    return errors.Count() == 0;
  } catch (const std::exception &) {
    return false;
  }
}

}  // namespace

std::string MidiSystemName(MidiApi api) {
  switch (api) {
    case MidiApi::Alsa: return "the ALSA sequencer";
    case MidiApi::Jack: return "the JACK server \"" + JackServerName() + "\"";
    case MidiApi::None: break;
  }
  return "no MIDI system";
}

bool IsMidiApiThere(MidiApi api) {
  switch (api) {
    case MidiApi::Alsa: return access("/dev/snd/seq", R_OK | W_OK) == 0;
    case MidiApi::Jack: return JackDiscovery::Instance().IsServerThere();
    case MidiApi::None: break;
  }
  return false;
}

void RtMidiErrors::OnError(RtMidiError::Type type, const std::string &, void *self) {
  if (type != RtMidiError::DEBUG_WARNING)
    ++static_cast<RtMidiErrors *>(self)->mCount;
}

bool ListRawMidiPorts(MidiApi api, MidiDirection direction, std::vector<std::string> &ports) {
  switch (api) {
    case MidiApi::Alsa:
      return direction == MidiDirection::Input ? ListAlsaPortsWith<RtMidiIn>(ports)
                                               : ListAlsaPortsWith<RtMidiOut>(ports);
    case MidiApi::Jack:
      // The editor reads from the ports that the other clients write to.
      return JackDiscovery::Instance().ListMidiPorts(
          direction == MidiDirection::Input ? JackPortIsOutput : JackPortIsInput, ports);
    case MidiApi::None: break;
  }
  return true;
}

bool OpenRtMidiPort(RtMidi &midi, const RtMidiErrors &errors, const MidiDeviceInfo &device,
                    const std::string &localPort) {
  const unsigned count = midi.getPortCount();
  for (unsigned i = 0; i < count && errors.Count() == 0; ++i) {
    if (midi.getPortName(i) == device.port) {
      midi.openPort(i, localPort);
      return errors.Count() == 0 && midi.isPortOpen();
    }
  }
  return false;
}

void WaitForJackConnections() {
  const JackDiscovery &discovery = JackDiscovery::Instance();
  discovery.WaitForCycle(discovery.SettledCycle(), kJackSettleLimit);
}

bool IsMidiDeviceAlive(const MidiDeviceInfo &device, MidiDirection direction,
                       const std::string &localPort) {
  const auto alive = CallOnMidiThread<bool>(
      [device, direction, localPort] {
        if (device.api == MidiApi::Jack)
          return JackDiscovery::Instance().IsConnectedTo(device.port, localPort);
        std::vector<std::string> ports;
        return ListRawMidiPorts(device.api, direction, ports) &&
               std::find(ports.begin(), ports.end(), device.port) != ports.end();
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
