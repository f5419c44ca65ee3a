/*
 * Checks how MIDI port names are numbered, matched and opened, how bytes are sent, and how the
 * queue of captured data stays within its bound. The device tests put a FakeMidiDeviceLayer under
 * LMidiComm: a test plugs devices into the layer, calls the comm object, then reads back from the
 * layer what was opened or sent. AddDevice returns a key, and that key is what tells two devices
 * of equal name apart in later checks. Many tests are tables of cases, with the requested name or
 * the step added to the failure text. The queue test differs: it blocks the delivery thread and
 * lets several threads compete for a full queue.
 */
#include "framework/midi/MidiComm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "FakeMidiDeviceLayer.h"
#include "framework/core/ArrayBufferM.h"
#include "framework/core/LBuffer.h"
#include "framework/midi/MidiCaptureNotificationData.h"
#include "framework/notification/NotificationClient.h"

namespace {

using BV::MidiDirection;
using BV::RCPtr;
using BV::WString;

// The tables are written in narrow strings and widened here just before the call under test.
std::vector<WString> Wide(const std::vector<std::string> &names) {
  std::vector<WString> wide;
  for (const auto &name : names)
    wide.emplace_back(name.c_str());
  return wide;
}

// Brings results back to std::string, so that whole lists can be compared with == and printed
// readably when they differ.
std::vector<std::string> Narrow(const std::vector<WString> &names) {
  std::vector<std::string> narrow;
  for (const auto &name : names)
    narrow.emplace_back(name.ToNarrowString().GetChars());
  return narrow;
}

// Equal names are gathered where the first of them stood, so the order of the list can change: A,
// B, A becomes A (1), A (2), B. A name that occurs once gets no number.
TEST(MidiPortNames, EqualNamesAreNumberedAtTheirFirstPlace) {
  struct Case {
    std::vector<std::string> listed;
    std::vector<std::string> unique;
  } cases[] = {
      {{}, {}},
      {{"A", "B"}, {"A", "B"}},
      {{"A", "B", "A"}, {"A (1)", "A (2)", "B"}},
      {{"B", "A", "A", "A"}, {"B", "A (1)", "A (2)", "A (3)"}},
      // Exact comparison: a difference in case is another name.
      {{"a", "A"}, {"a", "A"}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Narrow(BV::MakePortNamesUnique(Wide(c.listed))), c.unique) << c.listed.size();
}

// An exact match, ignoring case, is looked for first and counts as 1 even if other entries contain
// the text. Otherwise the entries that contain the requested text are counted, and the index is
// that of the first one. With no match the count is 0 and the index -1.
TEST(MidiPortNames, FindDeviceNamePrefersAnExactMatchAndCountsTheOthers) {
  const std::vector<std::string> names = {"MIDIIN2 (Ferros S Rev2) (1)", "MIDIIN2 (Ferros S Rev2) (2)",
                                          "Ferros M Rev2", "MIDIIN2 (Ferros M Rev2)", "Other"};
  struct Case {
    const char *requested;
    int32_t count;
    int32_t index;
  } cases[] = {
      {"MIDIIN2 (Ferros S Rev2)", 2, 0},      // ambiguous
      {"midiin2 (ferros s rev2) (2)", 1, 1},  // case does not matter
      {"Ferros M Rev2", 1, 2},                // the exact entry wins over the containing one
      {"(Ferros M", 1, 3},                    // one containing entry
      {"Ferros L Rev2", 0, -1},
  };
  for (const Case &c : cases) {
    // A caller has to look at the count before using the index: the ambiguous request gives index
    // 0 too, but with a count of 2.
    const BV::DeviceNameMatch match = BV::FindDeviceName(Wide(names), WString(c.requested));
    EXPECT_EQ(match.mCount, c.count) << c.requested;
    EXPECT_EQ(match.mIndex, c.index) << c.requested;
  }
}

// The number in the name counts from one and the parsed instance from zero, so "Port (12)" gives
// 11. A name without a suffix gives instance 0, the same as "(1)" would after a base name. A
// suffix that is no number is still cut off the base but gives -1, so it cannot pass for the first
// device.
TEST(MidiPortNames, InstanceSuffixIsSplitOff) {
  struct Case {
    const char *name;
    const char *base;
    int32_t instance;
  } cases[] = {
      {"MIDIIN2 (Ferros S Rev2) (2)", "MIDIIN2 (Ferros S Rev2)", 1},
      {"Port (12)", "Port", 11},
      {"Port (x)", "Port", -1},  // not a digit: selects nothing
      {"MIDIIN2 (Ferros S Rev2)", "MIDIIN2 (Ferros S Rev2)", 0},
      {"(1)", "(1)", 0},  // too short for a suffix
      {"", "", 0},
  };
  for (const Case &c : cases) {
    const BV::PortInstance parsed = BV::ParsePortInstanceSuffix(WString(c.name));
    EXPECT_EQ(std::string(parsed.mBaseName.ToNarrowString().GetChars()), c.base) << c.name;
    EXPECT_EQ(parsed.mInstance, c.instance) << c.name;
  }
}

class MidiCommFixture : public ::testing::Test {
protected:
  // Has to stay declared before mComm, whose initializer uses it; members are initialized in the
  // order of their declaration.
  std::shared_ptr<FakeMidiDeviceLayer> mLayer = std::make_shared<FakeMidiDeviceLayer>();
  RCPtr<BV::LMidiComm> mComm = BV::LMidiComm::Create(mLayer);
};

// The two model names are plugged in alternately, so the expected list also shows that equal names
// end up side by side: the third device moves up to second place.
TEST_F(MidiCommFixture, ListingNumbersIdenticalKeyboards) {
  mLayer->AddDevice(MidiDirection::Input, "Ferros S Rev2");
  mLayer->AddDevice(MidiDirection::Input, "MIDIIN2 (Ferros S Rev2)");
  mLayer->AddDevice(MidiDirection::Input, "Ferros S Rev2");
  mLayer->AddDevice(MidiDirection::Input, "MIDIIN2 (Ferros S Rev2)");
  std::vector<WString> names;
  EXPECT_EQ(mComm->ListInputNames(names), S_OK);
  EXPECT_EQ(Narrow(names), (std::vector<std::string>{"Ferros S Rev2 (1)", "Ferros S Rev2 (2)",
                                                     "MIDIIN2 (Ferros S Rev2) (1)", "MIDIIN2 (Ferros S Rev2) (2)"}));
  // A listing that breaks off reports E_FAIL but still hands over what it had read. Here that is
  // one name, which carries no number because its twin was not reached, and the four names of the
  // earlier call are gone from the vector.
  mLayer->SetListingFails(true);
  EXPECT_EQ(mComm->ListInputNames(names), E_FAIL);
  EXPECT_EQ(Narrow(names), (std::vector<std::string>{"Ferros S Rev2"}));
}

// A device may have text in front of the requested name, as in "2- MIDIIN2 (Ferros S Rev2)", but
// none behind it. Two matches without a number give E_INVALIDARG, which keeps an ambiguous name
// apart from one that is not there (E_FAIL). A number beyond the matches, such as (3) of two,
// fails as well, and so does an empty name, although every device name ends with the empty string.
TEST_F(MidiCommFixture, OpeningFindsTheDeviceTheNameSelects) {
  struct Case {
    std::vector<std::string> devices;
    const char *requested;
    BVRESULT result;
    int openedIndex;  // index into devices, -1 for none
  } cases[] = {
      {{}, "MIDIIN2 (Ferros S Rev2)", E_FAIL, -1},
      {{"MIDIIN2 (Ferros S Rev2)"}, "MIDIIN2 (Ferros S Rev2)", S_OK, 0},
      {{"MIDIIN2 (Ferros S Rev2)"}, "midiin2 (FERROS s rev2)", S_OK, 0},
      {{"2- MIDIIN2 (Ferros S Rev2)"}, "MIDIIN2 (Ferros S Rev2)", S_OK, 0},
      {{"MIDIIN2 (Ferros S Rev2) extra"}, "MIDIIN2 (Ferros S Rev2)", E_FAIL, -1},
      {{"MIDIIN2 (Ferros S Rev2)", "MIDIIN2 (Ferros S Rev2)"}, "MIDIIN2 (Ferros S Rev2)", E_INVALIDARG, -1},
      {{"MIDIIN2 (Ferros S Rev2)", "MIDIIN2 (Ferros S Rev2)"}, "MIDIIN2 (Ferros S Rev2) (2)", S_OK, 1},
      {{"MIDIIN2 (Ferros S Rev2)", "MIDIIN2 (Ferros S Rev2)"}, "MIDIIN2 (Ferros S Rev2) (3)", E_FAIL, -1},
      {{"MIDIIN2 (Ferros S Rev2)"}, "MIDIIN2 (Ferros S Rev2) (x)", E_FAIL, -1},
      {{"Ferros S Rev2", "MIDIIN2 (Ferros S Rev2)"}, "Ferros S Rev2", S_OK, 0},
      {{"MIDIIN2 (Ferros S Rev2)"}, "", E_FAIL, -1},
  };
  for (const Case &c : cases) {
    for (MidiDirection direction : {MidiDirection::Input, MidiDirection::Output}) {
      // A fresh layer and comm object for each case and direction, so that the open counts and the
      // list of sent messages start at zero.
      auto layer = std::make_shared<FakeMidiDeviceLayer>();
      std::vector<std::string> keys;
      for (const auto &device : c.devices)
        keys.push_back(layer->AddDevice(direction, device));
      auto comm = BV::LMidiComm::Create(layer);
      std::string opened;
      BVRESULT result;
      if (direction == MidiDirection::Input) {
        RCPtr<BV::LMidiCapturePort> port;
        result = comm->OpenInputPort(WString(c.requested), port);
        // The port is set exactly when the result is S_OK; a failed open leaves it null.
        EXPECT_EQ(static_cast<bool>(port), result == S_OK);
        if (port)
          layer->Feed(keys[static_cast<size_t>(c.openedIndex)], {0xF8});
        EXPECT_EQ(layer->OpenInputCount(), port ? 1 : 0) << c.requested;
      } else {
        RCPtr<BV::LMidiRenderPort> port;
        result = comm->OpenOutputPort(WString(c.requested), port);
        EXPECT_EQ(static_cast<bool>(port), result == S_OK);
        // The port is not asked which device it belongs to. A one-byte message is sent through it,
        // and the key the layer recorded with that message shows where it went.
        if (port && comm->Send(RCPtr<BV::LRefCountedObject>(port), std::vector<uint8_t>{0xF8}.data(), 1) == 1)
          opened = layer->Sent().at(0).first;
        // For the -1 cases there is no key to compare with, and indexing with -1 would run out of
        // the vector.
        if (c.openedIndex >= 0) {
          EXPECT_EQ(opened, keys[static_cast<size_t>(c.openedIndex)]) << c.requested;
        }
      }
      EXPECT_EQ(result, c.result) << c.requested << (direction == MidiDirection::Input ? " in" : " out");
    }
  }
}

// The comm object shares an open port but does not keep it open itself: the count drops to 0 as
// soon as both pointers are released. The second name differs only in case and has to lead to the
// same port.
TEST_F(MidiCommFixture, AHeldPortIsSharedAndClosesWithItsLastHolder) {
  mLayer->AddDevice(MidiDirection::Input, "MIDIIN2 (Ferros S Rev2)");
  RCPtr<BV::LMidiCapturePort> first, second;
  ASSERT_EQ(mComm->OpenInputPort(u"MIDIIN2 (Ferros S Rev2)", first), S_OK);
  ASSERT_EQ(mComm->OpenInputPort(u"midiin2 (ferros s rev2)", second), S_OK);
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_EQ(mLayer->OpenInputCount(), 1);
  // Assigning a null pointer gives up this holder's reference; the connection stays because second
  // still has one.
  first = RCPtr<BV::LMidiCapturePort>();
  EXPECT_EQ(mLayer->OpenInputCount(), 1);
  second = RCPtr<BV::LMidiCapturePort>();
  EXPECT_EQ(mLayer->OpenInputCount(), 0);
  // A new open gets a new port.
  ASSERT_EQ(mComm->OpenInputPort(u"MIDIIN2 (Ferros S Rev2)", first), S_OK);
  EXPECT_EQ(mLayer->OpenInputCount(), 1);
}

// Equal keyboards are listed numbered; each numbered name keeps one connection to its own device,
// however often it is opened, for inputs and outputs alike.
TEST_F(MidiCommFixture, EqualKeyboardsKeepOneConnectionEach) {
  const std::string first = mLayer->AddDevice(MidiDirection::Output, "MIDIOUT2 (Ferros S Rev2)");
  const std::string second = mLayer->AddDevice(MidiDirection::Output, "MIDIOUT2 (Ferros S Rev2)");
  mLayer->AddDevice(MidiDirection::Input, "MIDIIN2 (Ferros S Rev2)");
  mLayer->AddDevice(MidiDirection::Input, "MIDIIN2 (Ferros S Rev2)");
  // Both numbers appear twice, so entries 2 and 3 of the vectors are repeated opens of entries 0
  // and 1. The vectors hold every port, which keeps the connections open while the counts are
  // checked.
  const char16_t *const suffixes[] = {u" (1)", u" (2)", u" (1)", u" (2)"};
  std::vector<RCPtr<BV::LMidiRenderPort>> outputs;
  std::vector<RCPtr<BV::LMidiCapturePort>> inputs;
  for (const char16_t *suffix : suffixes) {
    RCPtr<BV::LMidiRenderPort> out;
    ASSERT_EQ(mComm->OpenOutputPort(WString(u"MIDIOUT2 (Ferros S Rev2)") + WString(suffix), out), S_OK);
    outputs.push_back(out);
    RCPtr<BV::LMidiCapturePort> in;
    ASSERT_EQ(mComm->OpenInputPort(WString(u"MIDIIN2 (Ferros S Rev2)") + WString(suffix), in), S_OK);
    inputs.push_back(in);
  }
  EXPECT_EQ(mLayer->OpenOutputCount(), 2);
  EXPECT_EQ(mLayer->OpenInputCount(), 2);
  EXPECT_EQ(outputs[2].Get(), outputs[0].Get());
  EXPECT_EQ(outputs[3].Get(), outputs[1].Get());
  // Without this, a lookup that ignored the number and returned one port for both names would pass
  // the pointer comparisons above.
  EXPECT_NE(outputs[0].Get(), outputs[1].Get());
  EXPECT_EQ(inputs[2].Get(), inputs[0].Get());
  EXPECT_EQ(inputs[3].Get(), inputs[1].Get());
  for (size_t i = 0; i < 2; ++i)
    ASSERT_EQ(mComm->Send(RCPtr<BV::LRefCountedObject>(outputs[i]), std::vector<uint8_t>{0xF8}.data(), 1), 1);
  const auto sent = mLayer->Sent();
  ASSERT_EQ(sent.size(), 2u);
  // Messages are recorded in the order they were sent, so the first one has to carry the key of
  // the device added first, which is the one " (1)" selects.
  EXPECT_EQ(sent[0].first, first);
  EXPECT_EQ(sent[1].first, second);
}

// The holder keeps its pointer while the device is away. The failed open in between marks the held
// port as dead, and the next successful open revives that same object instead of making another,
// so the old holder works again without doing anything.
TEST_F(MidiCommFixture, AHeldPortWhoseDeviceCameBackIsReopened) {
  std::string key = mLayer->AddDevice(MidiDirection::Input, "MIDIIN2 (Ferros S Rev2)");
  RCPtr<BV::LMidiCapturePort> held, again;
  ASSERT_EQ(mComm->OpenInputPort(u"MIDIIN2 (Ferros S Rev2)", held), S_OK);
  mLayer->RemoveDevice(MidiDirection::Input, key);
  EXPECT_EQ(mComm->OpenInputPort(u"MIDIIN2 (Ferros S Rev2)", again), E_FAIL);
  EXPECT_FALSE(held->IsAlive());
  key = mLayer->AddDevice(MidiDirection::Input, "MIDIIN2 (Ferros S Rev2)");
  ASSERT_EQ(mComm->OpenInputPort(u"MIDIIN2 (Ferros S Rev2)", again), S_OK);
  EXPECT_EQ(again.Get(), held.Get());
  EXPECT_TRUE(held->IsAlive());
}

// Keyboards of one model that the requested name cannot tell apart: the editor connects to none and
// says so, with their ports, once for each set of them it sees, however often it is asked, by an
// open or by a presence check (twice a second), and however they appeared, one after the other or
// together; a single one left connects without a word.
TEST(MidiComm, KeyboardsANameCannotTellApartAreToldOncePerChange) {
  // {dir} and {name} are filled in below for the direction being run. The "#1" and "#2" behind the
  // name belong to the port names that the fake layer gives its devices.
  const std::string neither = "MIDI: 2 {dir} devices match \"{name}\" (ports \"{name}#1\", \"{name}#2\"); the "
                              "editor connects to neither until only one is there\n";
  // Three devices need their own text, since the wording changes from "neither" to "none of them"
  // along with the number and the list of ports.
  const std::string none = "MIDI: 3 {dir} devices match \"{name}\" (ports \"{name}#1\", \"{name}#2\", \"{name}#3\"); "
                           "the editor connects to none of them until only one is there\n";
  // A step describes a change and what follows from it. An empty told means that nothing at all
  // may be written to stderr.
  struct Step {
    const char *what;
    std::string plug;  // the keyboards plugged in (again, at their ports) before the asks
    char unplug;       // the keyboard unplugged before them, if any
    BVRESULT result;   // of an open; a presence check finds the name listed where it is S_OK
    std::string told;
  };
  // The steps build on each other and must keep their order: each starts with the keyboards the
  // one before left plugged in. The message for a and b is expected again after c has gone, and
  // again after b has been away, because the set of matching devices changed in between.
  const std::vector<Step> steps = {
      {"one keyboard", "a", 0, S_OK, ""},
      {"a second one", "b", 0, E_INVALIDARG, neither},
      {"nothing changed", "", 0, E_INVALIDARG, ""},
      {"a third one", "c", 0, E_INVALIDARG, none},
      {"the third gone", "", 'c', E_INVALIDARG, neither},
      {"the second gone", "", 'b', S_OK, ""},
      {"the second back at its port", "b", 0, E_INVALIDARG, neither},
      {"the second gone again", "", 'b', S_OK, ""},
      {"the first gone too", "", 'a', E_FAIL, ""},
      {"both back together", "ab", 0, E_INVALIDARG, neither},
  };
  // Opens and presence checks run through the same steps, each with its own layer and comm object,
  // so that a message already told in one run cannot silence the next.
  for (const bool byPresence : {false, true}) {
    for (MidiDirection direction : {MidiDirection::Input, MidiDirection::Output}) {
      const bool input = direction == MidiDirection::Input;
      const std::string name = input ? "MIDIIN2 (Ferros S Rev2)" : "MIDIOUT2 (Ferros S Rev2)";
      auto layer = std::make_shared<FakeMidiDeviceLayer>();
      auto comm = BV::LMidiComm::Create(layer);
      std::map<char, std::string> keys;
      for (const Step &step : steps) {
        SCOPED_TRACE(std::string(step.what) + (input ? " (input" : " (output") +
                     (byPresence ? ", presence checks)" : ", opens)"));
        for (const char keyboard : step.plug) {
          // A keyboard seen before goes back to its old key and port, so the expected text still
          // names #1 and #2. AddDevice is for its first appearance only.
          if (keys.contains(keyboard))
            layer->PlugBack(direction, name, keys[keyboard]);
          else
            keys[keyboard] = layer->AddDevice(direction, name);
        }
        if (step.unplug)
          layer->RemoveDevice(direction, keys[step.unplug]);
        // Capturing starts after the plugging, so the text compared below comes from the three
        // asks alone.
        testing::internal::CaptureStderr();
        // Asking three times shows that the message comes once per change and not once per ask.
        for (int ask = 0; ask < 3; ++ask) {
          const WString requested(name.c_str());
          if (byPresence) {
            EXPECT_EQ(comm->IsPortListed(direction, requested), step.result == S_OK);
            continue;
          }
          // Declared inside the loop so that an opened port is released before the next ask and
          // the next step; a port held over would turn later opens into shared ones.
          RCPtr<BV::LMidiCapturePort> in;
          RCPtr<BV::LMidiRenderPort> out;
          EXPECT_EQ(input ? comm->OpenInputPort(requested, in) : comm->OpenOutputPort(requested, out), step.result);
        }
        // Works on a copy, because the steps are used again for the other direction. The search
        // goes on behind the inserted text, so a replacement is never searched itself. For inputs
        // the line begins "MIDI: 2 input devices match", and the name is filled in three times.
        std::string told = step.told;
        for (const auto &[mark, text] : {std::pair<std::string, std::string>{"{dir}", input ? "input" : "output"},
                                         std::pair<std::string, std::string>{"{name}", name}})
          for (size_t at = told.find(mark); at != std::string::npos; at = told.find(mark, at + text.size()))
            told.replace(at, mark.size(), text);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), told);
      }
    }
  }
}

