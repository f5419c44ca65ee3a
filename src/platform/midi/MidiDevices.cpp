#include "platform/midi/MidiDevices.h"

#include <atomic>
#include <cstdio>

#include "platform/midi/JackProcessClient.h"
#include "platform/midi/MidiBackend.h"

namespace BV::Platform {
namespace {

std::atomic<MidiApiChoice> gChoice{MidiApiChoice::Automatic};
std::atomic<bool> gMissingReported{false};

// That no JACK server answers the loaded libjack, and where it was looked for.
std::string MissingJack() {
  const std::string missing = LoadedJackImplementation() == JackImplementation::PipeWire
                            ? "no PipeWire daemon runs for PipeWire's JACK"
                            : "no JACK server \"" + JackServerName() + "\" runs";
  const std::string socket = JackProcessClient::ServerSocketPath();
  if (socket.empty())
    return missing + " (no runtime folder to look in: PIPEWIRE_RUNTIME_DIR and XDG_RUNTIME_DIR are unset)";
  return missing + " (looked for its socket " + socket + ")";
}

// Says why no devices are listed; once each time MIDI stops being available or the choice changes.
void ReportMissingApi(MidiApiChoice choice) {
  const std::string jack = MissingJack();
  std::string line = "MIDI: ";
  switch (choice) {
    case MidiApiChoice::Automatic: line += "no ALSA sequencer (/dev/snd/seq) and " + jack; break;
    case MidiApiChoice::Alsa: line += "no ALSA sequencer (/dev/snd/seq)"; break;
    case MidiApiChoice::Jack: line += jack; break;
  }
  line += "; no MIDI devices\n";
  std::fputs(line.c_str(), stderr);
}

MidiApi ChosenApi(MidiApiChoice choice) {
  if (choice != MidiApiChoice::Jack && IsMidiApiThere(MidiApi::Alsa))
    return MidiApi::Alsa;
  if (choice != MidiApiChoice::Alsa && IsMidiApiThere(MidiApi::Jack))
    return MidiApi::Jack;
  return MidiApi::None;
}

}  // namespace

void SetMidiApiChoice(MidiApiChoice choice) {
  gChoice = choice;
  gMissingReported = false;
}

MidiApi CurrentMidiApi() {
  const MidiApiChoice choice = gChoice;
  const MidiApi api = ChosenApi(choice);
  const bool missing = api == MidiApi::None;
  if (missing && !gMissingReported.exchange(true))
    ReportMissingApi(choice);
  else if (!missing)
    gMissingReported = false;
  return api;
}

void PrepareMidiDevices() {
  if (ChosenApi(gChoice) == MidiApi::Jack)
    JackProcessClient::Instance().OpenAhead();
}

bool ListMidiDevices(MidiDirection direction, std::vector<MidiDeviceInfo> &devices) {
  devices.clear();
  const MidiApi api = CurrentMidiApi();
  if (api == MidiApi::None)
    return true;
  struct Listing {
    bool complete = true;
    std::vector<std::string> ports;
  };
  // A MIDI system that does not answer in time has no devices, as one that is not there.
  Listing listing = CallOnMidiThread<Listing>(
                        [api, direction] {
                          Listing listed;
                          listed.complete = ListRawMidiPorts(api, direction, listed.ports);
                          return listed;
                        },
                        kMidiAnswerLimit, MidiSystemName(api))
                        .value_or(Listing());
  std::vector<MidiPortOwner> owners;
  for (std::string &port : listing.ports) {
    auto owner = api == MidiApi::Alsa ? OwnerOfAlsaPort(port) : OwnerOfJackPort(port);
    if (!owner || IsOwnMidiClientName(owner->device))
      continue;
    owners.push_back(std::move(*owner));
    devices.push_back({{}, api, std::move(port)});
  }
  const std::vector<std::string> names = NameMidiDevices(owners, direction);
  for (size_t i = 0; i < devices.size(); ++i)
    devices[i].name = names[i];
  return listing.complete;
}

}  // namespace BV::Platform
