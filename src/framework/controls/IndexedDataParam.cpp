/*
 * Builds and prints the reference-counted pair of an item index and its optional object.
 */
#include "framework/controls/IndexedDataParam.h"

namespace BV {

RCPtr<LIndexedDataParam> LIndexedDataParam::Create(const RCPtr<LRefCountedObject> &data, int32_t index) {
  return RCPtr<LIndexedDataParam>(new LIndexedDataParam(data, index));
}

WString LIndexedDataParam::ToString() const {
  WString text = WString::Format(u"LIndexedDataParam: Index = %d, Data = ", mIndex);
  // Without data the text ends right after "Data = ".
  if (mData)
    text += mData->ToString();
  return text;
}

}  // namespace BV
