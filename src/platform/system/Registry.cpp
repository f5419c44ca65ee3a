/*
 * Keeps typed values in one file per key folder and maps key paths to folders below one of two
 * roots. Each operation on a key first has KeyFolder check the path and pick the root, and nothing
 * on disk is touched before that succeeds. Values are then loaded as a whole list, searched or
 * changed in memory, and for a change written back as a whole file. The store caches nothing
 * between calls, so each call sees what is on disk, and two overlapping changes to one key can
 * lose one of them.
 */
#include "platform/system/Registry.h"

#include "platform/system/Files.h"
#include "platform/system/SpecialFolders.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <utility>

namespace BV::Platform {

namespace {

constexpr std::string_view kHeader = "ferros-registry 1\n";
// The leading dot keeps this file apart from sub-keys, whose names IsValidName refuses when they
// begin with a dot.
constexpr std::string_view kValuesFile = "/.values";
constexpr size_t kMaxValuesFileSize = size_t{1} << 20;

using Values = std::vector<std::pair<std::string, RegistryValue>>;

bool IsValidName(std::string_view name) {
  // The explicit length 3 takes in the zero byte, at which a plain C string would end.
  constexpr std::string_view kForbidden("/\\\0", 3);
  return !name.empty() && name.front() != '.' &&
         name.find_first_of(kForbidden) == std::string_view::npos;
}

// The key's names joined with "/", or nothing when one of them is not valid.
std::optional<std::string> RelativeKeyPath(std::string_view key) {
  std::string path;
  for (;;) {
    // Both separators become "/": "a\b/c" gives "a/b/c". An empty key, a doubled separator or one
    // at either end yields an empty name, which IsValidName refuses.
    const size_t end = key.find_first_of("\\/");
    const std::string_view name = key.substr(0, end);
    if (!IsValidName(name))
      return std::nullopt;
    path += name;
    if (end == std::string_view::npos)
      return path;
    path += '/';
    key.remove_prefix(end + 1);
  }
}

// Makes every missing folder of the path.
bool MakeFolderChain(const std::string &path) {
  // The search starts at 1 so that the leading "/" of an absolute path is not taken for a folder
  // with an empty name. "/a/b" makes "/a" and then "/a/b".
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1))
    MakeFolder(path.substr(0, slash));
  MakeFolder(path);
  // The results of the single steps are not looked at, since folders may already exist; what
  // counts is that the last one is there at the end.
  return FolderExists(path);
}

const char *TypeWord(RegistryType type) {
  switch (type) {
    case RegistryType::Text:
      return "text";
    case RegistryType::Integer:
      return "integer";
    case RegistryType::Binary:
      break;
  }
  return "binary";
}

std::optional<RegistryType> TypeFromWord(std::string_view word) {
  // Comparing with TypeWord keeps reading and writing on the same words; a new type must be added
  // to this list and to TypeWord.
  for (RegistryType type : {RegistryType::Text, RegistryType::Integer, RegistryType::Binary})
    if (word == TypeWord(type))
      return type;
  return std::nullopt;
}

std::optional<size_t> SizeFromDigits(std::string_view digits) {
  // Signs, blanks and an empty field are refused here; a number too large for size_t is refused by
  // from_chars below.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  size_t size = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), size);
  if (error != std::errc() || end != digits.data() + digits.size())
    return std::nullopt;
  return size;
}

// Checked both when writing and when parsing, so that the store does not write an integer it would
// later call damaged.
bool IsValidValue(const RegistryValue &value) {
  return value.type != RegistryType::Integer || value.data.size() == 4;
}

// A linear search, which lets the list keep the order of the file. Names match byte for byte, case
// included.
Values::iterator FindValue(Values &values, std::string_view name) {
  return std::find_if(values.begin(), values.end(),
                      [name](const auto &entry) { return entry.first == name; });
}

