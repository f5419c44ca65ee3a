#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/controlbase/PointWithModifiersParam.h"

namespace BV {

// One turn of the wheel. Its point stays in the window's client coordinates whichever control
// receives it, since the turn may climb the tree or go on to the focus control.
class LMouseWheelParam : public LPointWithModifiersParam {
public:
  static constexpr int32_t kDown = 0;
  static constexpr int32_t kUp = 1;
  static constexpr int32_t kLeft = 2;   // horizontal, negative delta
  static constexpr int32_t kRight = 3;  // horizontal, positive delta

  static RCPtr<LMouseWheelParam> Create(const PointT<int32_t> &point, uint32_t modifiers, int32_t direction);

  // Turns come from a small pool of reused cells.
  static void *operator new(size_t size);
  static void operator delete(void *memory);

  // The move's text, then "  direction: up" for any direction but kDown, "  direction: down" for it.
  WString ToString() const override;

  int32_t mDirection;

protected:
  LMouseWheelParam(const PointT<int32_t> &point, uint32_t modifiers, int32_t direction)
      : LPointWithModifiersParam(point, modifiers, 0), mDirection(direction) {}
  ~LMouseWheelParam() override = default;
};

}  // namespace BV
