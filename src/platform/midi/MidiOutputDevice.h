#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "platform/midi/MidiDevices.h"

class RtMidiOut;

namespace BV::Platform {

class RtMidiErrors;

// One open output device: a connection from the editor to one port.
class MidiOutputDevice {
 public:
  // Opens `device` as listed by ListMidiDevices(MidiDirection::Output); null when the device is
  // gone or its MIDI system fails.
  // Returns once the connection carries messages (on JACK a few server cycles after connecting).
  static std::unique_ptr<MidiOutputDevice> Open(const MidiDeviceInfo &device);
  ~MidiOutputDevice();
  MidiOutputDevice(const MidiOutputDevice &) = delete;
  MidiOutputDevice &operator=(const MidiOutputDevice &) = delete;

  const MidiDeviceInfo &Device() const { return mDevice; }
  // See MidiInputDevice::IsAlive.
  bool IsAlive() const;

  // Sends one message as it stands: a short message (1 to 3 bytes) or a whole SysEx message.
  // The bytes are handed to the MIDI system before it returns, and messages from several
  // threads do not mix. False for an empty message or when the MIDI system refuses it.
  bool Send(std::span<const uint8_t> message);

 private:
  explicit MidiOutputDevice(const MidiDeviceInfo &device);
  bool Connect();

  const MidiDeviceInfo mDevice;
  const std::string mLocalPort;
  std::mutex mSendMutex;
  std::unique_ptr<RtMidiErrors> mErrors;
  std::unique_ptr<RtMidiOut> mMidi;
};

}  // namespace BV::Platform
