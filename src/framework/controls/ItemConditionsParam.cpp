/*
 * Builds the data of a row's condition change by combining the item's details with the change
 * itself.
 */
#include "framework/controls/ItemConditionsParam.h"

namespace BV {

RCPtr<LItemConditionsParam> LItemConditionsParam::Create(int32_t itemIndex, int32_t lookIndex, bool hover,
                                                         const LConditionsParam &change) {
  RCPtr<LItemConditionsParam> param(new LItemConditionsParam());
  param->mItemIndex = itemIndex;
  param->mLookIndex = lookIndex;
  param->mHover = hover;
  // Copied field by field, so the result keeps no reference to the change.
  param->mOld = change.mOld;
  param->mNew = change.mNew;
  param->mPoint = change.mPoint;
  return param;
}

}  // namespace BV
