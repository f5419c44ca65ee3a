#pragma once

#include <cstdint>

#include "framework/core/StringT.h"

namespace BV {

// Where the cursor of a cursor name ("UI_CURSOR_WAIT") comes from: a cursor of the display's
// theme by its CSS name, or one of the program's own cursor images (resource type "CURSOR") with
// its hot spot. Neither is set for the names that have no cursor.
struct CursorSource {
  const char *themeName = nullptr;
  const char *imageName = nullptr;
  int32_t hotX = 0;
  int32_t hotY = 0;
};

// The source of a cursor name's cursor; a name outside the table gives the arrow.
CursorSource FindCursorSource(const WString &name);

}  // namespace BV
