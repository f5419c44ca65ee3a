#pragma once

#include <string>
#include <typeinfo>

namespace BV {

// The C++ name of a type as the compiler's demangler spells it, in UTF-8 ("BV::LIBuffer").
std::string TypeName(const std::type_info &type);

template <class T>
std::string TypeName() {
  return TypeName(typeid(T));
}

}  // namespace BV
