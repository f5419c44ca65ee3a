#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A small store of keys and typed values on disk, in place of the Windows registry.
//
// Two roots: the current user's (read and write) and the machine's (always read only here).
// A key is a path of names below its root, separated by "\" or "/"; every name must be
// non-empty and must not begin with "." (which keeps "." and ".." out), so a key never leaves
// its root. Each key is a folder of the same path below the root folder; its sub-keys are its
// sub-folders and its values live in the key folder's file ".values":
//
//   "ferros-registry 1\n"                      header
//   then for each value, in the order written:
//   <type> <name size> <data size> "\n"        type: text | integer | binary; sizes in bytes,
//   <name bytes> <data bytes> "\n"             decimal digits only
//
// Text data is UTF-8 without a terminator; integer data is 4 bytes, little-endian (a DWORD);
// binary data is any bytes. Value names are any bytes, unique in the file. A file that breaks
// any of these rules, or is no regular file, or is larger than 1 MiB, is damaged: reading from
// it fails, and the store refuses to write over it. Writes replace the file atomically (a new
// file "..values.ferros-tmp-XXXXXX" in the same folder, then a rename; see ReplaceFile).
//
// Writers of the same key must not run at the same time (the store takes no lock).
namespace BV::Platform {

enum class RegistryRoot { CurrentUser, LocalMachine };

enum class RegistryStatus {
  Ok,
  NotFound,      // no such key or value
  InvalidName,   // a key path that breaks the naming rules
  InvalidValue,  // an integer value whose data is not 4 bytes
  ReadOnly,      // a write to the machine root
  Damaged,       // the key's value file breaks the format
  Failed,        // the system refused (errno tells why), or the root folder is unknown
};

enum class RegistryType { Text, Integer, Binary };

struct RegistryValue {
  RegistryType type = RegistryType::Binary;
  std::vector<uint8_t> data;

  static RegistryValue FromText(std::string_view text);
  static RegistryValue FromInteger(uint32_t number);
  static RegistryValue FromBinary(std::vector<uint8_t> bytes);

  // The data as text (whatever the type).
  std::string Text() const;
  // The number of an integer value; nothing for other types.
  std::optional<uint32_t> Integer() const;
};

struct RegistryFolders {
  std::string currentUser;
  std::string localMachine;
};

// $XDG_CONFIG_HOME/<company>/registry (default ~/.config) and /etc/<company>/registry. Both are
// empty, and every operation then fails, when the company name breaks the naming rules of keys.
RegistryFolders DefaultRegistryFolders(const std::string &company);

class RegistryStore {
public:
  explicit RegistryStore(RegistryFolders folders);

  // Ok when the key exists.
  RegistryStatus OpenKey(RegistryRoot root, std::string_view key) const;
  // Creates the key and any missing keys above it.
  RegistryStatus CreateKey(RegistryRoot root, std::string_view key) const;
  RegistryStatus ReadValue(RegistryRoot root, std::string_view key, std::string_view name,
                           RegistryValue &value) const;
  // Creates the key when needed; replaces a value of the same name.
  RegistryStatus WriteValue(RegistryRoot root, std::string_view key, std::string_view name,
                            const RegistryValue &value) const;
  RegistryStatus DeleteValue(RegistryRoot root, std::string_view key, std::string_view name) const;
  // Moves a key's damaged value file aside, to ".values.damaged" beside it (replacing an older
  // one), so that the key can be written afresh: what the file held is kept there, and the key
  // holds no values until it is written. A file that is not damaged stays as it is (Ok).
  RegistryStatus SetAsideDamagedValues(RegistryRoot root, std::string_view key) const;
  // Removes the new value files that interrupted writes left in the key's folder; for a start
  // of the program, before it writes the key. Ok also when the key does not exist.
  RegistryStatus RemoveLeftOvers(RegistryRoot root, std::string_view key) const;
  // The names of the key's direct sub-keys, in byte order.
  RegistryStatus ListSubKeys(RegistryRoot root, std::string_view key,
                             std::vector<std::string> &names) const;

private:
  RegistryStatus KeyFolder(RegistryRoot root, std::string_view key, std::string &folder) const;

  RegistryFolders mFolders;
};

}  // namespace BV::Platform
