#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/controlbase/PointParam.h"

namespace BV {

// A pointer move: the point, the modifier keys held (0x01 Ctrl, 0x08 Shift, 0x40 Alt) and the
// pointer it came from (0 for the mouse).
class LPointWithModifiersParam : public LPointParam {
public:
  static RCPtr<LPointWithModifiersParam> Create(const PointT<int32_t> &point, uint32_t modifiers,
                                                int32_t pointerIndex);

  // Moves arrive in streams: the objects live in a pool of reused cells, not on the heap.
  static void *operator new(size_t size);
  static void operator delete(void *memory);

  // The point's text, then "  modifiers: 0x" and the flags in eight hexadecimal digits.
  WString ToString() const override;

  uint32_t mModifiers;
  int32_t mPointerIndex;

protected:
  LPointWithModifiersParam(const PointT<int32_t> &point, uint32_t modifiers, int32_t pointerIndex)
      : LPointParam(point), mModifiers(modifiers), mPointerIndex(pointerIndex) {}
  ~LPointWithModifiersParam() override = default;
};

}  // namespace BV
