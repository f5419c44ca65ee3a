#pragma once

#include <string>

namespace BV::Platform {

// The process command line as one text, program path first, rebuilt from the arguments the way
// a Windows program receives it: arguments joined by blanks; one that is empty or holds a blank,
// a tab or a double quote is put in double quotes, with each of its double quotes written \" and
// the backslashes before a double quote (or before the closing quote) doubled, so that the
// standard splitting of such a line gives the arguments back. The text is UTF-8 when the
// arguments are.
std::string BuildCommandLine(int argc, const char *const *argv);

}  // namespace BV::Platform
