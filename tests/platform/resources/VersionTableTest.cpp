/*
 * Checks that the program's version table repeats the VersionRecord strings and that a lookup
 * needs both the right translation and a key that is there.
 */
#include "platform/resources/VersionTable.h"

#include <gtest/gtest.h>

#include "platform/resources/Version.h"

namespace {

using namespace BV::Platform;

TEST(VersionTable, TheProgramHasOneNeutralUnicodeTranslationWithTheVersionRecord) {
  const VersionTable &table = GetProgramVersionTable();
  ASSERT_EQ(table.translations.size(), 1u);
  EXPECT_EQ(table.translations[0].language, 0x0000);
  // 0x04B0 is 1200, the code page number of UTF-16. Language and code page, four hex digits each,
  // make up the "000004b0" used below.
  EXPECT_EQ(table.translations[0].codePage, 0x04B0);
  const struct {
    const char *key;
    const char *value;
  } cases[] = {
      {"CompanyName", VersionRecord::kCompanyName},
      {"ProductName", VersionRecord::kProductName},
      {"ProductVersion", VersionRecord::kProductVersion},
      {"LegalCopyright", VersionRecord::kLegalCopyright},
  };
  for (const auto &c : cases) {
    const std::string_view *value = FindVersionString(table, "000004b0", c.key);
    // Ends the test on a miss, as the next check dereferences the pointer.
    ASSERT_NE(value, nullptr) << c.key;
    EXPECT_EQ(*value, c.value) << c.key;
  }
  EXPECT_EQ(FindVersionString(table, "000004b0", "Comments"), nullptr);
  EXPECT_EQ(FindVersionString(table, "040904b0", "CompanyName"), nullptr);
}

}  // namespace
