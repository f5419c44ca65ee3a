/*
 * Creates the events and keeps their raw handles in a parallel array, so that one platform wait
 * covers them all.
 */
#include "framework/core/EventPool.h"

#include <new>
#include <span>

namespace BV {

EventPool::EventPool(uint32_t count) {
  try {
    mEvents.SetCount(count);
    mHandles.resize(count);
  } catch (const std::bad_alloc &) {
    // Needed when the first array grew but the second could not: both must end up empty.
    mEvents.SetCount(0);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    mEvents.GetData()[i] = LEvent::Create(true);
    mHandles[i] = mEvents.GetData()[i]->GetHandle();
  }
}

int EventPool::WaitAny(uint32_t timeoutMs) {
  const uint32_t result = Platform::Event::WaitAny(std::span(mHandles), timeoutMs);
  if (result == kWaitTimeout || result == kWaitFailed)
    return -1;
  return static_cast<int>(result - kWaitSignalled);
}

}  // namespace BV
