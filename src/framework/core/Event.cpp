/*
 * Forwards each event operation to the platform event it wraps, so testing the signal is simply a
 * wait of zero milliseconds.
 */
#include "framework/core/Event.h"

namespace BV {

bool Event::Set() {
  mHandle.Set();
  return true;
}

bool Event::Reset() {
  mHandle.Reset();
  return true;
}

bool Event::IsSignaled() { return Wait(0) == kWaitSignalled; }

uint32_t Event::Wait(uint32_t timeoutMs) { return mHandle.Wait(timeoutMs); }

RCPtr<LEvent> LEvent::Create(bool /*autoReset*/) { return RCPtr<LEvent>(new LEvent); }

}  // namespace BV
