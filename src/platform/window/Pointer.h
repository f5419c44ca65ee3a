#pragma once

#include <cstdint>

#include "platform/window/WindowTypes.h"

// The mouse pointer of the display, as the system reports it now (not as the events of a window
// last reported it). Without a display: the origin, no buttons, no warp.
namespace BV::Platform {

// The pointer in screen pixels.
WindowPoint GetPointerPosition();
// The buttons held down: kButtonLeft, kButtonMiddle, kButtonRight.
uint32_t GetPointerButtons();
// Moves the pointer to a screen point; false when it cannot be moved.
bool WarpPointer(WindowPoint screenPoint);

}  // namespace BV::Platform
