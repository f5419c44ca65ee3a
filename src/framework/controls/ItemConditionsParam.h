#pragma once

#include <cstdint>

#include "framework/controlbase/ConditionsParam.h"
#include "framework/core/RCPtr.h"

namespace BV {

// The data of a list's item-condition notifications ("NID_ITEM_HOVER_CONDITION_CHANGE",
// "NID_ITEM_LEFT_DRAG_CONDITION_CHANGE"): the row's condition change with the item it shows,
// its current look and whether the pointer is over it. Its text is the point, as for the base.
class LItemConditionsParam : public LConditionsParam {
public:
  static RCPtr<LItemConditionsParam> Create(int32_t itemIndex, int32_t lookIndex, bool hover,
                                            const LConditionsParam &change);

  // Plain heap objects: the base's pool serves only objects of exactly its own size.
  static void *operator new(size_t size) { return ::operator new(size); }
  static void operator delete(void *memory) { ::operator delete(memory); }

  // The item shown by the row, -1 when none; the row's first weighted look, -1 when none.
  int32_t mItemIndex = -1;
  int32_t mLookIndex = -1;
  bool mHover = false;

protected:
  LItemConditionsParam() = default;
  ~LItemConditionsParam() override = default;
};

}  // namespace BV
