/*
 * Checks how Version chooses a translation and reads its texts, and where StartupErrorText gets
 * its wording. The tables are small constant arrays: a list of language and code page pairs, and
 * string tables named after such pairs. Version first settles on a pair from the list, then looks
 * up the table with that name, so the two arrays can disagree and the tests use this. The error
 * text depends on the application that exists at the time of the call, which makes the order of
 * steps in the last test matter.
 */
#include "framework/application/Version.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "framework/core/StringTable.h"
#include "platform/resources/Version.h"
#include "platform/resources/VersionTable.h"
#include "support/TestApplication.h"
#include "support/ThrowText.h"

namespace {

using BV::RCPtr;
using BV::Version;
using BV::WString;
using BV::Platform::VersionString;
using BV::Platform::VersionStringTable;
using BV::Platform::VersionTable;
using BV::Platform::VersionTranslation;

std::string Narrow(const WString &text) { return text.ToNarrowString().GetChars(); }

// Four translations, each naming itself as its company.
constexpr VersionString kGerman[] = {{"CompanyName", "German"}};
constexpr VersionString kFrench[] = {{"CompanyName", "French"}, {"ProductName", "Produit"}};
constexpr VersionString kEnglish[] = {{"CompanyName", "English"}, {"ProductVersion", "1.2.3"}};
constexpr VersionString kJapanese[] = {{"CompanyName", "Japanese"}};
// A name is the language and then the code page, four hexadecimal digits each: 0x040C with 0x04E4
// gives "040c04e4".
constexpr VersionStringTable kTables[] = {
    {"040704b0", kGerman}, {"040c04e4", kFrench}, {"040904b0", kEnglish}, {"041104b0", kJapanese}};
constexpr VersionTranslation kAll[] = {{0x0407, 0x04B0}, {0x040C, 0x04E4}, {0x0409, 0x04B0}, {0x0411, 0x04B0}};
// English is missing from the list while its string table remains in kTables, so the choice must
// come from the list.
constexpr VersionTranslation kNoEnglish[] = {{0x0407, 0x04B0}, {0x040C, 0x04E4}, {0x0411, 0x04B0}};

TEST(Version, ChoosesTheUserLanguageElseTheSystemsElseEnglishElseTheFirst) {
  const VersionTable all{kAll, kTables};
  const VersionTable noEnglish{kNoEnglish, kTables};
  // The low ten bits of a language identifier are its primary language: 0x0807 and 0x0407 both
  // give 0x07, and 0x0C0C and 0x040C both give 0x0C. 0x0410 and 0x0412 give 0x10 and 0x12, which
  // no entry has, so the choice falls to English, or to the first entry, German, when English is
  // not listed.
  const struct {
    const VersionTable *table;
    uint16_t user;
    uint16_t system;
    const char *company;
  } cases[] = {
      {&all, 0x0407, 0x040C, "German"},
      {&all, 0x0807, 0x040C, "German"},  // Swiss German: the primary language decides
      {&all, 0x0410, 0x040C, "French"},  // Italian user, French system
      {&all, 0x0410, 0x0C0C, "French"},
      {&all, 0x0410, 0x0412, "English"},
      {&all, 0x0809, 0x0412, "English"},
      {&noEnglish, 0x0410, 0x0412, "German"},
      {&noEnglish, 0x0411, 0x0409, "Japanese"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Narrow(Version(*c.table, c.user, c.system).GetCompanyName()), c.company)
        << std::hex << c.user << " " << c.system;
}

TEST(Version, ReadsTheChosenTranslationsTableByItsLowerCaseHexadecimalName) {
  const VersionTable all{kAll, kTables};
  // English is found in "040904b0", French (code page 0x04E4) in "040c04e4".
  const Version english(all, 0x0409, 0x0409);
  EXPECT_EQ(Narrow(english.GetProductVersion()), "1.2.3");
  // The French table does have a ProductName, so the empty text also shows that other translations
  // are not searched.
  EXPECT_EQ(Narrow(english.GetProductName()), "") << "a missing key is empty";
  EXPECT_EQ(Narrow(english.GetStringFileInfo("LegalCopyright")), "");
  const Version french(all, 0x040C, 0x0409);
  EXPECT_EQ(Narrow(french.GetProductName()), "Produit");

  // A translation without a string table reads empty texts.
  constexpr VersionTranslation korean[] = {{0x0412, 0x04B0}};
  // The one listed pair is chosen, but no table is called "041204b0"; that is no error.
  EXPECT_EQ(Narrow(Version(VersionTable{korean, kTables}, 0x0412, 0x0412).GetCompanyName()), "");
}

TEST(Version, TheProgramsVersionIsTheCompiledInRecord) {
  // Compared with the record's constants instead of literal texts, so a new version number needs
  // no change here.
  const Version version;
  EXPECT_EQ(Narrow(version.GetCompanyName()), BV::Platform::VersionRecord::kCompanyName);
  EXPECT_EQ(Narrow(version.GetProductName()), BV::Platform::VersionRecord::kProductName);
  EXPECT_EQ(Narrow(version.GetProductVersion()), BV::Platform::VersionRecord::kProductVersion);
  EXPECT_EQ(Narrow(version.GetStringFileInfo("LegalCopyright")), BV::Platform::VersionRecord::kLegalCopyright);
}

TEST(Version, ATableWithoutTranslationsCannotBeRead) {
  // An entirely empty table gives code 902, one with string tables but no translations 900. The
  // texts stop after "Line " and so do not fix the line number.
  const struct {
    VersionTable table;
    std::string text;
  } cases[] = {
      {VersionTable{},
       "Runtime Error : The application encountered problems during startup and will now close.  "
       "(Error code = 902) : BV::Version::Version : framework/application/Version : Line "},
      {VersionTable{{}, kTables},
       "Runtime Error : The application encountered problems during startup and will now close.  "
       "(Error code = 900) : BV::Version::Version : framework/application/Version : Line "},
  };
  for (const auto &c : cases) {
    try {
      Version version(c.table, 0x0409, 0x0409);
      // Reached only when the constructor did not throw.
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const std::runtime_error &e) {
      ExpectTextWithLine(e, c.text);
    }
  }
}

TEST(Version, StartupErrorTextComesFromTheFrameworkTableOnceTheApplicationExists) {
  // No application has been created in this test yet, so this has to stay ahead of the blocks
  // below.
  EXPECT_EQ(Narrow(BV::StartupErrorText(902)),
            "The application encountered problems during startup and will now close.  (Error code = 902)");

  const RCPtr<BV::LStringTable> strings = BV::LStringTable::Create();
  strings->SetString(u"EXCEPTION_ID", u"Startfehler %d.");
  {
    // The application lives until the end of its block, so each block tests one string table setup
    // by itself.
    const auto application = BV::Test::TestApplication::Create(strings);
    EXPECT_EQ(Narrow(BV::StartupErrorText(901)), "Startfehler 901.");
  }
  {
    // A table without the entry gives an empty text; an application without a table the
    // built-in one.
    const auto application = BV::Test::TestApplication::Create(BV::LStringTable::Create());
    EXPECT_EQ(Narrow(BV::StartupErrorText(901)), "");
  }
  {
    const auto application = BV::Test::TestApplication::Create();
    EXPECT_EQ(Narrow(BV::StartupErrorText(903)),
              "The application encountered problems during startup and will now close.  (Error code = 903)");
  }
}

}  // namespace
