#pragma once

#include <cstdint>

#include "framework/core/StringT.h"
#include "platform/resources/VersionTable.h"

namespace BV {

// The program's version information: company, product and version texts from the version table
// compiled into the program, in the translation that suits the user's language. Reads never fail;
// a missing text is empty.
class Version {
public:
  // The program's own table, chosen for the user's and the system's language.
  Version();
  // Chooses among the translations of `table` by the primary language (the low 10 bits) of the
  // user's language, else the system's, else English, else takes the first. A table without
  // translations throws a runtime error whose message is StartupErrorText(902) when it holds
  // nothing at all, else StartupErrorText(900).
  Version(const Platform::VersionTable &table, uint16_t userLanguage, uint16_t systemLanguage);

  // The text of `key` in the chosen translation's string table (named by its language and code
  // page as eight lower-case hexadecimal digits); empty when there is none.
  WString GetStringFileInfo(const char *key) const;
  WString GetCompanyName() const { return GetStringFileInfo("CompanyName"); }
  WString GetProductName() const { return GetStringFileInfo("ProductName"); }
  WString GetProductVersion() const { return GetStringFileInfo("ProductVersion"); }

private:
  Platform::VersionTable mTable;
  Platform::VersionTranslation mTranslation;
};

// The text for a numbered start-up failure: the framework string table's "EXCEPTION_ID" (empty
// when missing) formatted with the id while an application with that table exists, else the
// built-in English text with the id.
WString StartupErrorText(int32_t errorId);

}  // namespace BV
