/*
 * Tells whether ALSA or JACK can be used, explains what keeps them away, and passes port listings
 * and liveness checks on to the ALSA and JACK clients. The explanation comes in two steps:
 * FindMissingMidi gathers the facts into a MissingMidi, and MissingMidiLine turns that record into
 * one line without asking the system again. IsMidiDeviceAlive moves its question to the MIDI
 * thread itself, while ListRawMidiPorts calls the clients directly and leaves the choice of thread
 * to its caller.
 */
#include "platform/midi/MidiBackend.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <grp.h>
#include <jack/types.h>
#include <pwd.h>
#include <unistd.h>

#include "platform/midi/AlsaSequencer.h"
#include "platform/midi/JackProcessClient.h"

namespace BV::Platform {
namespace {

// The name that `lookup` (getgrgid_r, getpwuid_r) finds for `id` in `field`; its number when it
// finds none.
template <typename Entry, typename Id>
std::string NameOf(Id id, int (*lookup)(Id, Entry *, char *, size_t, Entry **), char *Entry::*field) {
  Entry entry{};
  Entry *found = nullptr;
  // The entry's strings are stored in this buffer. One too small for them gives ERANGE, and the
  // lookup is repeated with twice the room: 1024, 2048, 4096 bytes and so on.
  std::vector<char> buffer(1024);
  while (lookup(id, &entry, buffer.data(), buffer.size(), &found) == ERANGE)
    buffer.resize(buffer.size() * 2);
  // The name is copied into the result before the buffer is destroyed. With no entry found, id
  // 1000 comes out as "1000".
  return found ? found->*field : std::to_string(id);
}

// The groups by which access() lets this process in: its real group and its supplementary ones.
std::vector<gid_t> ProcessGroups() {
  // Called with size 0, getgroups only counts. If the second call fails, its -1 becomes an empty
  // list and the real group is still returned.
  std::vector<gid_t> groups(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)));
  const int count = getgroups(static_cast<int>(groups.size()), groups.data());
  groups.resize(static_cast<size_t>(std::max(count, 0)));
  // access() goes by the real group, which the supplementary list need not hold. A duplicate does
  // no harm, because the list is only searched.
  groups.push_back(getgid());
  return groups;
}

// "0640": permission bits as ls and chmod write them.
std::string OctalMode(mode_t mode) {
  char text[8];
  // The mask drops the file type bits, so at most four octal digits and the terminator are
  // written.
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// That no JACK server answers the loaded libjack, where it was looked for, and where to find one
// that runs.
std::string MissingJackPart(const MissingMidi &missing) {
  std::string part = missing.jack == JackImplementation::PipeWire
                         ? "no PipeWire daemon runs for PipeWire's JACK"
                         : "no JACK server \"" + missing.jackServer + "\" runs";
  // Only PipeWire's lookup can leave this empty; jackd's path starts from a fixed prefix.
  if (missing.jackSocket.empty())
    return part + " (no runtime folder to look in: PIPEWIRE_RUNTIME_DIR and XDG_RUNTIME_DIR are unset)";
  part += " (looked for its socket " + missing.jackSocket + ")";
  // FindMissingMidi fills this only while jackd's libjack is loaded, so the hint about pw-jack
  // never follows the PipeWire wording above.
  if (!missing.pipeWireSocket.empty())
    part += ", but a PipeWire daemon runs (" + missing.pipeWireSocket + "): start the editor with pw-jack to reach it";
  return part;
}

// That the ALSA sequencer cannot be used and, where the device is there, what lets this user in:
// the group to join where that would, else the device's owner, group and mode, which only its
// owner or the system's administrator can change.
std::string MissingAlsaPart(const MissingMidi &missing) {
  const std::string device = kAlsaSequencerDevice;
  if (!missing.alsaRefusal)
    return "no ALSA sequencer (" + device + ")";
  const DeviceRefusal &refusal = *missing.alsaRefusal;
  if (refusal.joinGroup)
    return "this user may not open the ALSA sequencer (" + device + "; join its group \"" + refusal.group +
           "\", then log in again)";
  return "this user may not open the ALSA sequencer (" + device + ": owner \"" + refusal.owner + "\", group \"" +
         refusal.group + "\", mode " + OctalMode(refusal.mode) + ")";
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
    // Asks for reading and writing together, as FindDeviceRefusal does, so both judge the device
    // by the same test.
    case MidiApi::Alsa: return access(kAlsaSequencerDevice, R_OK | W_OK) == 0;
    case MidiApi::Jack: return JackProcessClient::Instance().IsServerThere();
    case MidiApi::None: break;
  }
  return false;
}

