/*
 * Turns a POSIX locale name into a Windows language id by looking it up in constant tables, one
 * per language. The name comes from the environment for the user's language, or from a locale
 * setting file for the system's. Both ways end in the same lookup, so they treat unknown languages
 * and territories alike. No state is kept: the environment or the files are read again on every
 * call.
 */
#include "platform/system/LanguageId.h"

#include <cstdlib>
#include <fstream>
#include <span>

namespace BV::Platform {

namespace {

struct Territory {
  std::string_view name;
  uint16_t id;
};

// A language of the program's texts with its territories; the first is the language's default.
struct Language {
  std::string_view name;
  std::span<const Territory> territories;
};

// A territory is looked up only within its own language, so "US" may stand here and in the Spanish
// table with different ids. New entries go after the first, which answers for a bare "en".
constexpr Territory kEnglish[] = {{"US", 0x0409}, {"GB", 0x0809}, {"AU", 0x0C09}, {"CA", 0x1009}, {"NZ", 0x1409},
                                  {"IE", 0x1809}, {"ZA", 0x1C09}, {"JM", 0x2009}, {"BZ", 0x2809}, {"TT", 0x2C09},
                                  {"ZW", 0x3009}, {"PH", 0x3409}, {"IN", 0x4009}, {"MY", 0x4409}, {"SG", 0x4809}};
constexpr Territory kSpanish[] = {{"ES", 0x0C0A}, {"MX", 0x080A}, {"GT", 0x100A}, {"CR", 0x140A}, {"PA", 0x180A},
                                  {"DO", 0x1C0A}, {"VE", 0x200A}, {"CO", 0x240A}, {"PE", 0x280A}, {"AR", 0x2C0A},
                                  {"EC", 0x300A}, {"CL", 0x340A}, {"UY", 0x380A}, {"PY", 0x3C0A}, {"BO", 0x400A},
                                  {"SV", 0x440A}, {"HN", 0x480A}, {"NI", 0x4C0A}, {"PR", 0x500A}, {"US", 0x540A}};
constexpr Territory kGerman[] = {{"DE", 0x0407}, {"CH", 0x0807}, {"AT", 0x0C07}, {"LU", 0x1007}, {"LI", 0x1407}};
constexpr Territory kJapanese[] = {{"JP", 0x0411}};
constexpr Territory kFrench[] = {{"FR", 0x040C}, {"BE", 0x080C}, {"CA", 0x0C0C},
                                 {"CH", 0x100C}, {"LU", 0x140C}, {"MC", 0x180C}};
constexpr Territory kItalian[] = {{"IT", 0x0410}, {"CH", 0x0810}};
constexpr Territory kKorean[] = {{"KR", 0x0412}};
// Simplified by default and in mainland China and Singapore, Traditional in Taiwan, Hong Kong and
// Macao.
constexpr Territory kChinese[] = {{"CN", 0x0804}, {"TW", 0x0404}, {"HK", 0x0C04}, {"SG", 0x1004}, {"MO", 0x1404}};

constexpr Language kLanguages[] = {{"en", kEnglish}, {"es", kSpanish}, {"de", kGerman},  {"ja", kJapanese},
                                   {"fr", kFrench},  {"it", kItalian}, {"ko", kKorean}, {"zh", kChinese}};

}  // namespace

uint16_t LanguageIdFromLocale(std::string_view locale) {
  // "de_AT.UTF-8@euro" is cut at index 5 to "de_AT", then split into "de" and "AT", which gives
  // 0x0C07. When neither sign occurs, end is npos and substr keeps the whole name.
  const size_t end = locale.find_first_of(".@");
  locale = locale.substr(0, end);
  const size_t underscore = locale.find('_');
  const std::string_view language = locale.substr(0, underscore);
  const std::string_view territory =
      underscore == std::string_view::npos ? std::string_view() : locale.substr(underscore + 1);
  // Names are compared exactly, upper and lower case included.
  for (const Language &entry : kLanguages) {
    if (entry.name != language)
      continue;
    for (const Territory &known : entry.territories)
      if (known.name == territory)
        return known.id;
    // Reached with no territory or an unknown one. front() needs a table with at least one entry.
    return entry.territories.front().id;
  }
  return kEnglishUnitedStates;
}

uint16_t UserLanguageId() {
  // The first variable with a value decides alone: LC_ALL=C gives English even when LANG names
  // German.
  for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char *value = std::getenv(name); value && value[0] != '\0')
      return LanguageIdFromLocale(value);
  return kEnglishUnitedStates;
}

uint16_t SystemLanguageId() {
  // The second file is read only when the first yields no LANG or an empty one.
  for (const char *path : {"/etc/locale.conf", "/etc/default/locale"})
    if (const std::string lang = LangFromLocaleFile(path); !lang.empty())
      return LanguageIdFromLocale(lang);
  return kEnglishUnitedStates;
}

std::string LangFromLocaleFile(const std::string &path) {
  std::ifstream file(path);
  std::string lang;
  // A file that cannot be opened fails the first getline, so lang stays empty.
  for (std::string line; std::getline(file, line);) {
    std::string_view rest = line;
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
      rest.remove_prefix(1);
    if (rest.starts_with("export "))
      rest.remove_prefix(7);
    // The "=" in the pattern keeps LANGUAGE= lines out.
    if (!rest.starts_with("LANG="))
      continue;
    rest.remove_prefix(5);
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (rest.size() >= 2 && (rest.front() == '"' || rest.front() == '\'') && rest.back() == rest.front())
      rest = rest.substr(1, rest.size() - 2);
    // As when the shell reads the file, the last assignment wins.
    lang = std::string(rest);
  }
  return lang;
}

}  // namespace BV::Platform
