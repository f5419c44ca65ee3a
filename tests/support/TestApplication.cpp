/*
 * Supplies the application services that need more than a fixed inline answer, and turns string
 * tables into a control factory. Application texts take a detour: they are written as an XML
 * document to a temporary file, which a new factory then loads, so they go through the framework's
 * own loader. Framework texts go straight to the base class as a table. Keys and message box
 * results come from what the test set beforehand.
 */
#include "support/TestApplication.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "framework/renderer/MeasurementRenderer.h"
#include "platform/resources/Version.h"

namespace BV::Test {

namespace {

// The text as XML character data; a CR is written as a reference, which line-end handling keeps.
std::string EscapeXml(const WString &text) {
  std::string escaped;
  for (const char c : std::string(text.ToNarrowString().GetChars())) {
    switch (c) {
    case '&': escaped += "&amp;"; break;
    case '<': escaped += "&lt;"; break;
    case '>': escaped += "&gt;"; break;
    case '\r': escaped += "&#13;"; break;
    default: escaped += c;
    }
  }
  return escaped;
}

// A string-table document with one table of English texts.
std::string TextDocument(const WString &tableId, const LStringTable &texts) {
  Array<LStringTable::Entry> entries;
  // Sorted entries give the same document for the same texts on each run.
  texts.GetSortedEntries(entries);
  std::string document = "<StringTables><StringTable ID=\"" + EscapeXml(tableId) + "\">";
  for (uint32_t i = 0; i < entries.GetCount(); ++i)
    document += "<String ID=\"" + EscapeXml(entries.ElementAt(i).mFirst) + "\"><Locale LCID=\"0x0009\">" +
                EscapeXml(entries.ElementAt(i).mSecond) + "</Locale></String>";
  return document + "</StringTable></StringTables>";
}

}  // namespace

RCPtr<TestApplication> TestApplication::Create(const RCPtr<LStringTable> &frameworkStrings,
                                               const RCPtr<LStringTable> &applicationStrings,
                                               const NString &commandLine) {
  // Without application texts the application gets a null factory rather than one with an empty
  // table.
  const RCPtr<LControlFactory> factory =
      applicationStrings ? CreateTextFactory(applicationStrings) : RCPtr<LControlFactory>();
  return RCPtr<TestApplication>(new TestApplication(commandLine, factory, frameworkStrings));
}

RCPtr<TestApplication> TestApplication::Create(const RCPtr<LControlFactory> &factory,
                                               const RCPtr<LStringTable> &frameworkStrings) {
  return RCPtr<TestApplication>(new TestApplication(NString(), factory, frameworkStrings));
}

RCPtr<LControlFactory> TestApplication::CreateTextFactory(const RCPtr<LStringTable> &applicationStrings) {
  static std::atomic<int> documents{0};
  const WString name(Platform::VersionRecord::kProductName);
  // The process ID keeps test programs running side by side apart, and the counter keeps calls
  // within one apart: the second call in process 4242 gets a name ending in "ferros-texts-4242-1".
  const std::string path = testing::TempDir() + "ferros-texts-" + std::to_string(getpid()) + "-" +
                           std::to_string(documents++);
  // The table's ID is a bar followed by the name the factory is created with below. The stream is
  // a temporary, so the file is flushed and closed at the end of this statement, before the
  // factory reads it.
  std::ofstream(path + "-app.xml") << TextDocument(WString(u"|") + name, *applicationStrings);
  std::ofstream(path + "-framework.xml") << "<StringTables/>";
  const RCPtr<LControlFactory> factory = LControlFactory::Create(name);
  factory->LoadStringTables(WString(NString((path + "-app.xml").c_str())),
                            WString(NString((path + "-framework.xml").c_str())), 0x0009);
  // The files are needed only during the load; deleting them any earlier would leave the factory
  // nothing to read.
  std::remove((path + "-app.xml").c_str());
  std::remove((path + "-framework.xml").c_str());
  return factory;
}

WString TestApplication::GetCompanyName() { return WString(Platform::VersionRecord::kCompanyName); }

WString TestApplication::GetProductName() { return WString(Platform::VersionRecord::kProductName); }

WString TestApplication::GetProductVersion() { return WString(Platform::VersionRecord::kProductVersion); }

BVRESULT TestApplication::GetDefaultFont(WString &faceName, float &pointSize, int32_t &styleFlags) {
  faceName = u"DejaVu Sans";
  pointSize = 9.0f;
  styleFlags = 0;
  return S_OK;
}

RCPtr<LMeasurementRenderer> TestApplication::GetMeasurementRenderer() { return RCPtr<LMeasurementRenderer>(); }

CursorHandle TestApplication::GetCursor(const WString &name) {
  // The lookup adds a node for a new name. Nodes of a std::map stay where they are as others are
  // added, so a name keeps its handle for the application's lifetime.
  return reinterpret_cast<CursorHandle>(&mCursors[name]);
}

int32_t TestApplication::GetKeyState(int32_t virtualKey, bool &down, bool &toggled) {
  // Looked up with find, so that asking about a key adds no entry. A key the test never set reads
  // as up, like one set to up.
  const auto key = mKeysDown.find(virtualKey);
  down = key != mKeysDown.end() && key->second;
  toggled = false;
  return 0;
}

int32_t TestApplication::MessageBox(const WString &text, const WString &caption, uint32_t style) {
  // Only the count covers all calls; the texts and style are overwritten by each one. The answer
  // is 1 until the test sets another.
  ++mMessageBoxCount;
  mLastMessageText = text;
  mLastMessageCaption = caption;
  mLastMessageStyle = style;
  return mMessageBoxResult;
}

}  // namespace BV::Test
