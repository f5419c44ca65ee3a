/*
 * Makes point parameters and prints them, so that 3 and -4 read "point(3, -4)".
 */
#include "framework/controlbase/PointParam.h"

namespace BV {

RCPtr<LPointParam> LPointParam::Create(const PointT<int32_t> &point) {
  return RCPtr<LPointParam>(new LPointParam(point));
}

WString LPointParam::ToString() const { return WString::Format(u"point(%d, %d)", mPoint.x, mPoint.y); }

}  // namespace BV
