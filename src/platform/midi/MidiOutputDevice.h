#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "platform/midi/MidiDevices.h"
#include "platform/midi/MidiSendOutcome.h"
#include "platform/thread/Clock.h"

namespace BV::Platform {

// How long a send waits at most for a long message to be done.
inline constexpr std::chrono::milliseconds kMidiSendLimit{10000 * kTimeScale};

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

  // Sends one message as it stands: a short message (1 to 3 bytes) or a whole SysEx message, and
  // tells what became of it (MidiSendOutcome). On ALSA the sequencer delivers it to the device's
  // port (its client's queue, or its driver) while this connection stands, at once: written is
  // proven there. On JACK a cycle of the server writes it to the device's port (normally one
  // period's wait), and whether the device read it may stay unproven (a late client, a skipped
  // cycle): with MidiResend::kOnDoubt it is then written again into a later cycle, at most
  // kMostWrites writes in all, until one is proven, all within SendLimit(). Messages from several
  // threads do not mix: one waits for the other. On JACK a message first waits until every
  // connection made so far (inputs too) carries messages, within the limit.
  // Not written: an empty message, one larger than the MIDI system takes, the MIDI system refusing
  // it or not taking it within the limit, or the connection gone (IsAlive). On ALSA also anything
  // that is not one whole message.
  MidiSendOutcome Send(std::span<const uint8_t> message, MidiResend resend);

  // How many times a send writes one message at most.
  static constexpr int kMostWrites = 3;
  // The writes of one send: `write` makes one write in the time left, until one is proven, the
  // first is made with MidiResend::kNever, one could not be made, kMostWrites were made or
  // `deadline` passed. kProven when one write was; kUnproven when some were made, none proven.
  static MidiSendOutcome WriteUntilProven(const std::function<MidiSendOutcome(std::chrono::milliseconds)> &write,
                                          MidiResend resend, std::chrono::steady_clock::time_point deadline);

  // How long a send on JACK may take, all its writes together: kMidiSendLimit unless a test has
  // set another for the whole process.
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
