#pragma once

#include <cstdint>
#include <stdexcept>

#include "framework/core/ConstRCPtrArray.h"

namespace BV {

// An array of counted pointers with write access to their pointees.
template <class T, uint32_t Grow = 1, uint32_t Shrink = 0>
class RCPtrArray : public CountedPtrArray<T, RCPtr<T>, Grow, Shrink> {
public:
  using CountedPtrArray<T, RCPtr<T>, Grow, Shrink>::CountedPtrArray;

protected:
  [[noreturn]] void ThrowRemoveOutOfRange() const override {
    BV_THROW(std::out_of_range, "", "BV::RCPtrArray<" + this->Arguments() + ">::RemoveItem");
  }
};

}  // namespace BV
