#pragma once

#include "framework/core/ApplicationServices.h"
#include "framework/core/StringT.h"

namespace BV {

// The application's cursor for a cursor name such as "UI_CURSOR_ARROW"; null without an
// application or for a name without a cursor.
CursorHandle GetCursorByName(const WString &name);

}  // namespace BV
