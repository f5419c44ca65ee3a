#include "platform/midi/MidiBackend.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <grp.h>
#include <gtest/gtest.h>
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
      {"a sequencer kept from this user",
       {.choice = MidiApiChoice::Alsa, .alsaGroup = "audio"},
       "MIDI: this user may not open the ALSA sequencer (/dev/snd/seq; join its group \"audio\", then log in "
       "again); no MIDI devices\n"},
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
        .alsaGroup = "audio",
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

// Drops root, whom no file mode keeps out, for the user nobody.
void LeaveRoot() {
  if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
    std::_Exit(2);
}

struct AccessCase {
  const char *what;
  std::optional<mode_t> mode;  // none: no file
  bool keptOut;
};

// A device file that is there but may not be opened for reading and writing names the group to
// join; one that is not there or may be opened names none. Looked at as a user other than root.
TEST(GroupToJoinFor, NamesTheFilesGroupWhenTheUserIsKeptOut) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child looks at the files made here
  const BV::Test::TemporaryFolder folder;
  ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);  // nobody may look inside
  const group *own = getgrgid(getegid());
  ASSERT_NE(own, nullptr);
  const std::string groupName = own->gr_name;
  const std::vector<AccessCase> cases = {
      {"no file", std::nullopt, false},
      {"open to everyone", 0666, false},
      {"closed to everyone", 0000, true},
      {"only to be read", 0444, true},
  };
  for (const AccessCase &test : cases) {
    SCOPED_TRACE(test.what);
    const std::string path = folder / test.what;
    if (test.mode) {
      BV::Test::WriteTextFile(path, "");
      ASSERT_EQ(chmod(path.c_str(), *test.mode), 0);
    }
    const std::optional<std::string> expected = test.keptOut ? std::optional(groupName) : std::nullopt;
    EXPECT_EXIT(
        {
          LeaveRoot();
          std::_Exit(GroupToJoinFor(path) == expected ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace BV::Platform
