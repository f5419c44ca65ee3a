#pragma once

#include <cstddef>

#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/StringT.h"

namespace BV {

// The data of "NID_VALUE_CHANGE": a control's new normalized value and the value it maps to on
// the control's range. Objects of exactly this class come from a pool of reused cells.
class LValueParam : public virtual LRefCountedObject {
public:
  static RCPtr<LValueParam> Create(double normalized, double mapped) {
    return RCPtr<LValueParam>(new LValueParam(normalized, mapped));
  }

  static void *operator new(size_t size);
  static void operator delete(void *memory);

  // "ValueParam = " and the normalized value.
  WString ToString() const override;

  double mNormalized;
  double mMapped;

protected:
  LValueParam(double normalized, double mapped) : mNormalized(normalized), mMapped(mapped) {}
  ~LValueParam() override = default;
};

}  // namespace BV
