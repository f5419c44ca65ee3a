#pragma once

namespace BV::Platform {

// Classes of Unicode characters by their general category, the same in every process locale
// (GTK switches the process to the user's locale, under which the C library's classes differ).

// Letters, marks, digits, punctuation, symbols and spaces; not control or format characters,
// surrogates, unassigned code points or characters above U+10FFFF.
bool IsPrintableCharacter(char32_t character);
// Spaces, tabs and line and paragraph separators.
bool IsWhiteSpaceCharacter(char32_t character);

}  // namespace BV::Platform
