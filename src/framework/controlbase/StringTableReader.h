#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

#include "framework/controlbase/SkinDocumentReader.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/core/StringTable.h"

namespace BV {

// Reads the string-table documents and keeps, for the one language chosen while loading, every
// table by id ("Framework", "|" and the application name, or "<owner class>|<control name>"),
// each a map from string id to text.
//
// A document holds "StringTable" elements with an "ID", holding "String" elements with an "ID",
// holding one "Locale" element per language: its "LCID" (SkinAttributes::ParseInt's syntax) and,
// as its text, the string in that language, kept exactly as written.
class StringTableReader final : private SkinDocumentReader {
public:
  using SkinDocumentReader::GetLastError;

  // Reads the application's document, then the framework's (each "::NAME" or a file path);
  // `applicationName` takes the name of an "Application" element. The application's document is
  // read in `language`; when that gives no text at all, in its primary language (for the
  // Traditional Chinese locales 0x0404, 0x0C04 and 0x1404 that is 0x7C04, else the low eight
  // bits), and then in English (0x0009). The framework's document goes the same way from the
  // language the application's settled on, which it then settles itself (GetLanguageId). Only
  // texts of the language a document settles on are kept. Returns 0, or E_OUTOFMEMORY when a
  // file found no room (the rest is then not read). A document that is missing or not well
  // formed gives what it can; its error is kept (GetLastError) and logged.
  BVRESULT LoadStringTables(const WString &applicationSource, const WString &frameworkSource, int32_t language,
                            WString &applicationName);
  // Reads one document of `length` bytes, which `source` names in its error, in `language` and,
  // while that gives no text, in its fallbacks as above; `language` becomes the language settled
  // on. 0, or E_FAIL when the document is not well formed (what came before its error stays).
  BVRESULT Read(const char *data, size_t length, const WString &source, int32_t &language,
                WString &applicationName);
  // The language of the texts loaded; none before loading.
  std::optional<int32_t> GetLanguageId() const { return mLanguageId; }
  // A copy of the table of that id, which its holder alone changes; null when there is none.
  RCPtr<LStringTable> GetStringTable(const WString &tableId) const;

private:
  // Loads the document and reads it as Read does; a document that cannot be loaded settles on
  // English.
  BVRESULT Load(const WString &source, int32_t &language, WString &applicationName);
  // One pass over the document in one language; whether it took any text.
  bool ReadPass(const char *data, size_t length, int32_t language, WString &applicationName,
                XmlReader::Error &error);

  void StartElement(const char *name, const SkinAttributes &attributes) override;
  void OnEndElement(const char *name) override;
  void OnCharacterData(const char *text, int length) override;

  // Table id to string id to text.
  std::map<WString, std::map<WString, WString>> mTables;
  std::optional<int32_t> mLanguageId;

  // The pass in progress.
  int32_t mLanguage = 0;
  uint32_t mTakenTexts = 0;
  std::map<WString, WString> *mTable = nullptr;
  std::optional<WString> mStringId;
  WString *mText = nullptr;  // set while inside a Locale of the language
};

}  // namespace BV
