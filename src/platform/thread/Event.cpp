#include "platform/thread/Event.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace BV::Platform {
namespace {

// One lock and one condition for all events, so that a wait on several events can test and
// consume them in one step. Every Set wakes all waiters, which then test their own events again;
// the program has a handful of threads, so this costs little. Never destroyed: a thread that
// outlives its owner may still set events while the process exits.
struct EventState {
  std::mutex lock;
  std::condition_variable changed;
};

EventState &State() {
  static EventState *state = new EventState;
  return *state;
}

}  // namespace

Event::Event(bool autoReset, bool initiallySet) : mAutoReset(autoReset), mSignalled(initiallySet) {}

void Event::Set() {
  EventState &state = State();
  {
    std::lock_guard guard(state.lock);
    mSignalled = true;
  }
  state.changed.notify_all();
}

void Event::Reset() {
  std::lock_guard guard(State().lock);
  mSignalled = false;
}

uint32_t Event::Wait(uint32_t timeoutMs) {
  Event *self = this;
  return WaitAny(std::span(&self, 1), timeoutMs);
}

uint32_t Event::WaitAny(std::span<Event *const> events, uint32_t timeoutMs) {
  if (events.empty())
    return kWaitFailed;
  for (const Event *event : events) {
    if (!event)
      return kWaitFailed;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  EventState &state = State();
  std::unique_lock guard(state.lock);
  bool expired = false;
  for (;;) {
    for (size_t i = 0; i < events.size(); ++i) {
      if (events[i]->mSignalled) {
        if (events[i]->mAutoReset)
          events[i]->mSignalled = false;
        return kWaitSignalled + static_cast<uint32_t>(i);
      }
    }
    if (expired || timeoutMs == 0)
      return kWaitTimeout;
    if (timeoutMs == kInfinite)
      state.changed.wait(guard);
    else
      expired = state.changed.wait_until(guard, deadline) == std::cv_status::timeout;
  }
}

}  // namespace BV::Platform
