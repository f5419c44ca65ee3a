#pragma once

#include <cstdint>

#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/core/Variant.h"

namespace BV {

// A read-only handle on one key of the registry store (the program's stand-in for the system
// registry), named by a root code and a path of key names separated by "\". Names that would
// leave the root ("..", empty names, absolute paths) make every operation fail.
//
// The key holds nothing open between operations: each one reads the store afresh, so one
// object can be shared between threads.
class LRegistryKey : public virtual LRefCountedObject {
public:
  // Root codes. Only the current user's and the machine's roots have a store; keys under the
  // others, or under any other code, fail every operation.
  enum : int32_t { kClassesRoot = 0, kCurrentUser = 1, kLocalMachine = 2, kUsers = 3 };

  // The 64-bit view flag is kept for the sub-keys; the store has a single view.
  static RCPtr<LRegistryKey> Create(int32_t root, const WString &path, bool use64BitView);

  // Reads the named value into `value`: a text as narrow text (15), an integer as an unsigned
  // 32-bit number (7), binary data as the one serialised Variant it holds. 0, or E_FAIL (with
  // `value` unchanged) when the key or the value is missing or the data cannot be decoded.
  BVRESULT GetValue(const WString &valueName, Variant &value);
  // Fills `names` with the names of the direct sub-keys in the store's order: 0, or E_FAIL when
  // the key is missing or cannot be listed.
  BVRESULT GetSubKeyNames(StringArrayT<char16_t, char> &names);
  // The sub-key whose name is exactly `name` (letter case counts); null when there is none or
  // the key cannot be listed.
  RCPtr<LRegistryKey> GetSubKey(const WString &name);

protected:
  LRegistryKey(int32_t root, const WString &path, bool use64BitView);
  ~LRegistryKey() override = default;

private:
  int32_t mRoot;
  WString mPath;
  int32_t mUse64BitView;
};

}  // namespace BV