// The result is the number of bytes of the message, not of the buffer: four bytes that begin with
// a complete note give 3, and the fourth is not sent. An incomplete or empty message gives
// E_INVALIDARG, and nothing reaches the device.
TEST_F(MidiCommFixture, SendReturnsTheByteCountOrAFailure) {
  const std::string key = mLayer->AddDevice(MidiDirection::Output, "MIDIOUT2 (Ferros S Rev2)");
  mLayer->AddDevice(MidiDirection::Input, "MIDIIN2 (Ferros S Rev2)");
  RCPtr<BV::LMidiRenderPort> out;
  RCPtr<BV::LMidiCapturePort> in;
  ASSERT_EQ(mComm->OpenOutputPort(u"MIDIOUT2 (Ferros S Rev2)", out), S_OK);
  ASSERT_EQ(mComm->OpenInputPort(u"MIDIIN2 (Ferros S Rev2)", in), S_OK);
  const RCPtr<BV::LRefCountedObject> port(out);

  struct Case {
    std::vector<uint8_t> bytes;
    int32_t result;
    std::vector<uint8_t> sent;
  } cases[] = {
      {{0x90, 0x3C, 0x64}, 3, {0x90, 0x3C, 0x64}},
      {{0xC5, 0x10}, 2, {0xC5, 0x10}},
      {{0xF2, 0x01, 0x02}, 3, {0xF2, 0x01, 0x02}},
      {{0xF1, 0x11}, 2, {0xF1, 0x11}},
      {{0xF8}, 1, {0xF8}},
      {{0x90, 0x3C, 0x64, 0x00}, 3, {0x90, 0x3C, 0x64}},  // only the message's own bytes
      {{0xF0, 0x00, 0x7F, 0x7F, 0x01, 0xF7}, 6, {0xF0, 0x00, 0x7F, 0x7F, 0x01, 0xF7}},
      {{0x90, 0x3C}, E_INVALIDARG, {}},  // a note without its velocity
      {{}, E_INVALIDARG, {}},
  };
  for (const Case &c : cases) {
    // The layer keeps adding to one list over all cases, so a case is judged by how much the list
    // grew.
    const size_t before = mLayer->Sent().size();
    EXPECT_EQ(mComm->Send(port, c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), c.result);
    const auto sent = mLayer->Sent();
    if (c.sent.empty()) {
      EXPECT_EQ(sent.size(), before);
    } else {
      ASSERT_EQ(sent.size(), before + 1);
      EXPECT_EQ(sent.back().second, c.sent);
      EXPECT_EQ(sent.back().first, key);
    }
  }

  // Through a buffer and an array.
  const RCPtr<BV::LIBuffer> buffer = BV::LBufferT<1, 0, 1>::Create(3);
  std::memcpy(buffer->GetData(), "\x90\x3C\x64", 3);
  EXPECT_EQ(mComm->Send(port, buffer), 3);
  BV::ArrayBufferM<signed char, 4> array;
  // 0xC5 does not fit a signed char as a positive value. The cast keeps the bit pattern (-59), and
  // Send has to read it as the byte 0xC5 again.
  array.AddItem(static_cast<signed char>(0xC5));
  array.AddItem(0x10);
  EXPECT_EQ(mComm->Send(port, array), 2);

  // An input port and a null pointer both convert to the argument type, so the compiler accepts
  // them; Send has to reject them when it runs.
  EXPECT_EQ(mComm->Send(RCPtr<BV::LRefCountedObject>(in), std::vector<uint8_t>{0xF8}.data(), 1), E_INVALIDARG);
  EXPECT_EQ(mComm->Send(RCPtr<BV::LRefCountedObject>(), std::vector<uint8_t>{0xF8}.data(), 1), E_INVALIDARG);
  // A write that is not known to have arrived is no success, and one not made is a failure; the
  // doubt's treatment goes down to the device as asked.
  mLayer->SetSendOutcome(BV::MidiSendOutcome::kUnproven);
  EXPECT_EQ(mComm->Send(port, array, BV::MidiResend::kOnDoubt), BV::kMidiSendUnproven);
  // Called without the third argument, so the check of the last resend value below also fixes the
  // default as kNever.
  EXPECT_EQ(mComm->Send(port, std::vector<uint8_t>{0xF8}.data(), 1), BV::kMidiSendUnproven);
  const auto resends = mLayer->Resends();
  ASSERT_GE(resends.size(), 2u);
  EXPECT_EQ(resends[resends.size() - 2], BV::MidiResend::kOnDoubt);
  EXPECT_EQ(resends.back(), BV::MidiResend::kNever);
  mLayer->SetSendOutcome(BV::MidiSendOutcome::kNotWritten);
  // A SysEx message and a one-byte message are both tried, since a failed write has to be reported
  // for either kind.
  EXPECT_EQ(mComm->Send(port, std::vector<uint8_t>{0xF0, 0x01, 0xF7}.data(), 3), E_FAIL);
  EXPECT_EQ(mComm->Send(port, std::vector<uint8_t>{0xF8}.data(), 1), E_FAIL);
}

