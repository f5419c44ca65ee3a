#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/controlbase/PointWithModifiersParam.h"

namespace BV {

// A mouse button went down or up.
class LMouseButtonParam : public LPointWithModifiersParam {
public:
  static RCPtr<LMouseButtonParam> Create(int32_t button, const PointT<int32_t> &point, uint32_t modifiers,
                                         bool doubleClick, uint32_t buttonsHeld, int32_t pointerIndex);

  // Presses and releases come from their own pool of reused cells.
  static void *operator new(size_t size);
  static void operator delete(void *memory);

  // 1 left, 2 middle, 4 right.
  int32_t mButton;
  // 1 on the press of a double-click and on the release that follows it, else 0.
  uint8_t mDoubleClick;
  // The buttons held down when the event was built (1, 2, 4).
  uint32_t mButtonsHeld;

protected:
  LMouseButtonParam(int32_t button, const PointT<int32_t> &point, uint32_t modifiers, bool doubleClick,
                    uint32_t buttonsHeld, int32_t pointerIndex)
      : LPointWithModifiersParam(point, modifiers, pointerIndex), mButton(button), mDoubleClick(doubleClick ? 1 : 0),
        mButtonsHeld(buttonsHeld) {}
  ~LMouseButtonParam() override = default;
};

}  // namespace BV
