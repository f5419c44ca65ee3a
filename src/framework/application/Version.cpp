/*
 * Chooses one translation when a Version is built and uses it for each later lookup. The
 * constructor throws if the table lists no translation, with a message from StartupErrorText,
 * which works with or without an application. GetStringFileInfo turns the chosen translation into
 * the name of a string table and looks the key up there.
 */
#include "framework/application/Version.h"

#include <stdexcept>

#include "framework/core/ApplicationServices.h"
#include "framework/core/Exception.h"
#include "framework/core/StringTable.h"
#include "platform/system/LanguageId.h"

namespace BV {

namespace {

// The region sits above these 10 bits: 0x0409 and 0x0809 both give 0x09 under the mask, so
// American and British English match each other.
constexpr uint16_t kPrimaryLanguageMask = 0x3FF;
constexpr uint16_t kEnglish = 0x09;

// Error ids of a version table that cannot be read.
constexpr int32_t kNoTranslationError = 900;
constexpr int32_t kNoVersionInfoError = 902;

// The first translation whose primary language is that of `language`; null when none is.
const Platform::VersionTranslation *FindLanguage(const Platform::VersionTable &table, uint16_t language) {
  for (const Platform::VersionTranslation &translation : table.translations)
    if ((translation.language & kPrimaryLanguageMask) == (language & kPrimaryLanguageMask))
      return &translation;
  return nullptr;
}

}  // namespace

Version::Version()
    : Version(Platform::GetProgramVersionTable(), Platform::UserLanguageId(), Platform::SystemLanguageId()) {}

Version::Version(const Platform::VersionTable &table, uint16_t userLanguage, uint16_t systemLanguage)
    : mTable(table) {
  if (table.translations.empty()) {
    const int32_t errorId = table.stringTables.empty() ? kNoVersionInfoError : kNoTranslationError;
    BV_THROW(std::runtime_error, StartupErrorText(errorId).ToNarrowString().GetChars(), "BV::Version::Version");
  }
  const Platform::VersionTranslation *chosen = FindLanguage(table, userLanguage);
  if (!chosen)
    chosen = FindLanguage(table, systemLanguage);
  if (!chosen)
    chosen = FindLanguage(table, kEnglish);
  // The throw above guarantees that front() exists. The translation is copied because `chosen`
  // points into the caller's table, which may go before this object does.
  mTranslation = chosen ? *chosen : table.translations.front();
}

WString Version::GetStringFileInfo(const char *key) const {
  // Language 0x0409 and code page 1200 (0x04B0) give "040904b0"; the zero padding keeps the name
  // at eight digits.
  const NString tableName = NString::Format("%04x%04x", mTranslation.language, mTranslation.codePage);
  const std::string_view *value = Platform::FindVersionString(mTable, tableName.GetChars(), key);
  if (!value)
    return WString();
  WString text;
  // The length goes along because a string_view need not end in a null character.
  text.AssignFromNarrow(value->data(), static_cast<uint32_t>(value->size()));
  return text;
}

WString StartupErrorText(int32_t errorId) {
  if (IApplicationServices *application = GetApplication())
    if (const RCPtr<LStringTable> table = application->GetFrameworkStringTable()) {
      WString format;
      table->GetString(u"EXCEPTION_ID", format);
      // The table's text is used as a format string, so it has to take exactly one integer, as the
      // %d of the built-in text does.
      return format.IsEmpty() ? WString() : WString::Format(format.GetChars(), errorId);
    }
  return WString::Format(
      u"The application encountered problems during startup and will now close.  (Error code = %d)", errorId);
}

}  // namespace BV
