#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/controlbase/MenuDescriptor.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"

namespace BV {

// The data of a menu command's notification: the menu in which the entry was chosen (for a
// sub-menu the entry that holds its rows) and the chosen row. Objects of exactly this class come
// from a pool of reused cells.
class LMenuActivationParam : public virtual LRefCountedObject {
public:
  static RCPtr<LMenuActivationParam> Create(const RCPtr<LMenuDescriptor> &descriptor, int32_t index) {
    return RCPtr<LMenuActivationParam>(new LMenuActivationParam(descriptor, index));
  }

  static void *operator new(size_t size);
  static void operator delete(void *memory);

  RCPtr<LMenuDescriptor> mDescriptor;
  int32_t mIndex;

protected:
  LMenuActivationParam(const RCPtr<LMenuDescriptor> &descriptor, int32_t index)
      : mDescriptor(descriptor), mIndex(index) {}
  ~LMenuActivationParam() override = default;
};

}  // namespace BV
