/*
 * Picks the MIDI system to use and turns its raw port list into named devices. ListMidiDevices
 * asks CurrentMidiApi for the system, fetches the ports on the MIDI thread, then filters and names
 * them on the calling thread. The choice and the flag that limits the missing-MIDI message are
 * process-wide atomics.
 */
#include "platform/midi/MidiDevices.h"

#include <atomic>
#include <cstdio>

#include "platform/midi/JackProcessClient.h"
#include "platform/midi/MidiBackend.h"

namespace BV::Platform {
namespace {

std::atomic<MidiApiChoice> gChoice{MidiApiChoice::Automatic};
std::atomic<bool> gMissingReported{false};

// Says why no devices are listed; once each time MIDI stops being available or the choice changes.
void ReportMissingApi(MidiApiChoice choice) {
  std::fputs(MissingMidiLine(FindMissingMidi(choice)).c_str(), stderr);
}

MidiApi ChosenApi(MidiApiChoice choice) {
  // ALSA is asked first, so Automatic reaches JACK only when the sequencer cannot be used. An
  // explicit choice skips the other system's test.
  if (choice != MidiApiChoice::Jack && IsMidiApiThere(MidiApi::Alsa))
    return MidiApi::Alsa;
  if (choice != MidiApiChoice::Alsa && IsMidiApiThere(MidiApi::Jack))
    return MidiApi::Jack;
  return MidiApi::None;
}

}  // namespace

void SetMidiApiChoice(MidiApiChoice choice) {
  gChoice = choice;
  // Lets the next failed lookup report again, now for the new choice.
  gMissingReported = false;
}

MidiApi CurrentMidiApi() {
  const MidiApiChoice choice = gChoice;
  const MidiApi api = ChosenApi(choice);
  const bool missing = api == MidiApi::None;
  // The exchange lets just one of several threads that find MIDI missing print the line. Finding a
  // system clears the flag, so a later loss is reported anew.
  if (missing && !gMissingReported.exchange(true))
    ReportMissingApi(choice);
  else if (!missing)
    gMissingReported = false;
  return api;
}

void PrepareMidiDevices() {
  // Uses ChosenApi rather than CurrentMidiApi, so preparing neither prints the missing-MIDI line
  // nor touches its flag.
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
    // The owner holds its own strings, so the port name can be moved into the device afterwards.
    auto owner = api == MidiApi::Alsa ? OwnerOfAlsaPort(port) : OwnerOfJackPort(port);
    // Skipped ports enter neither list, which keeps owners and devices matched by index for the
    // naming below.
    if (!owner || IsOwnMidiClientName(owner->device))
      continue;
    owners.push_back(std::move(*owner));
    devices.push_back({{}, api, std::move(port)});
  }
  // Input ports "Keys:A 20:0" and "Keys:B 20:1" share key "20" and become "Keys" and "MIDIIN2
  // (Keys)".
  const std::vector<std::string> names = NameMidiDevices(owners, direction);
  for (size_t i = 0; i < devices.size(); ++i)
    devices[i].name = names[i];
  return listing.complete;
}

void ReportAmbiguousMidiDevice(MidiDirection direction, const std::string &requested,
                               const std::vector<std::string> &ports) {
  std::string line = "MIDI: " + std::to_string(ports.size()) +
                     (direction == MidiDirection::Input ? " input" : " output") + " devices match \"" + requested +
                     "\" (ports ";
  for (size_t i = 0; i < ports.size(); ++i)
    line += (i == 0 ? "\"" : ", \"") + ports[i] + "\"";
  // Two ports read "neither", more read "none of them".
  line += ports.size() == 2 ? "); the editor connects to neither" : "); the editor connects to none of them";
  line += " until only one is there\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace BV::Platform
