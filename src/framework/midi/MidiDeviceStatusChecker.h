#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/StringT.h"
#include "framework/midi/MidiCommInterface.h"

namespace BV {

// Watches a fixed set of input and output port names and posts
// "NID_MIDI_INPUT_DEVICE_CONNECTION_STATUS_CHANGED" or "..._OUTPUT_..." to the application center
// whenever one appears or disappears. A name is present when the service lists a device it
// selects. The checks open nothing: on the ALSA sequencer each open starts a client or subscribes
// to the device, which every other sequencer program is told of, and the owner of the ports opens
// them once the device appears. Whether open ports still work is their owner's to check.
class LMidiDeviceStatusChecker : public virtual LRefCountedObject {
public:
  struct DeviceInfo {
    WString mName;
    bool mConnected = false;
  };

  static RCPtr<LMidiDeviceStatusChecker> Create(const RCPtr<LMidiCommInterface> &comm);

  // Appends the names to the watch list, each with its presence now.
  void SetInputDevices(const std::vector<WString> &names);
  void SetOutputDevices(const std::vector<WString> &names);
  // One pass over the watched names; true when all of them are present afterwards.
  bool CheckInputDevices();
  bool CheckOutputDevices();
  // How many changes the passes have posted so far, of inputs and outputs.
  uint32_t GetPostedChangeCount() const { return mPostedChanges; }

  bool IsInputDevicePresent(const DeviceInfo &device);
  bool IsOutputDevicePresent(const DeviceInfo &device);

protected:
  explicit LMidiDeviceStatusChecker(const RCPtr<LMidiCommInterface> &comm) : mComm(comm) {}
  ~LMidiDeviceStatusChecker() override = default;

private:
  using PresenceTest = bool (LMidiDeviceStatusChecker::*)(const DeviceInfo &);
  void Watch(std::vector<DeviceInfo> &watched, const std::vector<WString> &names, PresenceTest present);
  bool Check(std::vector<DeviceInfo> &watched, PresenceTest present, const char16_t *notificationName);

  RCPtr<LMidiCommInterface> mComm;
  std::vector<DeviceInfo> mInputs;
  std::vector<DeviceInfo> mOutputs;
  uint32_t mPostedChanges = 0;
};

}  // namespace BV
