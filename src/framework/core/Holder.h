#pragma once

#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"

namespace BV {

// A counted object that holds one value, zero (0, false, null) unless given.
template <class T>
class LHolder : public virtual LRefCountedObject {
public:
  static RCPtr<LHolder> Create(const T &value = T()) { return RCPtr<LHolder>(new LHolder(value)); }

  const T &GetValue() const { return mValue; }
  T &GetValue() { return mValue; }
  void SetValue(const T &value) { mValue = value; }

protected:
  explicit LHolder(const T &value) : mValue(value) {}
  ~LHolder() override = default;

private:
  T mValue;
};

}  // namespace BV
