#pragma once

#include <type_traits>

#include "framework/core/RCPtr.h"
#include "framework/core/StringT.h"
#include "framework/core/TaggableObject.h"

namespace BV {

// A plain pair of values, ordered by the first, then by the second.
template <class First, class Second>
struct Pair {
  First mFirst{};
  Second mSecond{};

  bool operator<(const Pair &other) const {
    if (mFirst < other.mFirst)
      return true;
    if (other.mFirst < mFirst)
      return false;
    return mSecond < other.mSecond;
  }
};

// A counted pair of a key and a value. ToText, when given, is a function from the key to a wide
// string, and ToString gives the key's text through it; without it the base's ToString applies.
// Base is a counted class (LTaggableObject or one built on it).
template <class Key, class Value, auto ToText = nullptr, class Base = LTaggableObject>
class LPair : public Base {
public:
  static RCPtr<LPair> Create(const Key &key, const Value &value) { return RCPtr<LPair>(new LPair(key, value)); }

  const Key &GetKey() const { return mKey; }
  const Value &GetValue() const { return mValue; }
  Value &GetValue() { return mValue; }
  void SetValue(const Value &value) { mValue = value; }

  WString ToString() const override {
    if constexpr (std::is_null_pointer_v<decltype(ToText)>)
      return Base::ToString();
    else
      return ToText(mKey);
  }

protected:
  LPair(const Key &key, const Value &value) : mKey(key), mValue(value) {}
  ~LPair() override = default;

private:
  const Key mKey;
  Value mValue;
};

}  // namespace BV
