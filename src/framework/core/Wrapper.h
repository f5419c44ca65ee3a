#pragma once

#include <utility>

#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"

namespace BV {

// A value of type T made counted: the wrapper is a T and a counted object (Base).
template <class T, class Base = LRefCountedObject>
class LWrapper : public T, public virtual Base {
public:
  // A wrapper whose T is built from `args`.
  template <class... Args>
  static RCPtr<LWrapper> Create(Args &&...args) {
    return RCPtr<LWrapper>(new LWrapper(std::forward<Args>(args)...));
  }

protected:
  template <class... Args>
  explicit LWrapper(Args &&...args) : T(std::forward<Args>(args)...) {}
  ~LWrapper() override = default;
};

}  // namespace BV
