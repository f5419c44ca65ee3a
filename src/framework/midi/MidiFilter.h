#pragma once

#include <cstdint>

#include "framework/core/RefCountedObject.h"

namespace BV {

// A subscriber's filter on captured MIDI messages.
class LIMidiFilter : public virtual LRefCountedObject {
public:
  // True when the subscriber is to receive the `count` bytes at `bytes`.
  virtual bool Accept(const signed char *bytes, uint32_t count) = 0;

protected:
  ~LIMidiFilter() override = default;
};

}  // namespace BV
