#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/midi/MidiDevices.h"

namespace BV::Platform {

class MidiInputReader;

// Receives the bytes of one event as the MIDI system delivered it, and the milliseconds since the
// device was opened. The bytes are cut wherever the system cut them: a whole short message, a
// whole SysEx message, a piece of one. Turning them into messages is the receiver's work. Runs on
// the MIDI system's own thread; it must return quickly, and what it throws is dropped there.
using MidiReceiveCallback = std::function<void(std::span<const uint8_t> bytes, uint32_t timeMs)>;

// One open input device: a connection from one port to the editor, receiving from the moment
// it is open until it is destroyed. It reads the MIDI system directly, holding back nothing, so
// whatever a device sends, the memory it takes here stays bounded. The connection is opened and
// closed on the MIDI layer's thread (MidiThread.h).
class MidiInputDevice {
 public:
  // Opens `device` as listed by ListMidiDevices(MidiDirection::Input); null when the device is
  // gone, its MIDI system fails or does not answer within kMidiOpenLimit.
  // On ALSA returns once the connection carries messages. On JACK it carries them a few server
  // cycles after it returns: a message sent through an output device waits for that, so the
  // answer to it is not lost, but what the device sends unasked in those cycles is.
  static std::unique_ptr<MidiInputDevice> Open(const MidiDeviceInfo &device,
                                               MidiReceiveCallback callback);
  // Stops the callbacks: once it returns the callback is not called any more. The connection
  // is closed on the MIDI layer's thread, without waiting for it.
  ~MidiInputDevice();
  MidiInputDevice(const MidiInputDevice &) = delete;
  MidiInputDevice &operator=(const MidiInputDevice &) = delete;

  const MidiDeviceInfo &Device() const { return mDevice; }
  // Whether the device is still there and still connected to this object. A device that went
  // away and came back is there but no longer connected: it has to be opened again. On ALSA an
  // input whose reading the sequencer failed is not alive either.
  bool IsAlive() const;

 private:
  class Delivery;

  MidiInputDevice(const MidiDeviceInfo &device, std::string localPort, std::shared_ptr<Delivery> delivery,
                  std::unique_ptr<MidiInputReader> reader);

  const MidiDeviceInfo mDevice;
  const std::string mLocalPort;
  const std::shared_ptr<Delivery> mDelivery;
  std::unique_ptr<MidiInputReader> mReader;
};

}  // namespace BV::Platform
