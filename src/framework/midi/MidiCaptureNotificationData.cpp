/*
 * Gives captured-message objects their storage from one shared pool and lets their bytes be built
 * up piece by piece.
 */
#include "framework/midi/MidiCaptureNotificationData.h"

#include <cstring>

#include "framework/core/ReuseAllocator.h"

namespace BV {
namespace {

// Built on first use and never destroyed: a capture may be freed while statics go away.
ReuseAllocator<LMidiCaptureNotificationData, 1> &Allocator() {
  static auto *pool = new ReuseAllocator<LMidiCaptureNotificationData, 1>(true);
  return *pool;
}

}  // namespace

void *LMidiCaptureNotificationData::operator new(size_t size) { return Allocator().Allocate(size); }

void LMidiCaptureNotificationData::operator delete(void *memory) { Allocator().Free(memory); }

RCPtr<LMidiCaptureNotificationData> LMidiCaptureNotificationData::Create(const WString &portName,
                                                                         LRefCountedObject *source) {
  return RCPtr<LMidiCaptureNotificationData>(new LMidiCaptureNotificationData(portName, source));
}

void LMidiCaptureNotificationData::Append(std::span<const uint8_t> bytes) {
  const uint32_t old = mBytes.GetCount();
  // The old count is the offset for the new bytes: with 3 bytes held, appending 2 makes the count
  // 5 and copies to offset 3. The data pointer is fetched after the growth, since going past four
  // bytes moves the contents out of the object.
  mBytes.SetBufferCount(old + static_cast<uint32_t>(bytes.size()));
  std::memcpy(mBytes.GetData() + old, bytes.data(), bytes.size());
}

}  // namespace BV
