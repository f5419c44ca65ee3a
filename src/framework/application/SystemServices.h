#pragma once

#include <cstdint>

#include "framework/core/ApplicationServices.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"

namespace BV {

namespace Platform {
class IconSet;
}

// The program's icon in its sizes; null for none.
using IconHandle = const Platform::IconSet *;

// The operating system's answers to the application services that need it, shared by every
// application class.

// The program's icon from its "ICON" images "2002_<size>_PNG", made on first use; null when the
// program embeds none.
IconHandle GetProgramIcon();

// The desktop's user-interface font: face, size in points and style bits (1 bold, 2 italic).
// The outputs are cleared first. Never fails.
BVRESULT GetSystemDefaultFont(WString &faceName, float &pointSize, int32_t &styleFlags);
// The work area of the primary monitor.
RectT<int32_t> GetSystemWorkArea();
LocalTime GetSystemLocalTime();

}  // namespace BV
