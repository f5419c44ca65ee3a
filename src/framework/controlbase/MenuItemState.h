#pragma once

#include "framework/core/StringT.h"

namespace BV {

// The part of a menu entry that the menu's owner may change just before the entry shows.
struct LMenuItemState {
  bool enabled = false;
  bool checked = false;
  WString label;

  bool operator==(const LMenuItemState &other) const {
    return enabled == other.enabled && checked == other.checked && label == other.label;
  }
};

}  // namespace BV
