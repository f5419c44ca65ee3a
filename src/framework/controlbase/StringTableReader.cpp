/*
 * Collects the strings of one language from XML string-table documents into tables kept by ID. A
 * document is read in whole passes, one language per pass, until a pass takes some text; the
 * element callbacks track the current table and string and gather the text of the matching
 * "Locale". The language a document settles on is where the next one starts.
 */
#include "framework/controlbase/StringTableReader.h"

#include <cstring>

#include "framework/controlbase/SkinSource.h"

namespace BV {

namespace {

constexpr int32_t kEnglish = 0x0009;
constexpr int32_t kTraditionalChinese = 0x7C04;

// The language to try when `language` gave no text.
int32_t PrimaryLanguage(int32_t language) {
  // These three share the low byte 0x04 with other Chinese languages, so the mask alone would lose
  // the script. Otherwise the low byte is the answer: 0x0407 gives 0x0007.
  if (language == 0x0404 || language == 0x0C04 || language == 0x1404)
    return kTraditionalChinese;
  return language & 0xFF;
}

}  // namespace

BVRESULT StringTableReader::LoadStringTables(const WString &applicationSource, const WString &frameworkSource,
                                             int32_t language, WString &applicationName) {
  // Load changes the local language, so the framework source is read in the one the application
  // source ended with, and that is what mLanguageId keeps.
  BVRESULT result = Load(applicationSource, language, applicationName);
  if (result == S_OK)
    result = Load(frameworkSource, language, applicationName);
  mLanguageId = language;
  return result;
}

RCPtr<LStringTable> StringTableReader::GetStringTable(const WString &tableId) const {
  const auto found = mTables.find(tableId);
  if (found == mTables.end())
    return {};
  const RCPtr<LStringTable> table = LStringTable::Create();
  for (const auto &[id, text] : found->second)
    table->SetString(id, text);
  return table;
}

// Only lack of memory stops the loading. A source that cannot be read leaves an error, switches
// the language to English and still returns S_OK.
BVRESULT StringTableReader::Load(const WString &source, int32_t &language, WString &applicationName) {
  SkinSource document;
  const BVRESULT loaded = document.Load(source);
  if (loaded == E_OUTOFMEMORY)
    return loaded;
  if (loaded == S_OK) {
    // A document that is not well formed gives what came before its error; loading goes on.
    Read(document.GetData(), document.GetLength(), source, language, applicationName);
    return S_OK;
  }
  KeepError(source, "cannot be read");
  language = kEnglish;
  return S_OK;
}

BVRESULT StringTableReader::Read(const char *data, size_t length, const WString &source, int32_t &language,
                                 WString &applicationName) {
  XmlReader::Error error;
  bool gaveText = ReadPass(data, length, language, applicationName, error);
  // Both candidates are fixed before the loop changes the language. 0x0407 is tried first, then
  // 0x0007, then 0x0009; a candidate equal to the language just tried is skipped.
  for (const int32_t fallback : {PrimaryLanguage(language), kEnglish}) {
    if (gaveText || fallback == language)
      continue;
    language = fallback;
    gaveText = ReadPass(data, length, language, applicationName, error);
  }
  if (!gaveText)
    language = kEnglish;
  if (error.message.empty())
    return S_OK;
  KeepError(source, error);
  return E_FAIL;
}

bool StringTableReader::ReadPass(const char *data, size_t length, int32_t language, WString &applicationName,
                                 XmlReader::Error &error) {
  // The state is reset for each pass, since a document that breaks off may leave a table or string
  // open.
  mLanguage = language;
  mTakenTexts = 0;
  mTable = nullptr;
  mStringId.reset();
  mText = nullptr;
  ReadDocument(data, length, applicationName, error);
  mTable = nullptr;
  mText = nullptr;
  return mTakenTexts > 0;
}

void StringTableReader::StartElement(const char *name, const SkinAttributes &attributes) {
  WString id;
  if (std::strcmp(name, "StringTable") == 0) {
    mTable = attributes.GetStringAttribute("ID", id) ? &mTables[id] : nullptr;
  } else if (std::strcmp(name, "String") == 0) {
    mStringId = attributes.GetStringAttribute("ID", id) ? std::optional<WString>(id) : std::nullopt;
  } else if (std::strcmp(name, "Locale") == 0) {
    int32_t language = 0;
    if (!mTable || !mStringId || !attributes.GetIntAttribute("LCID", language) || language != mLanguage)
      return;
    // Counts matching elements, not characters, so an empty "Locale" also ends the search for a
    // fallback language.
    ++mTakenTexts;
    mText = &(*mTable)[*mStringId];  // an entry the string has already keeps its text
  }
}

// The end of any element stops the collecting, so whitespace between elements never reaches a
// string.
void StringTableReader::OnEndElement(const char *) { mText = nullptr; }

void StringTableReader::OnCharacterData(const char *text, int length) {
  // Appending joins text that arrives in several calls.
  if (mText)
    mText->InsertNarrow(mText->GetLength(), text, static_cast<uint32_t>(length));
}

}  // namespace BV
