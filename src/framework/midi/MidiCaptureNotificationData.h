#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "framework/core/ArrayBufferM.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/StringT.h"

namespace BV {

// One received MIDI message, the data of "NID_MIDI_DATA_CAPTURED".
class LMidiCaptureNotificationData : public virtual LRefCountedObject {
public:
  // `source` is the capture port that received the message; it is not counted.
  static RCPtr<LMidiCaptureNotificationData> Create(const WString &portName, LRefCountedObject *source);

  // The objects live in one process-wide pool of cells, so that steady capture allocates nothing.
  static void *operator new(size_t size);
  static void operator delete(void *memory);

  // Appends the bytes to the message.
  void Append(std::span<const uint8_t> bytes);

  LRefCountedObject *const mSource;
  ArrayBufferM<signed char, 4> mBytes;  // up to four bytes stay inside the object
  const WString mPortName;              // the name the receiving port was opened with
  uint32_t mTimeStamp = 0;              // milliseconds since the port opened; 0 for SysEx

protected:
  LMidiCaptureNotificationData(const WString &portName, LRefCountedObject *source)
      : mSource(source), mPortName(portName) {}
  ~LMidiCaptureNotificationData() override = default;
};

}  // namespace BV
