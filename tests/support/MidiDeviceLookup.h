#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/midi/MidiDevices.h"
#include "support/MidiReceiver.h"

// What the MIDI tests of the platform ask of the device lists and send to the keyboard, on JACK
// and on ALSA alike.
namespace BV::Test {

using Bytes = std::vector<uint8_t>;

// The device names listed in `direction`, in the system's order.
inline std::vector<std::string> Names(Platform::MidiDirection direction) {
  std::vector<Platform::MidiDeviceInfo> devices;
  EXPECT_TRUE(Platform::ListMidiDevices(direction, devices));
  std::vector<std::string> names;
  for (const Platform::MidiDeviceInfo &device : devices)
    names.push_back(device.name);
  return names;
}

// The device listed under `name` in `direction`; none when it is not listed, looking again for up
// to `wait` (the PipeWire daemon tells the editor's client of a keyboard plugged just now a moment
// later).
inline std::optional<Platform::MidiDeviceInfo> Find(Platform::MidiDirection direction, const std::string &name,
                                                    std::chrono::milliseconds wait = std::chrono::milliseconds(0)) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    std::vector<Platform::MidiDeviceInfo> devices;
    Platform::ListMidiDevices(direction, devices);
    auto found = std::find_if(devices.begin(), devices.end(), [&](auto &d) { return d.name == name; });
    if (found != devices.end())
      return *found;
    if (std::chrono::steady_clock::now() >= deadline)
      return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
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

}  // namespace BV::Test
