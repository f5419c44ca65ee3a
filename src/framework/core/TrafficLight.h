#pragma once

#include "framework/core/Event.h"

namespace BV {

// A completion signal: a manual-reset event, created non-signalled, that stays set (letting
// every waiter through) until it is reset.
class TrafficLight : private Event {
public:
  TrafficLight() : Event(false) {}

  // Non-zero on success.
  int Set() { return Event::Set() ? 1 : 0; }
  int Reset() { return Event::Reset() ? 1 : 0; }

  using Event::GetHandle;
  using Event::IsSignaled;
  using Event::Wait;
};

}  // namespace BV
