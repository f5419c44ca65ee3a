#pragma once

#include <cstdint>

#include "framework/core/RefCountedObject.h"
#include "platform/thread/Event.h"

namespace BV {

// Wait results, as the system reports them: callers test for kWaitSignalled.
inline constexpr uint32_t kWaitSignalled = Platform::kWaitSignalled;
inline constexpr uint32_t kWaitTimeout = Platform::kWaitTimeout;
inline constexpr uint32_t kWaitFailed = Platform::kWaitFailed;
inline constexpr uint32_t kInfinite = Platform::kInfinite;

// A signal between threads, created non-signalled. An auto-reset event lets one wait through per
// Set; a manual-reset one stays set until Reset.
class Event {
public:
  explicit Event(bool autoReset) : mHandle(autoReset) {}
  Event(const Event &) = delete;
  Event &operator=(const Event &) = delete;
  virtual ~Event() = default;

  Platform::Event *GetHandle() { return &mHandle; }
  bool Set();
  bool Reset();
  // True only when a wait of 0 ms succeeds; on an auto-reset event that consumes the signal.
  bool IsSignaled();
  // kWaitSignalled, kWaitTimeout or kWaitFailed; kInfinite never times out.
  uint32_t Wait(uint32_t timeoutMs);

private:
  Platform::Event mHandle;
};

// A counted auto-reset event, created non-signalled.
class LEvent : public virtual LRefCountedObject {
public:
  // The argument is ignored: the event is auto-reset whatever it says.
  static RCPtr<LEvent> Create(bool autoReset);

  Platform::Event *GetHandle() { return mEvent.GetHandle(); }
  bool Set() { return mEvent.Set(); }
  bool Reset() { return mEvent.Reset(); }
  bool IsSignaled() { return mEvent.IsSignaled(); }
  uint32_t Wait(uint32_t timeoutMs) { return mEvent.Wait(timeoutMs); }

protected:
  LEvent() = default;
  ~LEvent() override = default;

private:
  Event mEvent{true};
};

}  // namespace BV
