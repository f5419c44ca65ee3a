/*
 * Builds the texts that framework exceptions carry, and gives allocation failures a throw function
 * that builds none.
 */
#include "framework/core/Exception.h"

#include <cstdio>

namespace BV {

std::string ResultToString(BVRESULT result) {
  char digits[16];
  // The cast prints a negative result as its unsigned bit pattern, so -1 reads "BVRESULT =
  // FFFFFFFF".
  std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(result));
  return std::string("BVRESULT = ") + digits;
}

std::string SourceName(std::string_view file) {
  const auto slash = file.rfind('/');
  const auto dot = file.rfind('.');
  // A dot before the last slash belongs to a folder: "a.b/c" stays whole, while "a/c.cpp" becomes
  // "a/c".
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash))
    file = file.substr(0, dot);
  return std::string(file);
}

std::string MakeExceptionText(const char *kind, std::string_view message, std::string_view method,
                              std::string_view file, int line) {
  std::string text = kind;
  if (!message.empty()) {
    text += " : ";
    text += message;
  }
  text += " : ";
  text += method;
  text += " : ";
  text += file;
  text += " : Line ";
  text += std::to_string(line);
  return text;
}

void ThrowAllocationFailure() { throw Exception<std::bad_alloc>(); }

}  // namespace BV
