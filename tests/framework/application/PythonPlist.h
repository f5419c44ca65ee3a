#pragma once

#include <stdio.h>

#include <cstdlib>
#include <string>

namespace BV::Test {

// The head of every property-list file the writer makes.
inline const std::string kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\r\n"
    "<plist version=\"1.0\">\r\n";

// Whether python3 can be run here.
inline bool HasPython() { return std::system("python3 -c '' >/dev/null 2>&1") == 0; }

// What Python's own property-list reader makes of a file: the ascii() form of the loaded value
// followed by a line end, or an empty text when it cannot read the file. The path must not hold
// a single quote (the test folders never do).
inline std::string ReadWithPlistlib(const std::string &path) {
  const std::string command =
      "python3 -c 'import plistlib, sys; print(ascii(plistlib.load(open(sys.argv[1], \"rb\"))))' '" + path +
      "' 2>/dev/null";
  FILE *pipe = ::popen(command.c_str(), "r");
  if (!pipe)
    return {};
  std::string text;
  char chunk[256];
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
    text.append(chunk, got);
  return ::pclose(pipe) == 0 ? text : std::string();
}

}  // namespace BV::Test