bool JoiningGroupLetsIn(const struct stat &status, uid_t uid, const std::vector<gid_t> &groups) {
  constexpr mode_t kGroupReadWrite = S_IRGRP | S_IWGRP;
  // For a user outside the group who is not the owner, mode 0660 gives true and 0640 gives false,
  // since the group lacks write there. A member who is refused all the same would gain nothing by
  // joining again.
  return (status.st_mode & kGroupReadWrite) == kGroupReadWrite && uid != status.st_uid &&
         std::find(groups.begin(), groups.end(), status.st_gid) == groups.end();
}

std::optional<DeviceRefusal> FindDeviceRefusal(const std::string &path) {
  struct stat status;
  // The order matters: errno is read only once access() has failed, so it holds that call's
  // reason. Failures other than EACCES are not reported as a refusal.
  if (stat(path.c_str(), &status) != 0 || access(path.c_str(), R_OK | W_OK) == 0 || errno != EACCES)
    return std::nullopt;
  // getuid() gives the real user, the one access() has just judged by.
  return DeviceRefusal{NameOf(status.st_uid, getpwuid_r, &passwd::pw_name),
                       NameOf(status.st_gid, getgrgid_r, &group::gr_name), status.st_mode & 07777,
                       JoiningGroupLetsIn(status, getuid(), ProcessGroups())};
}

MissingMidi FindMissingMidi(MidiApiChoice choice) {
  MissingMidi missing;
  missing.choice = choice;
  if (choice != MidiApiChoice::Jack)
    missing.alsaRefusal = FindDeviceRefusal(kAlsaSequencerDevice);
  // The JACK fields keep their defaults here; MissingMidiLine does not read them for this choice.
  if (choice == MidiApiChoice::Alsa)
    return missing;
  missing.jack = LoadedJackImplementation();
  missing.jackServer = JackServerName();
  missing.jackSocket = JackServerPresence::ServerSocketPath();
  // With PipeWire's libjack loaded, its socket is already the one in jackSocket. Under jackd's, a
  // connection is tried because a socket file can outlast its daemon.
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
  // No MIDI system counts as success, and ports is left as it was.
  return true;
}

void WaitForJackConnections() {
  JackProcessClient::Instance().WaitUntilSettled(std::chrono::steady_clock::now() + kJackSettleLimit);
}

bool IsMidiDeviceAlive(const MidiDeviceInfo &device, const std::string &localPort) {
  // ALSA devices get false here whatever their state, so this answer must not be taken to mean
  // that an ALSA connection is lost.
  if (device.api != MidiApi::Jack)
    return false;
  // The lambda carries its own copies of the device and port name, so it does not lean on the
  // caller's references. No answer within the limit counts as not alive.
  const auto alive = CallOnMidiThread<bool>(
      [device, localPort] {
        return JackProcessClient::Instance().IsConnectedTo(device.port, localPort);
      },
      kMidiAnswerLimit, MidiSystemName(device.api));
  return alive.value_or(false);
}

std::string MakeLocalPortName(MidiDirection direction) {
  // Both directions share the counter, and the atomic increment keeps names distinct across
  // threads. In process 4242 a first input port is "in-4242-1" and an output port made next is
  // "out-4242-2".
  static std::atomic<unsigned> counter{0};
  std::string name = direction == MidiDirection::Input ? "in-" : "out-";
  name += std::to_string(getpid());
  name += '-';
  name += std::to_string(++counter);
  return name;
}

}  // namespace BV::Platform
