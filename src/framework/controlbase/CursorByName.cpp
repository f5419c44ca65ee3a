/*
 * Forwards a cursor name to the application services and returns their handle.
 */
#include "framework/controlbase/CursorByName.h"

namespace BV {

CursorHandle GetCursorByName(const WString &name) {
  IApplicationServices *application = GetApplication();
  return application ? application->GetCursor(name) : nullptr;
}

}  // namespace BV
