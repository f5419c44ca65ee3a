#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/midi/MidiDevices.h"
#include "platform/midi/MidiOutputDevice.h"
#include "platform/thread/Clock.h"
#include "support/MidiReceiver.h"
#include "support/SimulatedKeyboard.h"

// What the MIDI tests of the platform ask of the device lists and send to the keyboard, on JACK
// and on ALSA alike.
namespace BV::Test {

using Bytes = std::vector<uint8_t>;

// Whether `output` got `message` to the device for sure, written again on doubt as the editor's
// Send of a dump is: what a test that needs the message at the keyboard asks. A message written
// again may reach the keyboard twice.
inline bool SendsForSure(Platform::MidiOutputDevice &output, std::span<const uint8_t> message) {
  return output.Send(message, Platform::MidiResend::kOnDoubt) == Platform::MidiSendOutcome::kProven;
}

// Whether `output` wrote `request` towards the device, proven or not: a request is written once,
// as the editor's Get writes it, and its answer proves that it arrived (one written again would
// be answered twice).
inline bool Asks(Platform::MidiOutputDevice &output, std::span<const uint8_t> request) {
  return output.Send(request, Platform::MidiResend::kNever) != Platform::MidiSendOutcome::kNotWritten;
}

// What `keyboard` received, in order, a message that came twice in a row once: one send's writes
// are never split by another's, so a message written again on doubt arrives right after itself.
inline std::vector<Bytes> ReceivedOnce(const SimulatedKeyboard &keyboard) {
  std::vector<Bytes> received;
  for (const SimulatedKeyboard::Message &message : keyboard.Received())
    if (received.empty() || received.back() != message.bytes)
      received.push_back(message.bytes);
  return received;
}

// The device names listed in `direction`, in the system's order.
inline std::vector<std::string> Names(Platform::MidiDirection direction) {
  std::vector<Platform::MidiDeviceInfo> devices;
  EXPECT_TRUE(Platform::ListMidiDevices(direction, devices));
  std::vector<std::string> names;
  for (const Platform::MidiDeviceInfo &device : devices)
    names.push_back(device.name);
  return names;
}

// What `attempt` gives, tried again every 10 ms for up to `wait` while it gives nothing (false, an
// empty optional, a null pointer). `wait` is what a plain build needs: the sanitizer builds
// stretch it by Platform::kTimeScale.
template <class Attempt>
auto TryFor(std::chrono::milliseconds wait, const Attempt &attempt) {
  const auto deadline = std::chrono::steady_clock::now() + wait * Platform::kTimeScale;
  for (;;) {
    auto result = attempt();
    if (result || std::chrono::steady_clock::now() >= deadline)
      return result;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// The note that shows a connection to carry (WaitUntilConnectionsCarry).
inline const Bytes kCarriedNote = {0x90, 0x3C, 0x40};

// Calls `sendNote` until `keyboard` has received what it sent, ten times at most, then forgets
// what came; whether it came.
inline bool KeyboardGetsANote(SimulatedKeyboard &keyboard, const std::function<void()> &sendNote) {
  bool came = false;
  for (int attempt = 0; attempt < 10 && !came; ++attempt) {
    // Every write of a send has been read once the send returns: none comes after the clear.
    sendNote();
    came = keyboard.WaitForReceived(1, std::chrono::milliseconds(100));
  }
  keyboard.ClearReceived();
  return came;
}

// Sends kCarriedNote from `keyboard`'s second port until `arrived` tells that it came, ten times at
// most; whether it came.
inline bool NoteComesBack(SimulatedKeyboard &keyboard, const std::function<bool()> &arrived) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    keyboard.Send(2, kCarriedNote);
    if (TryFor(std::chrono::milliseconds(300), arrived))
      return true;
  }
  return false;
}

// Hands kCarriedNote to `keyboard` through `output`, and one from the keyboard's second port to
// `receiver` when given, until each has arrived, then forgets what came. Under ThreadSanitizer the
// first copy PipeWire's libjack makes into a buffer its daemon mapped holds the copying real-time
// thread while the checker builds its report (then suppressed, tests/tsan.supp), and PipeWire
// loses the event of that cycle, even one whose write looked proven. A test that counts on every
// message over connections just made calls this first, so that they are known to carry.
inline void WaitUntilConnectionsCarry(Platform::MidiOutputDevice &output, SimulatedKeyboard &keyboard,
                                      MidiReceiver *receiver = nullptr) {
  EXPECT_TRUE(KeyboardGetsANote(keyboard, [&] { SendsForSure(output, kCarriedNote); }))
      << "no note reached the keyboard over the connection just made";
  if (!receiver)
    return;
  EXPECT_TRUE(NoteComesBack(keyboard, [&] { return !receiver->Messages().empty(); }))
      << "no note came back over the connection just made";
  receiver->Clear();
}

// The device listed under `name` in `direction`; none when it is not listed, looking again for up
// to `wait` (the PipeWire daemon tells the editor's client of a keyboard plugged just now a moment
// later).
inline std::optional<Platform::MidiDeviceInfo> Find(Platform::MidiDirection direction, const std::string &name,
                                                    std::chrono::milliseconds wait = std::chrono::milliseconds(0)) {
  return TryFor(wait, [&]() -> std::optional<Platform::MidiDeviceInfo> {
    std::vector<Platform::MidiDeviceInfo> devices;
    Platform::ListMidiDevices(direction, devices);
    auto found = std::find_if(devices.begin(), devices.end(), [&](auto &d) { return d.name == name; });
    if (found == devices.end())
      return std::nullopt;
    return *found;
  });
}

// The device listed under `name` in `direction`, opened through `open`; tried again for up to `wait`
// while it is not listed or does not open. Once the editor's JACK client is open, PipeWire's daemon
// tells it of a keyboard unplugged and plugged again only a moment later: until then the list may
// lack the keyboard's ports, or still show the old ones, which take no connection any more.
template <class Open>
auto OpenListed(Platform::MidiDirection direction, const std::string &name, std::chrono::milliseconds wait,
                const Open &open) {
  return TryFor(wait, [&]() -> decltype(open(std::declval<const Platform::MidiDeviceInfo &>())) {
    const auto device = Find(direction, name);
    return device ? open(*device) : nullptr;
  });
}

inline const Bytes kIdentityRequest = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};

