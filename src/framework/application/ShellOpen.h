#pragma once

#include "framework/core/Result.h"
#include "framework/core/StringT.h"

namespace BV {

// Opens a document (a path) or a web address with the desktop's default application for it,
// never through a shell: the text reaches the application as it is. 0, or E_FAIL for an empty
// text, one that does not convert, or a failed launch. UI thread only.
BVRESULT ShellOpen(const WString &pathOrAddress);

}  // namespace BV
