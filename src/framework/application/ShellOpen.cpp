/*
 * Converts the text to UTF-8 for the platform's opener and turns its success flag into a result
 * code.
 */
#include "framework/application/ShellOpen.h"

#include <string>

#include "platform/shell/ShellOpen.h"

namespace BV {

BVRESULT ShellOpen(const WString &pathOrAddress) {
  NString narrow;
  if (pathOrAddress.IsEmpty() || Utf16ToUtf8(narrow, pathOrAddress.GetChars(), -1) < 0)
    return E_FAIL;
  return Platform::OpenWithDefaultApplication(std::string(narrow.GetChars(), narrow.GetLength())) ? S_OK : E_FAIL;
}

}  // namespace BV
