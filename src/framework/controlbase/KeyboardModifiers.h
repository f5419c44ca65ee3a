#pragma once

#include <cstdint>

namespace BV {

// The Ctrl, Shift and Alt keys held down now, as modifier flags (KeyCode::kModCtrl,
// KeyCode::kModShift, KeyCode::kModAlt); 0 without an application.
uint32_t GetKeyboardModifiers();

}  // namespace BV
