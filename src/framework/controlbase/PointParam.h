#pragma once

#include <cstdint>

#include "framework/core/Geometry.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/StringT.h"

namespace BV {

// A point a pointer event happened at, in the receiving control's coordinates unless the event
// says otherwise.
class LPointParam : public virtual LRefCountedObject {
public:
  static RCPtr<LPointParam> Create(const PointT<int32_t> &point);

  // "point(x, y)".
  WString ToString() const override;

  PointT<int32_t> mPoint;

protected:
  explicit LPointParam(const PointT<int32_t> &point) : mPoint(point) {}
  ~LPointParam() override = default;
};

}  // namespace BV
