/*
 * Demangles through the C++ ABI, falling back to the mangled name.
 */
#include "framework/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace BV {

std::string TypeName(const std::type_info &type) {
  int status = 0;
  // The demangler's buffer comes from malloc, so free releases it.
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

}  // namespace BV
