#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/midi/MidiDevices.h"
#include "platform/midi/MidiInputDevice.h"
#include "platform/midi/MidiSendOutcome.h"

namespace BV {

using Platform::MidiDeviceInfo;
using Platform::MidiDirection;
using Platform::MidiReceiveCallback;
using Platform::MidiResend;
using Platform::MidiSendOutcome;

// One open input device; receiving stops when it is destroyed.
class MidiInputConnection {
public:
  virtual ~MidiInputConnection() = default;
  // Whether the device is still there and still connected to this object.
  virtual bool IsAlive() const = 0;
};

// One open output device.
class MidiOutputConnection {
public:
  virtual ~MidiOutputConnection() = default;
  virtual bool IsAlive() const = 0;
  // Sends one whole message (short or SysEx), written again on doubt as `resend` allows, and tells
  // whether it was written and whether it is known to have reached the device.
  virtual MidiSendOutcome Send(std::span<const uint8_t> message, MidiResend resend) = 0;
};

// The MIDI devices the ports are opened on: the platform's MIDI layer, or a stand-in.
class MidiDeviceLayer {
public:
  virtual ~MidiDeviceLayer() = default;
  // The devices in the system's order; false when the system failed in the middle (the devices
  // listed before are kept).
  virtual bool List(MidiDirection direction, std::vector<MidiDeviceInfo> &devices) = 0;
  // Null when the device cannot be opened.
  virtual std::unique_ptr<MidiInputConnection> OpenInput(const MidiDeviceInfo &device,
                                                         MidiReceiveCallback callback) = 0;
  virtual std::unique_ptr<MidiOutputConnection> OpenOutput(const MidiDeviceInfo &device) = 0;

  // The layer over the platform's MIDI devices.
  static std::shared_ptr<MidiDeviceLayer> CreatePlatformLayer();
};

}  // namespace BV