// Holds up the delivery thread at the first message it is handed, until let go.
class HeldUpSubscriber : public BV::LNotificationClient {
public:
  // The future is shared, so waiting on it can be repeated: after the release, later messages pass
  // through without stopping.
  BVRESULT OnNotification(const RCPtr<BV::LNotificationDistributor> &, const RCPtr<BV::LNotification> &) override {
    mReleased.wait();
    return S_OK;
  }
  // May be called once per object; setting the promise a second time throws.
  void LetGo() { mRelease.set_value(); }

private:
  // Must be declared before mReleased, which takes its future from it during construction.
  std::promise<void> mRelease;
  std::shared_future<void> mReleased = mRelease.get_future().share();
};

// Threads offer messages to a full queue while the delivery is held up: each of them reads the
// counter between its offers, and none ever sees the waiting messages take more than the bound,
// though every offer is refused.
TEST_F(MidiCommFixture, AFullQueueNeverShowsMoreThanItsBound) {
  RCPtr<HeldUpSubscriber> held(new HeldUpSubscriber);
  held->Subscribe(RCPtr<BV::LNotificationDistributor>(mComm), BV::kMidiDataCaptured);
  const auto note = BV::LMidiCaptureNotificationData::Create(u"MIDIIN2 (Ferros S Rev2)", nullptr);
  note->Append(std::vector<uint8_t>{0x90, 0x3C, 0x64});
  // Fills the queue until the first refusal. This ends because the held-up delivery takes nothing
  // out, and as the threads offer the same message again, it can find no room either.
  while (mComm->QueueCapturedData(note)) {
  }
  constexpr size_t kThreads = 4;
  constexpr int kOffers = 100000;
  // Each thread writes only its own entry, so no lock is needed, and the result is read after the
  // threads are joined. The index is captured by value because the loop variable goes on changing.
  std::vector<size_t> most(kThreads);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kOffers; ++i) {
        EXPECT_FALSE(mComm->QueueCapturedData(note));
        most[t] = std::max(most[t], mComm->GetQueuedBytes());
      }
    });
  for (auto &thread : threads)
    thread.join();
  // Has to come after the joins: once delivery runs again the queue empties, and offers that must
  // be refused would be accepted. Without it the delivery thread would stay in its wait.
  held->LetGo();
  held->UnsubscribeAll();
  EXPECT_LE(*std::max_element(most.begin(), most.end()), BV::LMidiComm::kMaxQueuedBytes);
}

// Having no devices is no error for a listing, which succeeds with an empty list. Only the open
// fails, and it leaves the port null.
TEST(MidiComm, WithoutMidiDevicesNothingOpens) {
  auto comm = BV::LMidiComm::Create(std::make_shared<FakeMidiDeviceLayer>());
  std::vector<WString> names;
  EXPECT_EQ(comm->ListOutputNames(names), S_OK);
  EXPECT_TRUE(names.empty());
  RCPtr<BV::LMidiRenderPort> out;
  EXPECT_EQ(comm->OpenOutputPort(u"MIDIOUT2 (Ferros S Rev2)", out), E_FAIL);
  EXPECT_FALSE(out);
}

}  // namespace
