#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/core/Geometry.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/StringT.h"

namespace BV {

// A control's condition mask before and after its last change, and the point of the last mouse
// press in the parent's coordinates. Each control keeps one and changes it in place, so a
// listener that keeps it sees later changes. Objects of exactly this class come from a pool of
// reused cells.
class LConditionsParam : public virtual LRefCountedObject {
public:
  static RCPtr<LConditionsParam> Create() { return RCPtr<LConditionsParam>(new LConditionsParam()); }

  static void *operator new(size_t size);
  static void operator delete(void *memory);

  // "(x, y)" of the point.
  WString ToString() const override;

  // Whether the bits of `mask` differ between the old and the new mask.
  bool Changed(uint32_t mask) const { return ((mOld ^ mNew) & mask) != 0; }

  uint32_t mOld = 0;
  uint32_t mNew = 0;
  PointT<double> mPoint;

protected:
  LConditionsParam() = default;
  ~LConditionsParam() override = default;
};

}  // namespace BV
