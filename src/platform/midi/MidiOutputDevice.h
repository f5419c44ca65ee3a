#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "platform/midi/MidiDevices.h"

namespace BV::Platform {

// How long a send waits at most for a long message to be done.
inline constexpr std::chrono::milliseconds kMidiSendLimit{10000};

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
  // True only once the device can have the message: on ALSA the sequencer has delivered it to the
  // device's port (its client's queue, or its driver) while this connection stood, at once; on
  // JACK a cycle of the server has written it to the device's port (normally one period's wait),
  // at most SendLimit(). Messages from several threads do not mix: one waits for
  // the other. On JACK a message first waits until every connection made so far (inputs too)
  // carries messages, at most kJackSettleLimit.
  // False for an empty message, one larger than the MIDI system takes, or when the MIDI system
  // refuses it or does not take it within the limit, or the connection is gone (IsAlive); the
  // device then never gets it. On ALSA also for anything that is not one whole message.
  bool Send(std::span<const uint8_t> message);

  // How long a send on JACK waits for a cycle of the server to take the message: kMidiSendLimit
  // unless a test has set another for the whole process.
  static std::chrono::milliseconds SendLimit();
  static void SetSendLimit(std::chrono::milliseconds limit);

 private:
  struct Connection;

  MidiOutputDevice(const MidiDeviceInfo &device, std::string localPort, std::unique_ptr<Connection> connection);

  const MidiDeviceInfo mDevice;
  const std::string mLocalPort;
  std::mutex mSendMutex;
  std::unique_ptr<Connection> mConnection;
};

}  // namespace BV::Platform