// Reads one value record off the front of `rest`; false when it breaks the format.
bool ParseRecord(std::string_view &rest, Values &values) {
  const size_t endOfLine = rest.find('\n');
  if (endOfLine == std::string_view::npos)
    return false;
  const std::string_view line = rest.substr(0, endOfLine);
  rest.remove_prefix(endOfLine + 1);

  const size_t firstBlank = line.find(' ');
  // Without a first blank the search starts at the end of the line and finds nothing, so one check
  // covers both missing blanks.
  const size_t secondBlank = line.find(' ', firstBlank == std::string_view::npos ? line.size()
                                                                                 : firstBlank + 1);
  if (secondBlank == std::string_view::npos)
    return false;
  const auto type = TypeFromWord(line.substr(0, firstBlank));
  const auto nameSize = SizeFromDigits(line.substr(firstBlank + 1, secondBlank - firstBlank - 1));
  const auto dataSize = SizeFromDigits(line.substr(secondBlank + 1));
  // The order matters: the name must fit before its size is subtracted, or the unsigned difference
  // would wrap. ">=" leaves room for the closing line feed. For "text 4 2", then "NameHi" and a
  // line feed, rest has 7 bytes: 2 is less than 7 - 4, and rest[6] is the line feed.
  if (!type || !nameSize || !dataSize || *nameSize > rest.size() ||
      *dataSize >= rest.size() - *nameSize || rest[*nameSize + *dataSize] != '\n')
    return false;

  // Name and data are cut by size, not by searching for an end, so they may hold blanks, line
  // feeds and zero bytes.
  const std::string_view name = rest.substr(0, *nameSize);
  const std::string_view data = rest.substr(*nameSize, *dataSize);
  RegistryValue value{*type, std::vector<uint8_t>(data.begin(), data.end())};
  // A repeated name makes the file damaged rather than letting one of the two values win.
  if (!IsValidValue(value) || FindValue(values, name) != values.end())
    return false;
  values.emplace_back(std::string(name), std::move(value));
  rest.remove_prefix(*nameSize + *dataSize + 1);
  return true;
}

// After a failure, values may still hold the records before the bad one, so callers must go by the
// result. A file with the header alone is valid and holds no values.
bool ParseValues(std::string_view file, Values &values) {
  values.clear();
  if (!file.starts_with(kHeader))
    return false;
  file.remove_prefix(kHeader.size());
  while (!file.empty())
    if (!ParseRecord(file, values))
      return false;
  return true;
}

// Must mirror ParseRecord exactly: sizes count bytes, and the line feed after the data is not part
// of the data size.
std::string SerializeValues(const Values &values) {
  std::string file(kHeader);
  for (const auto &[name, value] : values) {
    file += TypeWord(value.type);
    file += ' ' + std::to_string(name.size()) + ' ' + std::to_string(value.data.size()) + '\n';
    file += name;
    file.append(value.data.begin(), value.data.end());
    file += '\n';
  }
  return file;
}

// The values of the key in `folder`; a key or a value file that does not exist holds none. A
// value file that is no regular file, or larger than any the store writes, is damaged.
RegistryStatus LoadValues(const std::string &folder, Values &values) {
  values.clear();
  std::string file;
  if (!ReadWholeFile(folder + std::string(kValuesFile), kMaxValuesFileSize, file)) {
    // A missing file counts as an empty list, not an error. That lets WriteValue start a new key,
    // while ReadValue and DeleteValue report NotFound because their search finds nothing.
    if (errno == ENOENT || errno == ENOTDIR)
      return RegistryStatus::Ok;
    // Damaged tells the caller that the file itself is at fault and can be set aside; Failed
    // covers other errors, such as a refused permission.
    return (errno == EISDIR || errno == EINVAL || errno == EFBIG) ? RegistryStatus::Damaged : RegistryStatus::Failed;
  }
  return ParseValues(file, values) ? RegistryStatus::Ok : RegistryStatus::Damaged;
}

// Replaces the key's value file as a whole, so a reader sees the old or the new file.
RegistryStatus StoreValues(const std::string &folder, const Values &values) {
  const std::string file = SerializeValues(values);
  return ReplaceFile(folder + std::string(kValuesFile), file.data(), file.size()) ? RegistryStatus::Ok
                                                                                    : RegistryStatus::Failed;
}

}  // namespace

