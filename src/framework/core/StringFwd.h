#pragma once

// Names of the string types for headers that only pass strings around.
namespace BV {

template <class C, class O>
class StringT;

// UTF-16 text.
using WString = StringT<char16_t, char>;
// UTF-8 text.
using NString = StringT<char, char16_t>;

}  // namespace BV
