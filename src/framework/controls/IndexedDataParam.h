#pragma once

#include <cstdint>

#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/StringT.h"

namespace BV {

// Notification data naming one item of a list by its index, with an optional object of the
// item's.
class LIndexedDataParam : public virtual LRefCountedObject {
public:
  static RCPtr<LIndexedDataParam> Create(const RCPtr<LRefCountedObject> &data, int32_t index);

  // "LIndexedDataParam: Index = <index>, Data = " and the data's text (nothing without data).
  WString ToString() const override;

  RCPtr<LRefCountedObject> mData;
  int32_t mIndex;

protected:
  LIndexedDataParam(const RCPtr<LRefCountedObject> &data, int32_t index) : mData(data), mIndex(index) {}
  ~LIndexedDataParam() override = default;
};

}  // namespace BV
