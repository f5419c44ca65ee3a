#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/Event.h"
#include "framework/core/RCPtrArray.h"

namespace BV {

// A fixed set of counted auto-reset events that can be waited on together.
class EventPool {
public:
  // `count` events, all non-signalled; none when the arrays cannot be allocated.
  explicit EventPool(uint32_t count);
  EventPool(const EventPool &) = delete;
  EventPool &operator=(const EventPool &) = delete;
  virtual ~EventPool() = default;

  uint32_t GetCount() const { return mEvents.GetCount(); }
  // `index` must be below GetCount().
  RCPtr<LEvent> &GetEvent(int index) { return mEvents.GetData()[index]; }
  // The index of a signalled event, whose signal the wait consumes (the lowest index when several
  // are set), or -1 when the wait timed out or failed (as it does on an empty pool).
  int WaitAny(uint32_t timeoutMs);

private:
  RCPtrArray<LEvent> mEvents;
  // The events' handles in the same order, for the wait on all of them.
  std::vector<Platform::Event *> mHandles;
};

}  // namespace BV
