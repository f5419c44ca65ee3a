#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The program's version information, compiled in: the languages it is written for and, per
// language and code page, a table of named texts. It takes the place of a module's version
// resource and keeps its layout, so that readers pick a language as they would there.
namespace BV::Platform {

struct VersionString {
  std::string_view key;    // "CompanyName", "ProductName", ...
  std::string_view value;  // UTF-8
};

// One (language, code page) pair of the translation list.
struct VersionTranslation {
  uint16_t language;
  uint16_t codePage;
};

// The texts of one translation, named by the language and the code page as eight lower-case
// hexadecimal digits ("000004b0" for language 0x0000, code page 0x04B0).
struct VersionStringTable {
  std::string_view name;
  std::span<const VersionString> strings;
};

struct VersionTable {
  std::span<const VersionTranslation> translations;
  std::span<const VersionStringTable> stringTables;
};

// The program's own table: one translation, the neutral language with the Unicode code page,
// holding the values of the version record (platform/resources/Version.h).
const VersionTable &GetProgramVersionTable();

// The value of `key` in the string table `tableName`; null when the table or the key is missing.
const std::string_view *FindVersionString(const VersionTable &table, std::string_view tableName,
                                          std::string_view key);

}  // namespace BV::Platform
