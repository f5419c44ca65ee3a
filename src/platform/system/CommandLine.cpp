/*
 * Rebuilds one command line from separate arguments, quoting where needed.
 */
#include "platform/system/CommandLine.h"

#include <string_view>

namespace BV::Platform {

namespace {

void AppendQuoted(std::string &line, std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos) {
    line += argument;
    return;
  }
  line += '"';
  size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
    } else if (c == '"') {
      // The backslashes are already written once, so this doubles them and escapes the quote: one
      // before a quote becomes three.
      line.append(backslashes + 1, '\\');
      backslashes = 0;
    } else {
      backslashes = 0;
    }
    line += c;
  }
  // Keeps trailing backslashes from escaping the closing quote.
  line.append(backslashes, '\\');
  line += '"';
}

}  // namespace

std::string BuildCommandLine(int argc, const char *const *argv) {
  std::string line;
  for (int i = 0; i < argc; ++i) {
    if (i > 0)
      line += ' ';
    AppendQuoted(line, argv[i] ? argv[i] : "");
  }
  return line;
}

}  // namespace BV::Platform
