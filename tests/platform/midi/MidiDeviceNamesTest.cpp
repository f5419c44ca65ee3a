/*
 * Pins down how MIDI ports get the names shown for them, how a port's owner is read out of ALSA
 * and JACK port names, and which client names count as the editor's own. The owner is the link
 * between the parts: the parsers yield a device name and a key, and NameMidiDevices takes a list
 * of such owners and numbers the ports that share a key. All input is literal text, so no MIDI
 * device is needed.
 */
#include "platform/midi/MidiDeviceNames.h"

#include <gtest/gtest.h>

namespace BV::Platform {
namespace {

// The last port is fourth in the list but third with key "20", so it becomes MIDIIN3: "Midi
// Through" in between does not advance the count. A device's first port bears the bare name, and
// the direction changes only the prefix of the others.
TEST(MidiDeviceNames, PortsAreNamedByTheirPlaceWithinTheirDevice) {
  // Ports of two devices, interleaved as a server may list them.
  const std::vector<MidiPortOwner> ports = {{"Ferros S Rev2", "20"},
                                            {"Ferros S Rev2", "20"},
                                            {"Midi Through", "14"},
                                            {"Ferros S Rev2", "20"}};
  EXPECT_EQ(NameMidiDevices(ports, MidiDirection::Input),
            (std::vector<std::string>{"Ferros S Rev2", "MIDIIN2 (Ferros S Rev2)", "Midi Through",
                                      "MIDIIN3 (Ferros S Rev2)"}));
  EXPECT_EQ(NameMidiDevices(ports, MidiDirection::Output),
            (std::vector<std::string>{"Ferros S Rev2", "MIDIOUT2 (Ferros S Rev2)", "Midi Through",
                                      "MIDIOUT3 (Ferros S Rev2)"}));
}

// The count goes by key, not by name: the third port is the first with key "24" and starts afresh,
// where counting by name would have made it MIDIIN3.
TEST(MidiDeviceNames, TwoEqualKeyboardsAreCountedApart) {
  // Two keyboards of one model are two ALSA clients of the same name: each has a first and a
  // second port, and telling the equal names apart is left to the caller.
  const std::vector<MidiPortOwner> ports = {{"Ferros S Rev2", "20"},
                                            {"Ferros S Rev2", "20"},
                                            {"Ferros S Rev2", "24"},
                                            {"Ferros S Rev2", "24"}};
  EXPECT_EQ(NameMidiDevices(ports, MidiDirection::Input),
            (std::vector<std::string>{"Ferros S Rev2", "MIDIIN2 (Ferros S Rev2)", "Ferros S Rev2",
                                      "MIDIIN2 (Ferros S Rev2)"}));
}

TEST(MidiDeviceNames, AlsaPortNamesGiveClientNameAndAddress) {
  struct Case {
    const char *alsaName;
    std::optional<MidiPortOwner> owner;
    // Stays -1 in the rows without an owner, where it is not compared.
    int port = -1;
  };
  // The client's name ends at the first colon and the numbers are read from the end, so
  // "Synth:Port: with colon 128:3" still gives Synth, 128 and 3.
  const Case cases[] = {
      {"Ferros S Rev2:Ferros S Rev2 MIDI 2 20:1", MidiPortOwner{"Ferros S Rev2", "20"}, 1},
      {"Midi Through:Midi Through Port-0 14:0", MidiPortOwner{"Midi Through", "14"}, 0},
      {"Synth:Port: with colon 128:3", MidiPortOwner{"Synth", "128"}, 3},
      {"Synth:Port 99999999999:3", std::nullopt},  // beyond any client number
      {"Synth:Port 128:256", std::nullopt},        // beyond the sequencer's port numbers
      {"Ferros S Rev2:Ferros S Rev2 MIDI 2", std::nullopt},  // no client and port numbers
      {"Ferros:Port x:1", std::nullopt},
      {"NoColon 20:1", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.alsaName);
    const auto owner = OwnerOfAlsaPort(c.alsaName);
    // Has to be an ASSERT: the lines below dereference the expected owner whenever a parsed one
    // exists.
    ASSERT_EQ(owner.has_value(), c.owner.has_value());
    if (owner) {
      EXPECT_EQ(owner->device, c.owner->device);
      EXPECT_EQ(owner->key, c.owner->key);
      const auto address = AlsaAddressOfPort(c.alsaName);
      ASSERT_TRUE(address);
      // The key is the client number as text, so the two parsers must agree on it.
      EXPECT_EQ(std::to_string(address->client), c.owner->key);
      EXPECT_EQ(address->port, c.port);
    }
  }
}

TEST(MidiDeviceNames, JackPortNamesGiveTheirClient) {
  const auto owner = OwnerOfJackPort("Ferros S Rev2:midi_out_2");
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->device, "Ferros S Rev2");
  EXPECT_EQ(owner->key, "Ferros S Rev2");
  // The name holds a second colon; the first one ends the client's name.
  EXPECT_EQ(OwnerOfJackPort("a2j:Midi Through [14] (capture): Port-0")->device, "a2j");
  EXPECT_FALSE(OwnerOfJackPort("midi_out_2"));
  EXPECT_FALSE(OwnerOfJackPort(":midi_out_2"));
}

// A dash must be followed by digits alone, and by at least one. "Ferros Editors" shows that
// sharing the beginning is not enough.
TEST(MidiDeviceNames, OnlyTheEditorsClientNamesAreItsOwn) {
  for (const char *own : {"Ferros Editor", "Ferros Editor-01", "Ferros Editor-123"})
    EXPECT_TRUE(IsOwnMidiClientName(own)) << own;
  for (const char *other :
       {"Ferros Editor-", "Ferros Editor-0a", "Ferros Editors", "Ferros S Rev2", ""})
    EXPECT_FALSE(IsOwnMidiClientName(other)) << other;
}

}  // namespace
}  // namespace BV::Platform
