/*
 * Checks how a 16-bit language identifier is derived from locale text, from the environment and
 * from a settings file. Most of the checks run over tables of input and expected result, so a new
 * case is one more row. LanguageIdFromLocale maps a single name, UserLanguageId chooses which
 * environment variable supplies the name, and LangFromLocaleFile returns the name as text without
 * mapping it. The tests share no state.
 */
#include "platform/system/LanguageId.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/TestFolders.h"

namespace {

using namespace BV::Platform;
using BV::Test::ScopedVariable;
using BV::Test::TemporaryFolder;
using BV::Test::WriteTextFile;

// A country without an identifier of its own falls back to its language, so de_BE gives 0x0407
// just as plain de does. Matching is case-sensitive: DE_de is not taken for German and gives
// 0x0409.
TEST(LanguageId, FromLocaleNames) {
  const struct {
    const char *locale;
    uint16_t id;
  } cases[] = {
      {"de_DE.UTF-8", 0x0407}, {"de_AT", 0x0C07},       {"de", 0x0407},         {"de_BE.UTF-8", 0x0407},
      {"en_US.UTF-8", 0x0409}, {"en_GB", 0x0809},       {"es_ES.UTF-8", 0x0C0A}, {"es_MX", 0x080A},
      {"fr_FR@euro", 0x040C},  {"fr_CA.UTF-8", 0x0C0C}, {"it_IT", 0x0410},      {"it_CH", 0x0810},
      {"ja_JP.eucJP", 0x0411}, {"ko_KR.UTF-8", 0x0412}, {"zh_CN.UTF-8", 0x0804}, {"zh_SG", 0x1004},
      {"zh_TW.UTF-8", 0x0404}, {"zh_HK", 0x0C04},       {"zh_MO", 0x1404},      {"zh", 0x0804},
      // Outside the program's languages, and the C locale: English (United States).
      {"pl_PL.UTF-8", 0x0409}, {"C", 0x0409},           {"POSIX", 0x0409},      {"C.UTF-8", 0x0409},
      {"", 0x0409},            {"DE_de", 0x0409},
  };
  for (const auto &c : cases)
    EXPECT_EQ(LanguageIdFromLocale(c.locale), c.id) << c.locale;
}

TEST(LanguageId, UserLanguageTakesTheFirstSetOfLcAllLcMessagesLang) {
  const struct {
    const char *all;
    const char *messages;
    const char *lang;
    uint16_t id;
  } cases[] = {
      {nullptr, nullptr, "fr_FR.UTF-8", 0x040C},
      {nullptr, "ja_JP.UTF-8", "fr_FR.UTF-8", 0x0411},
      {"it_IT.UTF-8", "ja_JP.UTF-8", "fr_FR.UTF-8", 0x0410},
      {"", "", "de_CH.UTF-8", 0x0807},  // empty values count as unset
      {nullptr, nullptr, nullptr, 0x0409},
  };
  for (const auto &c : cases) {
    // All three variables are set up in each case, so that the locale of the machine running the
    // tests cannot decide the result.
    ScopedVariable all("LC_ALL", c.all);
    ScopedVariable messages("LC_MESSAGES", c.messages);
    ScopedVariable lang("LANG", c.lang);
    EXPECT_EQ(UserLanguageId(), c.id) << (c.lang ? c.lang : "(no LANG)");
  }
}

// The last assignment wins, quotes and a leading export are dropped, and LANGUAGE is not mistaken
// for LANG.
TEST(LanguageId, LangOfALocaleSettingFile) {
  TemporaryFolder folder;
  const struct {
    const char *text;
    const char *lang;
  } cases[] = {
      {"LANG=de_DE.UTF-8\n", "de_DE.UTF-8"},
      {"# set by the installer\nLC_TIME=en_GB.UTF-8\n  LANG=\"fr_FR.UTF-8\"\n", "fr_FR.UTF-8"},
      {"export LANG='ja_JP.UTF-8'\n", "ja_JP.UTF-8"},
      {"LANG=en_US.UTF-8\nLANG=it_IT.UTF-8\n", "it_IT.UTF-8"},
      {"LANGUAGE=de_DE:en\nLC_ALL=C\n", ""},
  };
  for (const auto &c : cases) {
    WriteTextFile(folder / "locale", c.text);
    EXPECT_EQ(LangFromLocaleFile(folder / "locale"), c.lang) << c.text;
  }
  // A missing file gives the same empty text as a file without LANG.
  EXPECT_EQ(LangFromLocaleFile(folder / "missing"), "");
}

}  // namespace
