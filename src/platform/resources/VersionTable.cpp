/*
 * Keeps the program's version texts as compile-time constants and finds one by table name and key,
 * both compared exactly.
 */
#include "platform/resources/VersionTable.h"

#include "platform/resources/Version.h"

namespace BV::Platform {

namespace {

constexpr VersionString kNeutralStrings[] = {
    {"CompanyName", VersionRecord::kCompanyName},
    {"ProductName", VersionRecord::kProductName},
    {"ProductVersion", VersionRecord::kProductVersion},
    {"LegalCopyright", VersionRecord::kLegalCopyright},
};
constexpr VersionTranslation kTranslations[] = {{0x0000, 0x04B0}};
// The name spells the translation pair above, 0x0000 then 0x04B0, so the two must change together.
constexpr VersionStringTable kStringTables[] = {{"000004b0", kNeutralStrings}};

}  // namespace

const VersionTable &GetProgramVersionTable() {
  static constexpr VersionTable kTable{kTranslations, kStringTables};
  return kTable;
}

const std::string_view *FindVersionString(const VersionTable &table, std::string_view tableName,
                                          std::string_view key) {
  for (const VersionStringTable &strings : table.stringTables) {
    if (strings.name != tableName)
      continue;
    // The result points into the table's own entries, so it lives no longer than they do.
    for (const VersionString &entry : strings.strings)
      if (entry.key == key)
        return &entry.value;
  }
  return nullptr;
}

}  // namespace BV::Platform
