#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/midi/MidiDevices.h"

class RtMidiIn;

namespace BV::Platform {

class RtMidiErrors;

// Receives one whole message: a short message with its real length (1 to 3 bytes, no running
// status) or a whole SysEx message from F0 to F7, and the milliseconds since the device was
// opened. Runs on the MIDI system's own thread; it must return quickly, and what it throws is
// dropped there.
using MidiReceiveCallback = std::function<void(std::span<const uint8_t> message, uint32_t timeMs)>;

// One open input device: a connection from one port to the editor, receiving from the moment
// it is open until it is destroyed.
class MidiInputDevice {
 public:
  // Opens `device` as listed by ListMidiDevices(MidiDirection::Input); null when the device is
  // gone or its MIDI system fails.
  // Returns once the connection carries messages (on JACK a few server cycles after connecting).
  static std::unique_ptr<MidiInputDevice> Open(const MidiDeviceInfo &device,
                                               MidiReceiveCallback callback);
  // Closes the connection; once it returns the callback is not called any more.
  ~MidiInputDevice();
  MidiInputDevice(const MidiInputDevice &) = delete;
  MidiInputDevice &operator=(const MidiInputDevice &) = delete;

  const MidiDeviceInfo &Device() const { return mDevice; }
  // Whether the device is still there and still connected to this object. A device that went
  // away and came back is there but no longer connected (on JACK; on ALSA only its presence is
  // seen): it has to be opened again.
  bool IsAlive() const;

 private:
  MidiInputDevice(const MidiDeviceInfo &device, MidiReceiveCallback callback);
  bool Connect();
  static void OnMessage(double, std::vector<unsigned char> *message, void *self);

  const MidiDeviceInfo mDevice;
  const MidiReceiveCallback mCallback;
  const std::string mLocalPort;
  uint32_t mOpenedAt = 0;
  std::unique_ptr<RtMidiErrors> mErrors;
  std::unique_ptr<RtMidiIn> mMidi;  // last member: destroyed first, stopping the callbacks
};

}  // namespace BV::Platform
