#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Windows language ids (primary language in the low 10 bits, sub-language above) for the user's
// and the system's locale, as POSIX names them ("de_DE.UTF-8", "zh_TW", "fr").
namespace BV::Platform {

// English (United States), the id of every locale outside the nine languages the program's
// texts come in ("C", "POSIX", "pl_PL", an empty name).
inline constexpr uint16_t kEnglishUnitedStates = 0x0409;

// The id of a POSIX locale name: language, optional "_" territory, optional "." code set and
// "@" modifier. A territory the table does not know gives the language's default territory.
uint16_t LanguageIdFromLocale(std::string_view locale);

// The user's interface language: the first of LC_ALL, LC_MESSAGES and LANG that is set and not
// empty, as the C library picks the locale of messages.
uint16_t UserLanguageId();

// The system's language: LANG of the system's locale setting (/etc/locale.conf, else
// /etc/default/locale).
uint16_t SystemLanguageId();

// LANG of a locale setting file of shell assignments; empty when the file or the line is missing.
std::string LangFromLocaleFile(const std::string &path);

}  // namespace BV::Platform
