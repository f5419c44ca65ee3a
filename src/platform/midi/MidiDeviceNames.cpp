#include "platform/midi/MidiDeviceNames.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace BV::Platform {
namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number written only in decimal digits; none when it does not fit an int.
std::optional<int> Number(std::string_view text) {
  int value = 0;
  if (!AllDigits(text) ||
      std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc())
    return std::nullopt;
  return value;
}

}  // namespace

bool IsOwnMidiClientName(std::string_view client) {
  if (!client.starts_with(kMidiClientName))
    return false;
  std::string_view rest = client.substr(kMidiClientName.size());
  return rest.empty() || (rest.front() == '-' && AllDigits(rest.substr(1)));
}

std::string MidiDeviceName(std::string_view device, size_t number, MidiDirection direction) {
  if (number <= 1)
    return std::string(device);
  std::string name = direction == MidiDirection::Input ? "MIDIIN" : "MIDIOUT";
  name += std::to_string(number);
  name += " (";
  name += device;
  name += ')';
  return name;
}

std::vector<std::string> NameMidiDevices(const std::vector<MidiPortOwner> &ports,
                                         MidiDirection direction) {
  std::map<std::string, size_t> seen;  // ports counted so far per device key
  std::vector<std::string> names;
  names.reserve(ports.size());
  for (const MidiPortOwner &port : ports)
    names.push_back(MidiDeviceName(port.device, ++seen[port.key], direction));
  return names;
}

std::optional<MidiPortOwner> OwnerOfJackPort(std::string_view fullName) {
  // JACK keeps ':' out of client names, so the first one ends the client's name.
  const size_t colon = fullName.find(':');
  if (colon == std::string_view::npos || colon == 0)
    return std::nullopt;
  std::string client(fullName.substr(0, colon));
  return MidiPortOwner{client, client};
}

std::optional<MidiPortOwner> OwnerOfAlsaPort(std::string_view alsaName) {
  const auto address = AlsaAddressOfPort(alsaName);
  if (!address)
    return std::nullopt;
  // The client name may itself hold ':' only in rare cases; the port name more often does, so
  // the client name ends at the first one.
  const std::string_view names = alsaName.substr(0, alsaName.rfind(' '));
  const size_t colon = names.find(':');
  if (colon == std::string_view::npos)
    return std::nullopt;
  return MidiPortOwner{std::string(names.substr(0, colon)), std::to_string(address->client)};
}

std::optional<AlsaPortAddress> AlsaAddressOfPort(std::string_view alsaName) {
  const size_t space = alsaName.rfind(' ');
  if (space == std::string_view::npos)
    return std::nullopt;
  const std::string_view address = alsaName.substr(space + 1);
  const size_t colon = address.find(':');
  if (colon == std::string_view::npos)
    return std::nullopt;
  const auto client = Number(address.substr(0, colon));
  const auto port = Number(address.substr(colon + 1));
  if (!client || !port || *client > 255 || *port > 255)
    return std::nullopt;
  return AlsaPortAddress{*client, *port};
}

}  // namespace BV::Platform
