#pragma once

#include <cstdint>

#include "framework/core/Array.h"
#include "framework/core/StringT.h"

namespace BV {

// An array of strings with two searches.
template <class CharT, class OtherT>
class StringArrayT : public Array<StringT<CharT, OtherT>> {
public:
  // The first index from `start` whose string equals `text`: exactly when `exact` is set,
  // else without regard to the case of the ASCII letters. -1 when there is none.
  int32_t Find(const StringT<CharT, OtherT> &text, bool exact, uint32_t start = 0) const {
    for (uint32_t i = start; i < this->GetCount(); ++i) {
      const StringT<CharT, OtherT> &item = this->GetData()[i];
      if (item.GetChars() == text.GetChars() || (exact ? item.Equals(text) : EqualsIgnoringCase(item, text)))
        return static_cast<int32_t>(i);
    }
    return -1;
  }

  // The highest index whose string's characters are exactly `chars`, or -1.
  int32_t FindByTextPointer(const CharT *chars) const {
    for (uint32_t i = this->GetCount(); i-- > 0;)
      if (this->GetData()[i].GetChars() == chars)
        return static_cast<int32_t>(i);
    return -1;
  }

private:
  static CharT Folded(CharT c) { return c >= 'A' && c <= 'Z' ? static_cast<CharT>(c - 'A' + 'a') : c; }

  static bool EqualsIgnoringCase(const StringT<CharT, OtherT> &a, const StringT<CharT, OtherT> &b) {
    const uint32_t length = a.GetLength();
    if (length != b.GetLength())
      return false;
    for (uint32_t i = 0; i < length; ++i)
      if (Folded(a.GetChars()[i]) != Folded(b.GetChars()[i]))
        return false;
    return true;
  }
};

}  // namespace BV
