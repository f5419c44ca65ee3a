#pragma once

// A whole number a test run may set through an environment variable, for longer trials or a
// slower machine: none where the variable is unset or does not begin with one.
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace BV::Test {

inline std::optional<unsigned> EnvironmentNumber(const char *name) {
  const char *value = std::getenv(name);
  unsigned number = 0;
  if (!value || std::from_chars(value, value + std::strlen(value), number).ec != std::errc())
    return std::nullopt;
  return number;
}

}  // namespace BV::Test