inline Bytes PresetRequest(uint8_t model) {
  const uint8_t maker[] = {FERROS_SYSEX_MAKER_ID};
  return {0xF0, maker[0], maker[1], maker[2], model, 0x02, 0x00, 0x01, 0xF7};
}

// Sends, event by event through `send`, a SysEx message longer than the capture's cap that never
// ends, then `reply`. The receiver must get every byte as it comes: the MIDI layer neither holds
// bytes back waiting for F7 nor joins them to what follows, so what it keeps stays bounded.
inline void ExpectBytesAsTheyCome(MidiReceiver &receiver, const std::function<void(const Bytes &)> &send,
                                  const Bytes &reply) {
  Bytes expected;
  const auto sendEvent = [&](const Bytes &event) {
    send(event);
    expected.insert(expected.end(), event.begin(), event.end());
  };
  sendEvent({0xF0, 0x11});
  for (int event = 0; event < 300; ++event)
    sendEvent(Bytes(256, 0x22));
  EXPECT_EQ(receiver.WaitForBytes(expected.size()), expected);
  sendEvent(reply);
  EXPECT_EQ(receiver.WaitForBytes(expected.size()), expected);
}

// The S, M and L keyboards plugged are listed as devices, each followed by its second port
// ("MIDIIN2 (<name>)", "MIDIOUT2 (<name>)") in both directions, and none of the editor's own ports
// is listed, although the editor has a connection open in each direction.
inline void ExpectKeyboardsListedWithoutTheEditorsOwn() {
  const auto inputs = Names(Platform::MidiDirection::Input);
  const auto outputs = Names(Platform::MidiDirection::Output);
  for (const char *device : {"Ferros S Rev2", "Ferros M Rev2", "Ferros L Rev2"}) {
    const std::string name(device);
    auto first = std::find(inputs.begin(), inputs.end(), name);
    ASSERT_NE(first, inputs.end()) << name;
    ASSERT_NE(first + 1, inputs.end());
    EXPECT_EQ(first[1], "MIDIIN2 (" + name + ")");
    first = std::find(outputs.begin(), outputs.end(), name);
    ASSERT_NE(first, outputs.end()) << name;
    ASSERT_NE(first + 1, outputs.end());
    EXPECT_EQ(first[1], "MIDIOUT2 (" + name + ")");
  }
  for (const auto *names : {&inputs, &outputs}) {
    for (const auto &name : *names)
      EXPECT_EQ(name.find("Ferros Editor"), std::string::npos) << name;
  }
}

// A preset request goes out whole through `output` to the keyboard's second port and its reply
// comes back whole to `receiver`; a reply that arrives in pieces reaches the receiver whole, in
// order.
inline void ExpectSysExWholeBothWays(Platform::MidiOutputDevice &output, SimulatedKeyboard &keyboard,
                                     MidiReceiver &receiver) {
  constexpr auto kWait = std::chrono::seconds(3);  // only reached when a message is lost
  const Bytes request = PresetRequest(keyboard.ModelByte());
  ASSERT_TRUE(Asks(output, request));
  ASSERT_TRUE(keyboard.WaitForReceived(1, kWait));
  EXPECT_EQ(keyboard.Received()[0].port, 2);
  EXPECT_EQ(keyboard.Received()[0].bytes, request);
  ASSERT_TRUE(receiver.WaitFor(1));
  EXPECT_EQ(receiver.Messages()[0], keyboard.PresetReply());

  keyboard.SetReplyFragments(5);
  ASSERT_TRUE(Asks(output, request));
  const Bytes reply = keyboard.PresetReply();
  Bytes twice = reply;
  twice.insert(twice.end(), reply.begin(), reply.end());
  EXPECT_EQ(receiver.WaitForBytes(twice.size()), twice);
}

// Two threads send four long SysEx messages of `length` bytes each through `output` at once: each
// arrives whole at `keyboard`, never mixed with the other thread's.
inline void ExpectLongMessagesFromTwoThreadsArriveWhole(Platform::MidiOutputDevice &output, SimulatedKeyboard &keyboard,
                                                       size_t length) {
  constexpr auto kWait = std::chrono::seconds(3);  // only reached when a message is lost
  constexpr int kMessages = 4;
  const auto message = [length](uint8_t thread, int index) {
    Bytes bytes(length, static_cast<uint8_t>(thread * 16 + index));
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    return bytes;
  };
  std::vector<Bytes> sent;
  for (uint8_t thread = 1; thread <= 2; ++thread)
    for (int index = 0; index < kMessages; ++index)
      sent.push_back(message(thread, index));
  std::atomic<int> failures{0};
  const auto sender = [&](uint8_t thread) {
    for (int index = 0; index < kMessages; ++index)
      if (!SendsForSure(output, message(thread, index)))
        ++failures;
  };
  std::thread first(sender, 1), second(sender, 2);
  first.join();
  second.join();
  EXPECT_EQ(failures, 0);
  ASSERT_TRUE(keyboard.WaitForReceived(sent.size(), kWait));
  std::vector<Bytes> arrived = ReceivedOnce(keyboard);
  std::sort(arrived.begin(), arrived.end());
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(arrived, sent);
}

}  // namespace BV::Test
