#pragma once

#include <cstdint>

#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/StringT.h"

namespace BV {

inline constexpr const char16_t *kMidiInputDeviceConnectionStatusChanged =
    u"NID_MIDI_INPUT_DEVICE_CONNECTION_STATUS_CHANGED";
inline constexpr const char16_t *kMidiOutputDeviceConnectionStatusChanged =
    u"NID_MIDI_OUTPUT_DEVICE_CONNECTION_STATUS_CHANGED";

// The data of a port's presence change: the watched name and whether it has gone (1) or come
// back (0).
class LMidiDeviceConnectionStatusChangedNotification : public virtual LRefCountedObject {
public:
  static RCPtr<LMidiDeviceConnectionStatusChangedNotification> Create(const WString &name, int32_t gone);

  const WString mName;
  const int32_t mGone;

protected:
  LMidiDeviceConnectionStatusChangedNotification(const WString &name, int32_t gone) : mName(name), mGone(gone) {}
  ~LMidiDeviceConnectionStatusChangedNotification() override = default;
};

}  // namespace BV
