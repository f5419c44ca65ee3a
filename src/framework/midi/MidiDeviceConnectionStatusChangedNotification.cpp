/*
 * Puts the payload of a port's presence change on the heap and returns it already held by a
 * counted pointer.
 */
#include "framework/midi/MidiDeviceConnectionStatusChangedNotification.h"

namespace BV {

RCPtr<LMidiDeviceConnectionStatusChangedNotification> LMidiDeviceConnectionStatusChangedNotification::Create(
    const WString &name, int32_t gone) {
  return RCPtr<LMidiDeviceConnectionStatusChangedNotification>(
      new LMidiDeviceConnectionStatusChangedNotification(name, gone));
}

}  // namespace BV