RegistryValue RegistryValue::FromText(std::string_view text) {
  return {RegistryType::Text, std::vector<uint8_t>(text.begin(), text.end())};
}

RegistryValue RegistryValue::FromInteger(uint32_t number) {
  // Each cast keeps the low 8 bits, lowest byte first: 0x12345678 is stored as 78 56 34 12,
  // whatever the byte order of the machine.
  return {RegistryType::Integer,
          {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8),
           static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(number >> 24)}};
}

RegistryValue RegistryValue::FromBinary(std::vector<uint8_t> bytes) {
  return {RegistryType::Binary, std::move(bytes)};
}

std::string RegistryValue::Text() const { return std::string(data.begin(), data.end()); }

std::optional<uint32_t> RegistryValue::Integer() const {
  // The fields are public, so the size is checked again before four bytes are indexed.
  if (type != RegistryType::Integer || data.size() != 4)
    return std::nullopt;
  // Widening to uint32_t first keeps the shifts unsigned; a plain uint8_t would become a signed
  // int, and a top byte of 0x80 or more would reach its sign bit.
  return uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 |
         uint32_t{data[3]} << 24;
}

RegistryFolders DefaultRegistryFolders(const std::string &company) {
  if (!IsValidName(company))
    return {};
  const std::string config = GetUserConfigFolder();
  // Without a config folder only the user root stays empty, so the machine root can still be read.
  return {config.empty() ? std::string() : config + "/" + company + "/registry",
          "/etc/" + company + "/registry"};
}

RegistryStore::RegistryStore(RegistryFolders folders) : mFolders(std::move(folders)) {}

// Sets folder only when it returns Ok. The path is checked before the root, so a bad name gives
// InvalidName even when the root folder is unknown.
RegistryStatus RegistryStore::KeyFolder(RegistryRoot root, std::string_view key,
                                        std::string &folder) const {
  const auto path = RelativeKeyPath(key);
  if (!path)
    return RegistryStatus::InvalidName;
  const std::string &rootFolder =
      root == RegistryRoot::CurrentUser ? mFolders.currentUser : mFolders.localMachine;
  if (rootFolder.empty())
    return RegistryStatus::Failed;
  folder = rootFolder + "/" + *path;
  return RegistryStatus::Ok;
}

RegistryStatus RegistryStore::OpenKey(RegistryRoot root, std::string_view key) const {
  std::string folder;
  if (const RegistryStatus status = KeyFolder(root, key, folder); status != RegistryStatus::Ok)
    return status;
  // Only the folder counts: a key exists without a value file, and also with a damaged one.
  return FolderExists(folder) ? RegistryStatus::Ok : RegistryStatus::NotFound;
}

RegistryStatus RegistryStore::CreateKey(RegistryRoot root, std::string_view key) const {
  std::string folder;
  if (const RegistryStatus status = KeyFolder(root, key, folder); status != RegistryStatus::Ok)
    return status;
  if (root == RegistryRoot::LocalMachine)
    return RegistryStatus::ReadOnly;
  return MakeFolderChain(folder) ? RegistryStatus::Ok : RegistryStatus::Failed;
}

// Leaves value untouched unless the result is Ok, so a caller may fill it with a default
// beforehand.
RegistryStatus RegistryStore::ReadValue(RegistryRoot root, std::string_view key,
                                        std::string_view name, RegistryValue &value) const {
  std::string folder;
  Values values;
  if (const RegistryStatus status = KeyFolder(root, key, folder); status != RegistryStatus::Ok)
    return status;
  if (const RegistryStatus status = LoadValues(folder, values); status != RegistryStatus::Ok)
    return status;
  const auto found = FindValue(values, name);
  if (found == values.end())
    return RegistryStatus::NotFound;
  value = std::move(found->second);
  return RegistryStatus::Ok;
}

