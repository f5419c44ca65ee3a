#pragma once

#include <cstdint>

#include "framework/controlbase/Control.h"

namespace BV {

// Moves a floating control (a tooltip, a menu) so that its top-left corner sits at the pointer,
// `below` pixels lower, moved left or up as far as needed to stay inside the window but never
// beyond its left or top edge. The position is written into the control's placement relative to
// its parent. Nothing happens without a window, a parent or a layout record.
void PlaceAtPointer(LControl &control, int32_t below);

}  // namespace BV
