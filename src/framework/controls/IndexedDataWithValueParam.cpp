/*
 * Extends the indexed item data with a number, reusing the base's text.
 */
#include "framework/controls/IndexedDataWithValueParam.h"

namespace BV {

RCPtr<LIndexedDataWithValueParam> LIndexedDataWithValueParam::Create(const RCPtr<LRefCountedObject> &data,
                                                                     int32_t index, double value) {
  return RCPtr<LIndexedDataWithValueParam>(new LIndexedDataWithValueParam(data, index, value));
}

WString LIndexedDataWithValueParam::ToString() const {
  // Index 2 without data and value 1.0 end in "Index = 2, Data =  Value = 1.000000".
  return LIndexedDataParam::ToString() + WString::Format(u" Value = %lf", mValue);
}

}  // namespace BV
