#pragma once

#include <cstdint>

#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"

namespace BV {

// The data of "NID_TAB_BECOMING_UNSELECTED": the tab being left and the one about to be
// selected. A listener may write another tab into `newIndex` (the current one to refuse).
class LTabBecomingUnselectedParams : public virtual LRefCountedObject {
public:
  static RCPtr<LTabBecomingUnselectedParams> Create(int32_t currentIndex, int32_t newIndex) {
    return RCPtr<LTabBecomingUnselectedParams>(new LTabBecomingUnselectedParams(currentIndex, newIndex));
  }

  int32_t currentIndex;
  int32_t newIndex;

protected:
  LTabBecomingUnselectedParams(int32_t current, int32_t next) : currentIndex(current), newIndex(next) {}
  ~LTabBecomingUnselectedParams() override = default;
};

}  // namespace BV
