#include "platform/midi/MidiBackend.h"

#include <jack/types.h>
#include <unistd.h>

#include "platform/midi/AlsaSequencer.h"
#include "platform/midi/JackProcessClient.h"

namespace BV::Platform {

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
    case MidiApi::Alsa: return access("/dev/snd/seq", R_OK | W_OK) == 0;
    case MidiApi::Jack: return JackProcessClient::Instance().IsServerThere();
    case MidiApi::None: break;
  }
  return false;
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