RegistryStatus RegistryStore::WriteValue(RegistryRoot root, std::string_view key,
                                         std::string_view name, const RegistryValue &value) const {
  // Checked before the disk is touched: one malformed integer in the file would make all values of
  // the key unreadable.
  if (!IsValidValue(value))
    return RegistryStatus::InvalidValue;
  std::string folder;
  Values values;
  if (const RegistryStatus status = KeyFolder(root, key, folder); status != RegistryStatus::Ok)
    return status;
  if (root == RegistryRoot::LocalMachine)
    return RegistryStatus::ReadOnly;
  // The folder must exist before StoreValues can put a file into it.
  if (!MakeFolderChain(folder))
    return RegistryStatus::Failed;
  // The other values are loaded because the file is rewritten whole. Returning on Damaged here is
  // what keeps a broken file from being overwritten.
  if (const RegistryStatus status = LoadValues(folder, values); status != RegistryStatus::Ok)
    return status;
  // A replaced value keeps its place in the file; a new one goes to the end.
  if (const auto found = FindValue(values, name); found != values.end())
    found->second = value;
  else
    values.emplace_back(std::string(name), value);
  return StoreValues(folder, values);
}

RegistryStatus RegistryStore::DeleteValue(RegistryRoot root, std::string_view key,
                                          std::string_view name) const {
  std::string folder;
  Values values;
  if (const RegistryStatus status = KeyFolder(root, key, folder); status != RegistryStatus::Ok)
    return status;
  if (root == RegistryRoot::LocalMachine)
    return RegistryStatus::ReadOnly;
  if (const RegistryStatus status = LoadValues(folder, values); status != RegistryStatus::Ok)
    return status;
  const auto found = FindValue(values, name);
  if (found == values.end())
    return RegistryStatus::NotFound;
  values.erase(found);
  // Deleting the last value leaves a file with just the header; the key itself stays.
  return StoreValues(folder, values);
}

RegistryStatus RegistryStore::SetAsideDamagedValues(RegistryRoot root, std::string_view key) const {
  if (root == RegistryRoot::LocalMachine)
    return RegistryStatus::ReadOnly;
  std::string folder;
  if (const RegistryStatus status = KeyFolder(root, key, folder); status != RegistryStatus::Ok)
    return status;
  Values values;
  const std::string file = folder + std::string(kValuesFile);
  // The full parse decides, so the file is moved under the same rules by which ReadValue and
  // WriteValue refuse it.
  if (LoadValues(folder, values) != RegistryStatus::Damaged)
    return RegistryStatus::Ok;
  return RenameFile(file, file + ".damaged") ? RegistryStatus::Ok : RegistryStatus::Failed;
}

RegistryStatus RegistryStore::RemoveLeftOvers(RegistryRoot root, std::string_view key) const {
  std::string folder;
  if (const RegistryStatus status = KeyFolder(root, key, folder); status != RegistryStatus::Ok)
    return status;
  if (root == RegistryRoot::LocalMachine)
    return RegistryStatus::ReadOnly;
  RemoveReplacementLeftOvers(folder + std::string(kValuesFile));
  return RegistryStatus::Ok;
}

RegistryStatus RegistryStore::ListSubKeys(RegistryRoot root, std::string_view key,
                                          std::vector<std::string> &names) const {
  // Cleared first, so an early return does not leave names from a former call.
  names.clear();
  std::string folder;
  std::vector<FolderEntry> entries;
  if (const RegistryStatus status = KeyFolder(root, key, folder); status != RegistryStatus::Ok)
    return status;
  // Asked separately so that a missing key gives NotFound and an unreadable one Failed.
  if (!FolderExists(folder))
    return RegistryStatus::NotFound;
  if (!ListFolder(folder, entries))
    return RegistryStatus::Failed;
  // Folders that KeyFolder would refuse as names, such as ".cache", are left out, so each name
  // listed can be appended to the key and opened.
  for (FolderEntry &entry : entries)
    if (entry.isFolder && IsValidName(entry.name))
      names.push_back(std::move(entry.name));
  std::sort(names.begin(), names.end());
  return RegistryStatus::Ok;
}

}  // namespace BV::Platform
