#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How MIDI ports are named as devices, the way the system names the ports of a USB-MIDI device:
// the first port of a device carries the device's name, its N-th port (N >= 2) is
// "MIDIIN<N> (<device>)" for input and "MIDIOUT<N> (<device>)" for output. A device is an ALSA
// sequencer client or a JACK client.
namespace BV::Platform {

enum class MidiDirection { Input, Output };

// The device a port belongs to: its name and the key that tells devices apart (the ALSA client
// number, which two equal keyboards do not share, or the JACK client name).
struct MidiPortOwner {
  std::string device;
  std::string key;
};

// The client name of the editor's own MIDI connections. JACK makes client names unique by
// appending "-01", "-02" ..., so those count as the editor's own too.
inline constexpr std::string_view kMidiClientName = "Ferros Editor";
bool IsOwnMidiClientName(std::string_view client);

// The device name of the `number`-th port (from 1) of `device` in `direction`.
std::string MidiDeviceName(std::string_view device, size_t number, MidiDirection direction);

// Names a list of ports, in list order; a device's ports are counted in the order they appear.
std::vector<std::string> NameMidiDevices(const std::vector<MidiPortOwner> &ports,
                                         MidiDirection direction);

// The owner of a JACK port from its full name "client:port"; none without a ':'.
std::optional<MidiPortOwner> OwnerOfJackPort(std::string_view fullName);

// The owner of an ALSA sequencer port from the name the layer lists it by, "client:port c:p"
// (client name, port name, client number, port number); none when the name does not have that
// form.
std::optional<MidiPortOwner> OwnerOfAlsaPort(std::string_view alsaName);

// The sequencer address "c:p" of a port from the name the layer lists it by; none as above, and
// when a number is beyond the sequencer's (0 to 255).
struct AlsaPortAddress {
  int client;
  int port;
};
std::optional<AlsaPortAddress> AlsaAddressOfPort(std::string_view alsaName);

}  // namespace BV::Platform
