/*
 * Asks the application for the state of three keys, one at a time, and combines those held down
 * into one set of flags.
 */
#include "framework/controlbase/KeyboardModifiers.h"

#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/KeyNames.h"
#include "framework/core/ApplicationServices.h"

namespace BV {

namespace {

bool IsKeyDown(IApplicationServices &application, int32_t virtualKey) {
  // Starts as false, so a query that writes nothing counts as a key not held.
  bool down = false;
  bool toggled = false;
  application.GetKeyState(virtualKey, down, toggled);
  return down;
}

}  // namespace

uint32_t GetKeyboardModifiers() {
  IApplicationServices *application = GetApplication();
  if (!application)
    return 0;
  // Each key adds its own flag, so Ctrl with Shift gives kModCtrl | kModShift.
  uint32_t modifiers = 0;
  if (IsKeyDown(*application, VKEY_CONTROL))
    modifiers |= KeyCode::kModCtrl;
  if (IsKeyDown(*application, VKEY_SHIFT))
    modifiers |= KeyCode::kModShift;
  if (IsKeyDown(*application, VKEY_MENU))
    modifiers |= KeyCode::kModAlt;
  return modifiers;
}

}  // namespace BV
