/*
 * Loads string tables for the application and the framework and checks which language is chosen,
 * which texts are found and what is left after an error. A load takes both documents at once and
 * settles on a language, after which tables are fetched by their ID and texts by theirs. A bad or
 * missing application document is logged and kept as the last error, but the load still returns
 * `S_OK` and the framework's tables are there.
 */
#include "framework/controlbase/StringTableReader.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TestFolders.h"

namespace BV {
namespace {

// The result is UTF-8, so it can be compared with the literals in other scripts and with the byte
// escapes below.
std::string Narrow(const WString &text) { return NString(text).GetChars(); }

class StringTableReaderTest : public ::testing::Test {
protected:
  // The two sources have the same type and must not be swapped: the application's comes first. The
  // application name is passed in as the default and is replaced by the one in the document.
  BVRESULT Load(const WString &application, const WString &framework, int32_t language) {
    return mReader.LoadStringTables(application, framework, language, mApplicationName);
  }

  // The text of `id` in the table, or "<none>".
  std::string Text(const char16_t *table, const char16_t *id) const {
    const RCPtr<LStringTable> strings = mReader.GetStringTable(table);
    WString text;
    return strings && strings->GetString(id, text) ? Narrow(text) : "<none>";
  }

  StringTableReader mReader;
  WString mApplicationName = u"Default";
};

TEST_F(StringTableReaderTest, TheLanguageFallsBackToThePrimaryLanguageThenEnglish) {
  // The primary language is the low ten bits: 0x0409 gives 0x0009, and 0x040C gives 0x000C, which
  // has no texts here, so English is used. Chinese is split first: 0x0404 and 0x0C04 go to 0x7C04
  // and 0x0804 to 0x0004, although their low bits agree. Without an application document the
  // framework is English too, even for 0x0411.
  struct Case {
    const char16_t *application;
    int32_t requested;
    const char *applicationText;
    const char *frameworkText;
    int32_t settled;
  } cases[] = {
      {u"::TestAppStrings.xml", 0x0409, "Ferros & Co", "Cut", 0x0009},
      {u"::TestMultiStrings.xml", 0x0409, "English", "Cut", 0x0009},
      {u"::TestMultiStrings.xml", 0x0407, "Deutsch", "Ausschneiden", 0x0007},
      {u"::TestMultiStrings.xml", 0x0404, "繁體中文", "剪下", 0x7C04},
      {u"::TestMultiStrings.xml", 0x0C04, "繁體中文", "剪下", 0x7C04},
      {u"::TestMultiStrings.xml", 0x0804, "简体中文", "剪切", 0x0004},
      // The application's texts in 0x0411, the framework's in its primary language 0x0011.
      {u"::TestMultiStrings.xml", 0x0411, "日本語", "切り取り", 0x0011},
      {u"::TestMultiStrings.xml", 0x040C, "English", "Cut", 0x0009},
      {u"::NoSuchStrings", 0x0411, "<none>", "Cut", 0x0009},
  };
  for (const Case &c : cases) {
    // A new reader for each case, so no table or language is left from the case before.
    StringTableReader reader;
    WString name = u"PresetEditor";
    testing::internal::CaptureStderr();
    EXPECT_EQ(reader.LoadStringTables(c.application, u"::TestFrameworkStrings.xml", c.requested, name), S_OK);
    testing::internal::GetCapturedStderr();
    WString text;
    const RCPtr<LStringTable> application = reader.GetStringTable(u"|PresetEditor");
    EXPECT_EQ(application && application->GetString(u"TITLE", text) ? Narrow(text) : "<none>", c.applicationText)
        << std::hex << c.requested;
    const RCPtr<LStringTable> framework = reader.GetStringTable(u"Framework");
    // Stops here when the table is missing, since the next line uses the pointer.
    ASSERT_TRUE(framework);
    EXPECT_TRUE(framework->GetString(u"EDIT_CUT", text));
    EXPECT_EQ(Narrow(text), c.frameworkText) << std::hex << c.requested;
    // When the two documents settle differently this is the framework's language: 0x0011, not
    // 0x0411.
    EXPECT_EQ(reader.GetLanguageId(), c.settled) << std::hex << c.requested;
  }
}

TEST_F(StringTableReaderTest, TextsAreKeptAsWrittenInTheChosenLanguage) {
  // There is no language until a load has settled on one.
  EXPECT_FALSE(mReader.GetLanguageId());
  ASSERT_EQ(Load(u"::TestAppStrings.xml", u"::TestFrameworkStrings.xml", 0x0009), S_OK);
  EXPECT_EQ(Narrow(mApplicationName), "PresetEditor") << "the document's Application element";
  EXPECT_TRUE(mReader.GetLastError().empty()) << mReader.GetLastError();

  EXPECT_EQ(Text(u"|PresetEditor", u"TITLE"), "Ferros & Co") << "a character reference, in one piece";
  EXPECT_EQ(Text(u"|PresetEditor", u"HEX_AND_DECIMAL"), "nine") << "\"9\" is 0x0009";
  EXPECT_EQ(Text(u"|PresetEditor", u"EMPTY"), "") << "found, with the empty text";
  EXPECT_EQ(Text(u"|PresetEditor", u"GERMAN_ONLY"), "<none>");
  EXPECT_EQ(Text(u"|PresetEditor", u"TWICE"), "first second");
  EXPECT_EQ(Text(u"|PresetEditor", u"BLANKS"), "  two\n lines ");
  EXPECT_EQ(Text(u"PresetEditor|toolTip", u"LABEL"), "Tip");
  EXPECT_FALSE(mReader.GetStringTable(u"PresetEditor|nothing"));

  // Every table handed out is a copy of its own.
  const RCPtr<LStringTable> first = mReader.GetStringTable(u"PresetEditor|toolTip");
  // Taken before the change, so the two checks at the end cover a copy that was already handed out
  // and one fetched afterwards.
  const RCPtr<LStringTable> second = mReader.GetStringTable(u"PresetEditor|toolTip");
  ASSERT_NE(first.Get(), second.Get());
  first->SetString(u"LABEL", u"changed");
  EXPECT_EQ(Text(u"PresetEditor|toolTip", u"LABEL"), "Tip");
  WString text;
  EXPECT_TRUE(second->GetString(u"LABEL", text));
  EXPECT_EQ(Narrow(text), "Tip");
}

TEST_F(StringTableReaderTest, UTF16AndUTF8FilesReadAlike) {
  const BV::Test::TemporaryFolder folder;
  // The two bytes are one letter in UTF-8 but a single unit in UTF-16, so a reader that passes
  // bytes through fails on one of the files.
  const std::string body =
      "<T><StringTable ID=\"|PresetEditor\"><String ID=\"A\"><Locale LCID=\"0x0009\">\xC3\xA4 &lt;b&gt;</Locale>"
      "</String></StringTable></T>";
  // The byte order mark comes first and tells the parser which byte of each unit is the high one.
  std::u16string wide = u"\uFEFF";
  WString converted(("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + body).c_str());
  wide += converted.GetChars();
  BV::Test::WriteTextFile(folder / "utf8.xml", body);
  // Each unit is two bytes, and the length is given because the text contains zero bytes.
  BV::Test::WriteTextFile(folder / "utf16.xml",
                          std::string(reinterpret_cast<const char *>(wide.data()), wide.size() * 2));
  for (const char *name : {"utf8.xml", "utf16.xml"}) {
    StringTableReader reader;
    WString applicationName = u"PresetEditor";
    ASSERT_EQ(reader.LoadStringTables(WString((folder / name).c_str()), u"::TestFrameworkStrings.xml", 0x0009,
                                      applicationName),
              S_OK);
    WString text;
    ASSERT_TRUE(reader.GetStringTable(u"|PresetEditor")->GetString(u"A", text)) << name;
    EXPECT_EQ(Narrow(text), "\xC3\xA4 <b>") << name;
  }
}

TEST_F(StringTableReaderTest, BadDocumentsKeepWhatCameBeforeAndTheirError) {
  const BV::Test::TemporaryFolder folder;
  std::string deep;
  for (uint32_t i = 0; i < 300; ++i)
    deep += "<e>";
  const std::string good = "<T><StringTable ID=\"t\"><String ID=\"A\"><Locale LCID=\"9\">kept</Locale></String>\n";
  struct Case {
    std::string document;
    std::string error;  // after the file's path and ":"
  } cases[] = {
      {good, "2: no element found"},
      {good + "<String ID=\"B\"></Strin>", "2: mismatched tag"},
      {good + "<String ID=\"B\"><Locale LCID=\"9\">\xFF</Locale></String>", "2: not well-formed (invalid token)"},
      {"<!DOCTYPE T [<!ENTITY a \"a\">]>\n" + good, "1: entity declarations are not allowed"},
      {good + deep, "2: nesting deeper than 256 levels"},
      {"", "1: no element found"},
  };
  for (const Case &c : cases) {
    const std::string path = folder / "strings.xml";
    BV::Test::WriteTextFile(path, c.document);
    StringTableReader reader;
    WString applicationName = u"PresetEditor";
    testing::internal::CaptureStderr();
    // A parse error does not fail the load; it is seen only in the last error and the log.
    EXPECT_EQ(reader.LoadStringTables(WString(path.c_str()), u"::TestFrameworkStrings.xml", 0x0009, applicationName),
              S_OK);
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(reader.GetLastError(), path + ":" + c.error) << c.document.substr(0, 40);
    EXPECT_NE(logged.find(reader.GetLastError()), std::string::npos) << logged;
    WString text;
    // The entity case contains the word as well, but its error comes before the table is reached,
    // so nothing is kept. In the others the text survives although its table was never closed.
    const bool kept = c.document.find("kept") != std::string::npos && c.document.find("ENTITY") == std::string::npos;
    const RCPtr<LStringTable> table = reader.GetStringTable(u"t");
    EXPECT_EQ(table && table->GetString(u"A", text), kept) << c.document.substr(0, 40);
    EXPECT_TRUE(reader.GetStringTable(u"Framework")) << "the other document is read";
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(Load(u"::NoSuchStrings", u"::TestFrameworkStrings.xml", 0x0009), S_OK);
  testing::internal::GetCapturedStderr();
  // A document that cannot be opened has no line, so the error is just the source and the reason.
  EXPECT_EQ(mReader.GetLastError(), "::NoSuchStrings: cannot be read");
}

}  // namespace
}  // namespace BV
