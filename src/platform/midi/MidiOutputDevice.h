#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "platform/midi/MidiDevices.h"

namespace BV::Platform {

// One open output device: a connection from the editor to one port, opened and closed on the MIDI
// layer's thread (MidiThread.h).
class MidiOutputDevice {
 public:
  // Opens `device` as listed by ListMidiDevices(MidiDirection::Output); null when the device is
  // gone, its MIDI system fails or does not answer within kMidiOpenLimit.
  // Returns once the connection is made; on JACK it carries messages a few server cycles later,
  // and Send waits for them.
  static std::unique_ptr<MidiOutputDevice> Open(const MidiDeviceInfo &device);
  // The connection is closed on the MIDI layer's thread, without waiting for it.
  ~MidiOutputDevice();
  MidiOutputDevice(const MidiOutputDevice &) = delete;
  MidiOutputDevice &operator=(const MidiOutputDevice &) = delete;

  const MidiDeviceInfo &Device() const { return mDevice; }
  // See MidiInputDevice::IsAlive.
  bool IsAlive() const;

  // Sends one message as it stands: a short message (1 to 3 bytes) or a whole SysEx message.
  // The bytes are handed to the MIDI system before it returns, without waiting for it (on JACK
  // they wait in a buffer for the next cycle), and messages from several threads do not mix.
  // On JACK a message first waits until every connection made so far (inputs too) carries
  // messages, at most kJackSettleLimit.
  // False for an empty message or when the MIDI system refuses it.
  bool Send(std::span<const uint8_t> message);

 private:
  struct Connection;

  MidiOutputDevice(const MidiDeviceInfo &device, std::string localPort, std::unique_ptr<Connection> connection);

  const MidiDeviceInfo mDevice;
  const std::string mLocalPort;
  std::mutex mSendMutex;
  std::unique_ptr<Connection> mConnection;
};

}  // namespace BV::Platform
