/*
 * Remembers the last known presence of each watched name and turns differences into notifications.
 * Watch records the starting state without posting; each later Check pass asks the comm object
 * again, posts once per difference and stores the new state. Inputs and outputs share both
 * routines and differ only in the list, the presence test and the notification name passed in.
 */
#include "framework/midi/MidiDeviceStatusChecker.h"

#include "framework/midi/MidiDeviceConnectionStatusChangedNotification.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationCenterManager.h"

namespace BV {

RCPtr<LMidiDeviceStatusChecker> LMidiDeviceStatusChecker::Create(const RCPtr<LMidiCommInterface> &comm) {
  return RCPtr<LMidiDeviceStatusChecker>(new LMidiDeviceStatusChecker(comm));
}

void LMidiDeviceStatusChecker::SetInputDevices(const std::vector<WString> &names) {
  Watch(mInputs, names, &LMidiDeviceStatusChecker::IsInputDevicePresent);
}

void LMidiDeviceStatusChecker::SetOutputDevices(const std::vector<WString> &names) {
  Watch(mOutputs, names, &LMidiDeviceStatusChecker::IsOutputDevicePresent);
}

bool LMidiDeviceStatusChecker::CheckInputDevices() {
  return Check(mInputs, &LMidiDeviceStatusChecker::IsInputDevicePresent, kMidiInputDeviceConnectionStatusChanged);
}

bool LMidiDeviceStatusChecker::CheckOutputDevices() {
  return Check(mOutputs, &LMidiDeviceStatusChecker::IsOutputDevicePresent, kMidiOutputDeviceConnectionStatusChanged);
}

// Without a comm object no name counts as present.
bool LMidiDeviceStatusChecker::IsInputDevicePresent(const DeviceInfo &device) {
  return mComm && mComm->IsPortListed(MidiDirection::Input, device.mName);
}

bool LMidiDeviceStatusChecker::IsOutputDevicePresent(const DeviceInfo &device) {
  return mComm && mComm->IsPortListed(MidiDirection::Output, device.mName);
}

void LMidiDeviceStatusChecker::Watch(std::vector<DeviceInfo> &watched, const std::vector<WString> &names,
                                     PresenceTest present) {
  // Names are not compared with those already watched, so one given twice is checked and posted
  // twice.
  for (const WString &name : names) {
    DeviceInfo device{name, false};
    // Asking now keeps the first pass from announcing a device that was there all along.
    device.mConnected = (this->*present)(device);
    watched.push_back(device);
  }
}

bool LMidiDeviceStatusChecker::Check(std::vector<DeviceInfo> &watched, PresenceTest present,
                                     const char16_t *notificationName) {
  // Stays true for an empty watch list.
  bool all = true;
  for (DeviceInfo &device : watched) {
    const bool now = (this->*present)(device);
    if (now != device.mConnected) {
      // The flag means gone, the opposite of now: a device that vanishes sends 1, its return sends
      // 0.
      const auto data = LMidiDeviceConnectionStatusChangedNotification::Create(device.mName, now ? 0 : 1);
      LNotificationCenterManager::GetApplicationCenter()->Post(
          LNotification::Create(notificationName, RCPtr<LRefCountedObject>(data)));
      // Without this store every later pass would post the same change again.
      device.mConnected = now;
      ++mPostedChanges;
    }
    if (!device.mConnected)
      all = false;
  }
  return all;
}

}  // namespace BV
