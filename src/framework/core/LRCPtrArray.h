#pragma once

#include <cstdint>

#include "framework/core/RCPtrArray.h"
#include "framework/core/StringT.h"
#include "framework/core/TaggableObject.h"

namespace BV {

// A counted, taggable array of counted pointers with a name (empty unless set), which ToString
// gives.
template <class T>
class LRCPtrArray : public RCPtrArray<T, 1, 0>, public LTaggableObject {
public:
  // An array of `count` null slots with room for `capacity` slots.
  static RCPtr<LRCPtrArray> Create(uint32_t count = 0, uint32_t capacity = 0) {
    return RCPtr<LRCPtrArray>(new LRCPtrArray(count, capacity));
  }

  const WString &GetName() const { return mName; }
  void SetName(const WString &name) { mName = name; }
  WString ToString() const override { return mName; }

protected:
  LRCPtrArray(uint32_t count, uint32_t capacity) : RCPtrArray<T, 1, 0>(count, capacity) {}
  ~LRCPtrArray() override = default;

private:
  WString mName;
};

}  // namespace BV
