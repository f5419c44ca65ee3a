#include "platform/midi/MidiBackend.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/TestFolders.h"

namespace BV::Platform {
namespace {

struct LineCase {
  const char *what;
  MissingMidi missing;
  std::string line;
};

// The line tells what the user can mend: a sequencer device kept from this user names its group, and
// a PipeWire daemon that jackd's libjack cannot reach says to start the editor with pw-jack.
TEST(MissingMidiLine, SaysWhatTheUserCanMend) {
  const std::string jackd = "/dev/shm/jack_default_1000_0";
  const std::string pipeWire = "/run/user/1000/pipewire-0";
  const std::vector<LineCase> cases = {
      {"no sequencer", {.choice = MidiApiChoice::Alsa}, "MIDI: no ALSA sequencer (/dev/snd/seq); no MIDI devices\n"},
      {"a sequencer that its group may use, kept from this user",
       {.choice = MidiApiChoice::Alsa, .alsaRefusal = DeviceRefusal{"root", "audio", 0660, true}},
       "MIDI: this user may not open the ALSA sequencer (/dev/snd/seq; join its group \"audio\", then log in "
       "again); no MIDI devices\n"},
      {"a sequencer that no group may use",
       {.choice = MidiApiChoice::Alsa, .alsaRefusal = DeviceRefusal{"root", "audio", 0640, false}},
       "MIDI: this user may not open the ALSA sequencer (/dev/snd/seq: owner \"root\", group \"audio\", mode "
       "0640); no MIDI devices\n"},
      {"no jackd",
       {.choice = MidiApiChoice::Jack, .jackServer = "default", .jackSocket = jackd},
       "MIDI: no JACK server \"default\" runs (looked for its socket " + jackd + "); no MIDI devices\n"},
      {"PipeWire's daemon beside jackd's libjack",
       {.choice = MidiApiChoice::Jack, .jackServer = "default", .jackSocket = jackd, .pipeWireSocket = pipeWire},
       "MIDI: no JACK server \"default\" runs (looked for its socket " + jackd + "), but a PipeWire daemon runs (" +
           pipeWire + "): start the editor with pw-jack to reach it; no MIDI devices\n"},
      {"no PipeWire daemon for PipeWire's libjack",
       {.choice = MidiApiChoice::Jack, .jack = JackImplementation::PipeWire, .jackSocket = pipeWire},
       "MIDI: no PipeWire daemon runs for PipeWire's JACK (looked for its socket " + pipeWire +
           "); no MIDI devices\n"},
      {"PipeWire's libjack without a runtime folder",
       {.choice = MidiApiChoice::Jack, .jack = JackImplementation::PipeWire},
       "MIDI: no PipeWire daemon runs for PipeWire's JACK (no runtime folder to look in: PIPEWIRE_RUNTIME_DIR and "
       "XDG_RUNTIME_DIR are unset); no MIDI devices\n"},
      {"neither, each mendable",
       {.choice = MidiApiChoice::Automatic,
        .alsaRefusal = DeviceRefusal{"root", "audio", 0660, true},
        .jackServer = "studio",
        .jackSocket = jackd,
        .pipeWireSocket = pipeWire},
       "MIDI: this user may not open the ALSA sequencer (/dev/snd/seq; join its group \"audio\", then log in again) "
       "and no JACK server \"studio\" runs (looked for its socket " + jackd + "), but a PipeWire daemon runs (" +
           pipeWire + "): start the editor with pw-jack to reach it; no MIDI devices\n"},
  };
  for (const LineCase &test : cases) {
    SCOPED_TRACE(test.what);
    EXPECT_EQ(MissingMidiLine(test.missing), test.line);
  }
}

struct JoinCase {
  const char *what;
  mode_t mode;
  uid_t owner;
  gid_t group;
  std::vector<gid_t> userGroups;  // of the user 1000
  bool letsIn;
};

// Joining the device's group is advised only where it would let the user in: the group may read
// and write, and the user is neither the owner nor in the group already.
TEST(JoiningGroupLetsIn, OnlyWhereTheGroupMayReadAndWriteAndTheUserIsOutside) {
  constexpr uid_t kRoot = 0, kUser = 1000;
  constexpr gid_t kAudio = 29, kUsers = 100;
  const std::vector<JoinCase> cases = {
      {"0660 root:audio, user outside audio", 0660, kRoot, kAudio, {kUsers}, true},
      {"0600 root:root", 0600, kRoot, 0, {kUsers}, false},
      {"0640 root:audio: the group may only read", 0640, kRoot, kAudio, {kUsers}, false},
      {"0620 root:audio: the group may only write", 0620, kRoot, kAudio, {kUsers}, false},
      {"0600 root:audio, user in audio", 0600, kRoot, kAudio, {kUsers, kAudio}, false},
      {"0660 root:audio, user in audio already", 0660, kRoot, kAudio, {kAudio}, false},
      {"0060 owned by the user: its own bits count", 0060, kUser, kAudio, {kUsers}, false},
  };
  for (const JoinCase &test : cases) {
    SCOPED_TRACE(test.what);
    struct stat status{};
    status.st_mode = S_IFCHR | test.mode;
    status.st_uid = test.owner;
    status.st_gid = test.group;
    EXPECT_EQ(JoiningGroupLetsIn(status, kUser, test.userGroups), test.letsIn);
  }
}

// Drops root, whom no file mode keeps out, for the user nobody in no group of root's.
void LeaveRoot() {
  if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
    std::_Exit(2);
}

struct AccessCase {
  const char *what;
  std::optional<mode_t> mode;  // none: no file
  std::optional<bool> joinGroup;  // none: not refused
};

// A device file that is there but may not be opened for reading and writing is refused, with its
// owner, group and mode, and whether joining the group lets the user in; one that is not there or
// may be opened is not. Looked at as a user other than the files' owner, outside their group.
TEST(FindDeviceRefusal, NamesOwnerGroupAndModeOfAFileThatKeepsTheUserOut) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child looks at the files made here
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root, to look at its files as another user";
  const BV::Test::TemporaryFolder folder;
  ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);  // nobody may look inside
  const group *own = getgrgid(getegid());
  const passwd *owner = getpwuid(geteuid());
  ASSERT_NE(own, nullptr);
  ASSERT_NE(owner, nullptr);
  const std::string groupName = own->gr_name;
  const std::string ownerName = owner->pw_name;
  const std::vector<AccessCase> cases = {
      {"no file", std::nullopt, std::nullopt},
      {"open to everyone", 0666, std::nullopt},
      {"open to its group", 0660, true},
      {"closed to everyone", 0000, false},
      {"only to be read", 0444, false},
  };
  for (const AccessCase &test : cases) {
    SCOPED_TRACE(test.what);
    const std::string path = folder / test.what;
    if (test.mode) {
      BV::Test::WriteTextFile(path, "");
      ASSERT_EQ(chmod(path.c_str(), *test.mode), 0);
    }
    EXPECT_EXIT(
        {
          LeaveRoot();
          const std::optional<DeviceRefusal> refusal = FindDeviceRefusal(path);
          const bool right = test.joinGroup ? refusal && refusal->owner == ownerName && refusal->group == groupName &&
                                                  refusal->mode == *test.mode && refusal->joinGroup == *test.joinGroup
                                            : !refusal;
          std::_Exit(right ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace BV::Platform
