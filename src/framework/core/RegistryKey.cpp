#include "framework/core/RegistryKey.h"

#include <string>
#include <vector>

#include "platform/resources/Version.h"
#include "platform/system/Registry.h"

namespace BV {

namespace {

using Platform::RegistryStatus;

// The store of the program's company; its folders follow the environment of the moment.
Platform::RegistryStore Store() {
  return Platform::RegistryStore(Platform::DefaultRegistryFolders(Platform::VersionRecord::kCompanyName));
}

bool StoreRoot(int32_t root, Platform::RegistryRoot &storeRoot) {
  switch (root) {
    case LRegistryKey::kCurrentUser:
      storeRoot = Platform::RegistryRoot::CurrentUser;
      return true;
    case LRegistryKey::kLocalMachine:
      storeRoot = Platform::RegistryRoot::LocalMachine;
      return true;
    default:
      return false;
  }
}

// The store's root and the UTF-8 path of an existing key; false when there is no such key.
bool OpenKey(int32_t root, const WString &path, Platform::RegistryRoot &storeRoot, NString &key) {
  return StoreRoot(root, storeRoot) && Utf16ToUtf8(key, path.GetChars(), -1) >= 0 &&
         Store().OpenKey(storeRoot, key.GetChars()) == RegistryStatus::Ok;
}

// The Variant a stored value holds; false when its data does not decode.
bool Decode(const Platform::RegistryValue &stored, Variant &decoded) {
  switch (stored.type) {
    case Platform::RegistryType::Text: {
      // The text is exactly the stored bytes; it ends at a zero within them, and must be UTF-8.
      const std::string text = stored.Text();
      WString wide;
      return Utf8ToUtf16(wide, text.c_str(), -1) >= 0 && decoded.SetString(text.c_str()) == kVariantString;
    }
    case Platform::RegistryType::Integer: {
      const uint32_t number = stored.Integer().value_or(0);
      return decoded.SetRaw(kVariantUInt32, &number, sizeof number) == kVariantUInt32;
    }
    case Platform::RegistryType::Binary:
      break;
  }
  return Deserialize(decoded, stored.data.data(), static_cast<uint32_t>(stored.data.size())) == S_OK;
}

}  // namespace

RCPtr<LRegistryKey> LRegistryKey::Create(int32_t root, const WString &path, bool use64BitView) {
  return RCPtr<LRegistryKey>(new LRegistryKey(root, path, use64BitView));
}

LRegistryKey::LRegistryKey(int32_t root, const WString &path, bool use64BitView)
    : mRoot(root), mPath(path), mUse64BitView(use64BitView ? 1 : 0) {}

BVRESULT LRegistryKey::GetValue(const WString &valueName, Variant &value) {
  Platform::RegistryRoot root;
  NString key, name;
  Platform::RegistryValue stored;
  Variant decoded;
  if (!OpenKey(mRoot, mPath, root, key) || Utf16ToUtf8(name, valueName.GetChars(), -1) < 0 ||
      Store().ReadValue(root, key.GetChars(), std::string_view(name.GetChars(), name.GetLength()), stored) !=
          RegistryStatus::Ok ||
      !Decode(stored, decoded))
    return E_FAIL;
  value.Assign(decoded);
  return S_OK;
}

BVRESULT LRegistryKey::GetSubKeyNames(StringArrayT<char16_t, char> &names) {
  Platform::RegistryRoot root;
  NString key;
  std::vector<std::string> found;
  if (!OpenKey(mRoot, mPath, root, key) || Store().ListSubKeys(root, key.GetChars(), found) != RegistryStatus::Ok) {
    names.SetCount(0);
    return E_FAIL;
  }
  names.SetCount(static_cast<uint32_t>(found.size()));
  for (uint32_t i = 0; i < found.size(); ++i) {
    WString name;
    if (Utf8ToUtf16(name, found[i].c_str(), -1) < 0)
      return E_FAIL;
    names.ElementAt(i) = name;
  }
  return S_OK;
}

RCPtr<LRegistryKey> LRegistryKey::GetSubKey(const WString &name) {
  StringArrayT<char16_t, char> names;
  if (GetSubKeyNames(names) < 0 || names.Find(name, true) < 0)
    return {};
  return Create(mRoot, mPath + WString(u"\\") + name, mUse64BitView != 0);
}

}  // namespace BV
