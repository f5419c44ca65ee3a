#pragma once

#include <cstdint>

#include "framework/controls/IndexedDataParam.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/StringT.h"

namespace BV {

// An indexed item with a value: the data of the check-box notifications of the checked lists,
// carrying the check box's value (0.0 or 1.0).
class LIndexedDataWithValueParam : public LIndexedDataParam {
public:
  static RCPtr<LIndexedDataWithValueParam> Create(const RCPtr<LRefCountedObject> &data, int32_t index, double value);

  // The indexed text, then " Value = " and the value with six decimals.
  WString ToString() const override;

  double mValue;

protected:
  LIndexedDataWithValueParam(const RCPtr<LRefCountedObject> &data, int32_t index, double value)
      : LIndexedDataParam(data, index), mValue(value) {}
  ~LIndexedDataWithValueParam() override = default;
};

}  // namespace BV
