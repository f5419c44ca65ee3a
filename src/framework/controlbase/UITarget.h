#pragma once

#include <cstdint>

#include "framework/core/Result.h"

namespace BV {

// What a root window hands its events to: every control is one. The window layer knows the
// controls of its tree only through these operations.
class UITarget {
public:
  // The window's client area took a new size (whole pixels); the control lays itself out again.
  virtual BVRESULT OnWindowResized(int32_t width, int32_t height) = 0;

protected:
  UITarget() = default;
  UITarget(const UITarget &) = delete;
  UITarget &operator=(const UITarget &) = delete;
  ~UITarget() = default;
};

}  // namespace BV
