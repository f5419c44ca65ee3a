/*
 * Classifies characters with GLib's Unicode tables, after a range test that turns values above
 * U+10FFFF away.
 */
#include "platform/window/CharacterClass.h"

#include <glib.h>

namespace BV::Platform {

bool IsPrintableCharacter(char32_t character) {
  return character <= 0x10FFFF && g_unichar_isprint(static_cast<gunichar>(character)) != FALSE;
}

bool IsWhiteSpaceCharacter(char32_t character) {
  return character <= 0x10FFFF && g_unichar_isspace(static_cast<gunichar>(character)) != FALSE;
}

}  // namespace BV::Platform
