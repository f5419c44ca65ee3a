/*
 * Drives the settings store through real files in a temporary folder and checks result codes,
 * values and the bytes left on disk. A typical test opens a path to get a handle, reads or writes
 * values by key, saves or closes, then reads the file as text or opens it again to prove what was
 * stored. The fixture holds the folder and the store, and its helpers check for success while they
 * fetch a value. The codes checked here are 0 for success, 1 for a file that is already open, -1
 * for a request or save that fails and -3 for a handle that is not open. A handle is dead once its
 * file is closed, so later reads need a new one.
 */
#include "framework/application/IniFileManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "framework/application/PythonPlist.h"
#include "support/FileSizeLimit.h"
#include "support/InterruptedReplacement.h"
#include "support/SpecialFiles.h"
#include "support/SyncJournal.h"
#include "support/TestFolders.h"

namespace {

using BV::IniFileHandle;
using BV::LIniFileManager;
using BV::RCPtr;
using BV::WString;
using BV::Test::ReadTextFile;
using BV::Test::TemporaryFolder;
using BV::Test::WriteTextFile;

using BV::Test::kHeader;

// The conversion is kept in a named object because the pointer and the length must both come from
// the same text, which has to live until the copy is made.
std::string Utf8(const WString &text) {
  const BV::NString narrow = text.ToNarrowString();
  return std::string(narrow.GetChars(), narrow.GetLength());
}

// Used for paths, which hold no zero character. Text behind a zero would be lost, as the pointer
// carries no length.
WString Wide(const std::string &text) { return WString(text.c_str()); }

// Values of every kind under "1_0_0", as another program might have left them.
const char *const kValues =
    "<plist version=\"1.0\"><dict><key>Application</key><string>AppName</string><key>1_0_0</key><dict>"
    "<key>Real</key><real>2.9</real><key>Negative</key><real>-2.9</real><key>Huge</key><real>1e20</real>"
    "<key>Text</key><string>hello</string><key>Int</key><integer>42</integer><key>Yes</key><true/>"
    "<key>Data</key><data>AAEC</data>"
    "<key>Dict</key><dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer></dict>"
    "<key>List</key><array><string>x</string><integer>5</integer></array>"
    "</dict></dict></plist>";

// Base of the tests below. gtest builds a new object for each test, so no file or handle passes
// from one to the next.
class SettingsStoreTest : public testing::Test {
protected:
  std::string At(const std::string &name) const { return mFolder / name; }

  // Expects 0, so the path must not be open in this store already: a second open gives 1 and would
  // fail here. The checks are EXPECT because the ASSERT forms work only in functions that return
  // nothing.
  IniFileHandle Open(const std::string &path) {
    IniFileHandle handle = 0;
    EXPECT_EQ(mStore->Open(Wide(path), u"1_0_0", u"AppName", handle), 0) << path;
    EXPECT_NE(handle, 0u);
    return handle;
  }

  // The default of 86 differs from the 87 and 88 that tests usually write, so a lost value shows
  // up as 86. Starting from 0 shows a call that stores nothing.
  int32_t Int(IniFileHandle handle, const char16_t *key, int32_t defaultValue = 86) {
    int32_t value = 0;
    EXPECT_EQ(mStore->GetInt(handle, key, defaultValue, value), 0);
    return value;
  }

  // The text "default" tells a missing key from a node that is present but holds no text, which
  // reads as an empty string.
  std::string String(IniFileHandle handle, const char16_t *key, const char16_t *defaultValue = u"default") {
    WString value;
    EXPECT_EQ(mStore->GetString(handle, key, defaultValue, value), 0);
    return Utf8(value);
  }

  // Declared before the store, so it is destroyed after it and the folder still exists while the
  // store goes away.
  TemporaryFolder mFolder;
  RCPtr<LIniFileManager> mStore = LIniFileManager::Create();
};

// The comparison covers the whole file, so tabs, CR LF line ends and key order are part of the
// format. The version is given as "1.0.0" but stored as "1_0_0", since a dot in a key separates
// levels.
TEST_F(SettingsStoreTest, WritesTheUserSettingsFileInItsExactForm) {
  IniFileHandle handle = 0;
  ASSERT_EQ(mStore->Open(Wide(At("UserSettings.ini")), u"1.0.0", u"AppName", handle), 0);
  IniFileHandle again = 0;
  // A path that is already open gives 1 and the existing handle. The other version and name are
  // ignored: the file below still says AppName and 1_0_0.
  EXPECT_EQ(mStore->Open(Wide(At("UserSettings.ini")), u"2_0_0", u"Other", again), 1);
  EXPECT_EQ(again, handle);
  EXPECT_EQ(mStore->SetInt(handle, u"DeviceModel", 87), 0);
  EXPECT_EQ(mStore->SetString(handle, u"PresetLastFolderPath", u"D:\\Presets"), 0);
  EXPECT_EQ(mStore->SaveAndCloseAll(), 0);
  EXPECT_EQ(ReadTextFile(At("UserSettings.ini")),
            kHeader +
                "<dict>\r\n"
                "\t<key>Application</key><string>AppName</string>\r\n"
                "\t<key>1_0_0</key><dict>\r\n"
                "\t\t<key>DeviceModel</key><integer>87</integer>\r\n"
                "\t\t<key>PresetLastFolderPath</key><string>D:\\Presets</string>\r\n"
                "\t</dict>\r\n"
                "</dict>\r\n"
                "</plist>\r\n");
  EXPECT_EQ(mStore->SetInt(handle, u"DeviceModel", 88), -3) << "closed";
}

// Reading a default must not count as a change. If GetInt stored the 86 it returns, HasKey would
// find the key and the saves would create the file.
TEST_F(SettingsStoreTest, AFileNothingWasWrittenToIsNotCreated) {
  const IniFileHandle handle = Open(At("AppSettings.ini"));
  EXPECT_EQ(Int(handle, u"DeviceModel"), 86);
  EXPECT_FALSE(mStore->HasKey(handle, u"DeviceModel"));
  EXPECT_EQ(mStore->Save(handle), 0);
  EXPECT_EQ(mStore->SaveAndCloseAll(), 0);
  EXPECT_FALSE(std::filesystem::exists(At("AppSettings.ini")));
}

TEST_F(SettingsStoreTest, EveryValueTypeSurvivesSaveAndReopen) {
  // The texts cover an empty string, a backslash, characters that XML must escape, a line end,
  // outer blanks that a parser might trim, and characters beyond ASCII, the last of which takes
  // two UTF-16 units.
  const std::u16string texts[] = {u"", u"D:\\Presets", u"a&b<c>\"d'\ne", u"  blanks  ", u"Gr\u00fc\u00dfe \u266a \U0001D11E"};
  // Has as many entries as texts, because the loops index both with one counter that runs to the
  // size of texts.
  const int32_t numbers[] = {0, -1, 87, INT_MIN, INT_MAX};
  IniFileHandle handle = Open(At("UserSettings.ini"));
  for (size_t i = 0; i < std::size(texts); ++i) {
    // Makes a one-digit suffix, so 2 gives Text2 and Number2. This works for up to ten entries.
    const std::u16string index = std::u16string(1, static_cast<char16_t>(u'0' + i));
    ASSERT_EQ(mStore->SetString(handle, (u"Text" + index).c_str(), texts[i].c_str()), 0);
    ASSERT_EQ(mStore->SetInt(handle, (u"Number" + index).c_str(), numbers[i]), 0);
    // The index equals the current length each time, so the list grows by one element per round
    // without gaps.
    ASSERT_EQ(mStore->SetArrayString(handle, u"Group.List", static_cast<uint32_t>(i), texts[i].c_str()), 0);
  }
  // The true asks for a save before the handle goes. Opening the path again then has to read the
  // file, not values kept in memory.
  ASSERT_EQ(mStore->Close(handle, true), 0);

  handle = Open(At("UserSettings.ini"));
  for (size_t i = 0; i < std::size(texts); ++i) {
    const std::u16string index = std::u16string(1, static_cast<char16_t>(u'0' + i));
    WString text, element;
    EXPECT_EQ(mStore->GetString(handle, (u"Text" + index).c_str(), u"default", text), 0);
    EXPECT_EQ(text, WString(texts[i].c_str())) << i;
    EXPECT_EQ(Int(handle, (u"Number" + index).c_str()), numbers[i]);
    EXPECT_EQ(mStore->GetArrayString(handle, u"Group.List", static_cast<uint32_t>(i), element), 0);
    EXPECT_EQ(element, WString(texts[i].c_str())) << i;
  }
}

// The values come from text written by hand, so reading is tested apart from the store's own
// writer. Keys match whatever their case: INT finds Int.
TEST_F(SettingsStoreTest, ReadsGiveTheValueOfTheNodeOrTheDefault) {
  WriteTextFile(At("values.ini"), kValues);
  const IniFileHandle handle = Open(At("values.ini"));
  // Reals are cut towards zero, so 2.9 gives 2 and -2.9 gives -2, and 1e20 is held at INT_MAX.
  // True gives 1, while text and dictionaries give 0. The default is for a missing key, not for a
  // node of the wrong kind.
  struct IntCase {
    const char16_t *key;
    int32_t expected;
  } ints[] = {{u"Real", 2},  {u"Negative", -2}, {u"Huge", INT_MAX}, {u"Text", 0},   {u"Int", 42},
              {u"INT", 42},  {u"Yes", 1},       {u"Dict", 0},       {u"Missing", 86}, {u"Dict.b", 2}};
  for (const IntCase &c : ints)
    EXPECT_EQ(Int(handle, c.key), c.expected) << Utf8(c.key);
  // Data comes back as its encoded text, AAEC, not as bytes. The integer gives an empty string
  // instead of the default, because its key exists.
  struct StringCase {
    const char16_t *key;
    const char *expected;
  } strings[] = {{u"Text", "hello"}, {u"text", "hello"}, {u"Data", "AAEC"}, {u"Int", ""}, {u"Missing", "default"}};
  for (const StringCase &c : strings)
    EXPECT_EQ(String(handle, c.key), c.expected) << Utf8(c.key);
  // Indices start at 0, so [1] is the last of the two elements and [2] is already beyond them.
  EXPECT_TRUE(mStore->HasKey(handle, u"List[1]"));
  EXPECT_FALSE(mStore->HasKey(handle, u"List[2]"));
}

TEST_F(SettingsStoreTest, ChildAndArrayReadsReportMissingKeysAndIndices) {
  WriteTextFile(At("values.ini"), kValues);
  const IniFileHandle handle = Open(At("values.ini"));
  // Each read gives its result and its out value as text; the out values start stale.
  using Read = std::function<int32_t(std::string &)>;
  const auto count = [&](const char16_t *key) -> Read {
    // The inner function runs long after the call that made it has returned, so it copies the key
    // and the handle. A reference to the parameter would dangle by then.
    return [=, this](std::string &out) {
      // 99 is none of the expected counts, so a failed call that left its out value alone would be
      // noticed.
      int32_t n = 99;
      const int32_t result = mStore->GetChildCount(handle, key, n);
      out = std::to_string(n);
      return result;
    };
  };
  const auto size = [&](const char16_t *key) -> Read {
    return [=, this](std::string &out) {
      int32_t n = 99;
      const int32_t result = mStore->GetArraySize(handle, key, n);
      out = std::to_string(n);
      return result;
    };
  };
  const auto childKey = [&](const char16_t *key, uint32_t index) -> Read {
    return [=, this](std::string &out) {
      WString text(u"stale");
      const int32_t result = mStore->GetChildKey(handle, key, index, text);
      out = Utf8(text);
      return result;
    };
  };
  const auto element = [&](const char16_t *key, uint32_t index) -> Read {
    return [=, this](std::string &out) {
      WString text(u"stale");
      const int32_t result = mStore->GetArrayString(handle, key, index, text);
      out = Utf8(text);
      return result;
    };
  };
  // The table separates two kinds of nothing: the count of a plain value is 0 with success, that
  // of a missing key is 0 with -1. In the same way an array element has an empty key with success,
  // while an index beyond the count gives -1.
  struct Case {
    const char *what;
    Read read;
    int32_t result;
    const char *out;
  } cases[] = {
      {"count of a dictionary", count(u"Dict"), 0, "2"},
      {"count of an array", count(u"list"), 0, "2"},
      {"count of a value", count(u"Int"), 0, "0"},
      {"count of a missing key", count(u"No"), -1, "0"},
      {"key of a child", childKey(u"Dict", 1), 0, "b"},
      {"key of an element", childKey(u"List", 0), 0, ""},
      {"key beyond the count", childKey(u"Dict", 2), -1, ""},
      {"key below a value", childKey(u"Int", 0), -1, ""},
      {"array size", size(u"List"), 0, "2"},
      {"size of no array", size(u"Dict"), -1, "0"},
      {"element text", element(u"List", 0), 0, "x"},
      {"element of another kind", element(u"List", 1), 0, ""},
      {"element beyond the count", element(u"List", 2), -1, ""},
      {"element of no array", element(u"Dict", 0), -1, ""},
  };
  for (const Case &c : cases) {
    std::string out;
    EXPECT_EQ(c.read(out), c.result) << c.what;
    EXPECT_EQ(out, c.out) << c.what;
  }
}

// Covers three ways to be unknown: a handle that was valid until closed, zero, and a number the
// store did not give out.
TEST_F(SettingsStoreTest, AnUnknownHandleGivesMinusThreeEverywhere) {
  const IniFileHandle closed = Open(At("a.ini"));
  ASSERT_EQ(mStore->Close(closed, false), 0);
  for (const IniFileHandle handle : {closed, IniFileHandle{0}, IniFileHandle{12345}}) {
    int32_t number = 5;
    WString text(u"x");
    // A braced list is evaluated from first to last, so the position printed on failure names the
    // call: operation 0 is Save and operation 4 is GetString.
    const int32_t results[] = {
        mStore->Save(handle),
        mStore->Close(handle, true),
        mStore->GetInt(handle, u"K", 86, number),
        mStore->SetInt(handle, u"K", 1),
        mStore->GetString(handle, u"K", u"default", text),
        mStore->SetString(handle, u"K", u"v"),
        mStore->GetChildCount(handle, u"K", number),
        mStore->GetChildKey(handle, u"K", 0, text),
        mStore->GetArraySize(handle, u"K", number),
        mStore->SetArraySize(handle, u"K", 1),
        mStore->GetArrayString(handle, u"K", 0, text),
        mStore->SetArrayString(handle, u"K", 0, u"v"),
        mStore->RemoveArrayElement(handle, u"K", 0),
    };
    for (size_t i = 0; i < std::size(results); ++i)
      EXPECT_EQ(results[i], -3) << "operation " << i << ", handle " << handle;
    // HasKey has no result code to carry -3, so an unknown handle looks like a missing key.
    EXPECT_FALSE(mStore->HasKey(handle, u"K"));
  }
  // Starts from 0 to make the stored default visible, as a caller that ignores the result code
  // still gets 86.
  int32_t number = 0;
  EXPECT_EQ(mStore->GetInt(closed, u"K", 86, number), -3);
  EXPECT_EQ(number, 86) << "the default is stored first";
}

TEST_F(SettingsStoreTest, WritesMakeAndConvertTheNodesOnTheirPath) {
  const IniFileHandle handle = Open(At("w.ini"));
  int32_t size = 0;
  // Writing index 3 of a missing list makes the list and fills 0 to 2 with empty strings, which
  // gives the size of 4.
  ASSERT_EQ(mStore->SetArrayString(handle, u"List", 3, u"x"), 0);
  ASSERT_EQ(mStore->GetArraySize(handle, u"List", size), 0);
  EXPECT_EQ(size, 4);
  WString element;
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(mStore->GetArrayString(handle, u"List", i, element), 0);
    EXPECT_EQ(Utf8(element), i == 3 ? "x" : "");
  }

  // Shrinking to 2 drops the "x" at index 3. Growing to 3 must then give a fresh empty string and
  // not bring old content back.
  ASSERT_EQ(mStore->SetArraySize(handle, u"List", 2), 0);
  ASSERT_EQ(mStore->SetArraySize(handle, u"List", 3), 0);
  EXPECT_EQ(mStore->GetArrayString(handle, u"List", 2, element), 0) << "grown with an empty string";
  EXPECT_EQ(mStore->SetArraySize(handle, u"List", -1), -1);
  // The list is now empty, "second", empty. Removing index 0 moves "second" to the front and
  // leaves two elements, so 2 is the first index out of range below.
  ASSERT_EQ(mStore->SetArrayString(handle, u"List", 1, u"second"), 0);
  EXPECT_EQ(mStore->RemoveArrayElement(handle, u"List", 0), 0);
  EXPECT_EQ(mStore->GetArrayString(handle, u"List", 0, element), 0);
  EXPECT_EQ(Utf8(element), "second");
  for (const int32_t index : {-1, 2})
    EXPECT_EQ(mStore->RemoveArrayElement(handle, u"List", index), -1) << index;
  EXPECT_EQ(mStore->RemoveArrayElement(handle, u"Missing", 0), -1);

  // A value cannot have children, so writing a.b turns the string at a into a dictionary and its
  // text is lost.
  ASSERT_EQ(mStore->SetString(handle, u"a", u"text"), 0);
  ASSERT_EQ(mStore->SetInt(handle, u"a.b", 1), 0);
  EXPECT_EQ(Int(handle, u"A.B"), 1);
  EXPECT_EQ(String(handle, u"a"), "") << "the string became a dictionary";
  EXPECT_EQ(mStore->RemoveArrayElement(handle, u"a", 0), -1) << "no array";

  // The second write finds the first key in spite of its case and replaces the value, so no second
  // key appears.
  ASSERT_EQ(mStore->SetInt(handle, u"devicemodel", 87), 0);
  ASSERT_EQ(mStore->SetInt(handle, u"DeviceModel", 88), 0);
  int32_t count = 0;
  // The empty key stands for the top of the version's section, whose direct children are counted.
  ASSERT_EQ(mStore->GetChildCount(handle, u"", count), 0);
  EXPECT_EQ(count, 3) << "List, a and one devicemodel";

}

// Keys, strings and array elements are checked before they are stored. One bad character in the
// file would make the XML invalid and cost the user every setting in it.
TEST_F(SettingsStoreTest, RefusesTextThatWouldMakeTheFileUnreadable) {
  const IniFileHandle handle = Open(At("u.ini"));
  ASSERT_EQ(mStore->SetInt(handle, u"DeviceModel", 87), 0);
  // Holds half of a surrogate pair, control characters and 0xFFFF, none of which XML 1.0 allows.
  const std::u16string bad[] = {std::u16string(1, u'\xD800'), u"a\x01b", u"\xFFFF", u"x\x1F"};
  for (const std::u16string &text : bad) {
    EXPECT_EQ(mStore->SetString(handle, text.c_str(), u"v"), -1);
    EXPECT_EQ(mStore->SetString(handle, u"Key", text.c_str()), -1);
    EXPECT_EQ(mStore->SetArrayString(handle, u"List", 0, text.c_str()), -1);
  }
  // Tab and line feed are control characters too, but XML allows them, so they must pass. The
  // reopened file also shows that the refused writes left the good values intact.
  ASSERT_EQ(mStore->SetString(handle, u"Fine", u"tab\tline\nend"), 0);
  ASSERT_EQ(mStore->Close(handle, true), 0);
  const IniFileHandle reopened = Open(At("u.ini"));
  EXPECT_EQ(Int(reopened, u"DeviceModel"), 87);
  EXPECT_EQ(String(reopened, u"Fine"), "tab\tline\nend");
}

// A set counts as a change even when the value is equal. The old text is not laid out as the
// writer would do it, so a rewrite shows in the bytes.
TEST_F(SettingsStoreTest, WritingTheValueAlreadyStoredStillSavesTheFile) {
  const std::string old = "<dict><key>1_0_0</key><dict><key>DeviceModel</key><integer>87</integer></dict></dict>";
  WriteTextFile(At("u.ini"), old);
  const IniFileHandle handle = Open(At("u.ini"));
  EXPECT_EQ(mStore->Save(handle), 0);
  EXPECT_EQ(ReadTextFile(At("u.ini")), old) << "nothing written";
  ASSERT_EQ(mStore->SetInt(handle, u"DeviceModel", 87), 0);
  EXPECT_EQ(mStore->Save(handle), 0);
  // The result has no Application key: the name passed to Open is not added to a file that already
  // exists without one.
  EXPECT_EQ(ReadTextFile(At("u.ini")), kHeader +
                                           "<dict>\r\n\t<key>1_0_0</key><dict>\r\n"
                                           "\t\t<key>DeviceModel</key><integer>87</integer>\r\n\t</dict>\r\n"
                                           "</dict>\r\n</plist>\r\n");
}

// A power loss right after a save must leave the old file or the new one, never an empty one.
TEST_F(SettingsStoreTest, ASaveIsFlushedToTheDiskBeforeAndAfterItsRename) {
  WriteTextFile(At("u.ini"), "<dict><key>1_0_0</key><dict><key>DeviceModel</key><integer>86</integer></dict></dict>");
  const IniFileHandle handle = Open(At("u.ini"));
  ASSERT_EQ(mStore->SetInt(handle, u"DeviceModel", 87), 0);
  // Made after the file is set up and opened, right before the save whose steps are to be judged.
  BV::Test::SyncJournal journal;
  EXPECT_EQ(mStore->Save(handle), 0);
  EXPECT_TRUE(journal.ShowsSafeReplacement(At("u.ini")));
}

TEST_F(SettingsStoreTest, ADamagedFileReadsAsDefaultsAndIsKeptAsideWhenReplaced) {
  // Builds nested entities: a is 10 characters, and each of the nine names from b to j repeats the
  // one before it ten times. Expanding j would give 10 to the power of 10 characters, so the
  // reader has to give up on it.
  std::string laughs = "<!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\">";
  for (char name = 'b'; name <= 'j'; ++name) {
    std::string value;
    for (int i = 0; i < 10; ++i)
      value += std::string("&") + static_cast<char>(name - 1) + ";";
    laughs += std::string("<!ENTITY ") + name + " \"" + value + "\">";
  }
  laughs += "]><dict><key>1_0_0</key><dict><key>DeviceModel</key><string>&j;</string></dict></dict>";
  // The cases are a file cut off inside a tag, a root that is an array and not a dictionary, the
  // nested entities, an empty file and bytes that are no text. The explicit length of 11 keeps the
  // leading zero byte, which would otherwise end the string at once.
  const std::string cases[] = {
      "<plist><dict><key>1_0_0</key><dict><key>DeviceModel</key><integer>87</integ",
      "<plist><array><integer>87</integer></array></plist>",
      laughs,
      "",
      std::string("\0\xFF\xFE garbage", 11),
  };
  for (const std::string &damaged : cases) {
    const std::string path = At("UserSettings.ini");
    WriteTextFile(path, damaged);
    // Opening still succeeds, so the message on stderr is the sign that something was wrong. It
    // has to name the file.
    testing::internal::CaptureStderr();
    IniFileHandle handle = Open(path);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find(path), std::string::npos) << report;
    EXPECT_EQ(Int(handle, u"DeviceModel"), 86);
    EXPECT_EQ(mStore->SaveAndCloseAll(), 0);
    EXPECT_EQ(ReadTextFile(path), damaged) << "not written over without a change";

    // Opening reports the damage again. The output is caught to keep it out of the test log.
    testing::internal::CaptureStderr();
    handle = Open(path);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(mStore->SetInt(handle, u"DeviceModel", 88), 0);
    EXPECT_EQ(mStore->SaveAndCloseAll(), 0);
    // The first real change replaces the file, so the unreadable bytes must survive under the
    // other name.
    EXPECT_EQ(ReadTextFile(path + ".damaged"), damaged);
    handle = Open(path);
    EXPECT_EQ(Int(handle, u"DeviceModel"), 88);
    // Closing lets the next round open the same path with result 0, and removing the copy below
    // makes that round prove its own.
    EXPECT_EQ(mStore->Close(handle, false), 0);
    std::filesystem::remove(path + ".damaged");
  }
}

TEST_F(SettingsStoreTest, AFailedSaveReportsFailureAndLeavesTheOldFile) {
  // A plain file stands where the path needs a folder, so nothing can be created below it. Opening
  // still works, because a file that does not exist yet is no error.
  WriteTextFile(At("blocker"), "a file, not a folder");
  IniFileHandle handle = Open(At("blocker") + "/UserSettings.ini");
  ASSERT_EQ(mStore->SetInt(handle, u"DeviceModel", 87), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(mStore->Save(handle), -1);
  EXPECT_EQ(mStore->Close(handle, true), -1);
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("settings not saved"), std::string::npos) << report;
  EXPECT_EQ(mStore->Save(handle), -3) << "closed whatever the save gave";

  const std::string path = At("UserSettings.ini");
  const std::string old = "<dict><key>1_0_0</key><dict><key>DeviceModel</key><integer>86</integer></dict></dict>";
  WriteTextFile(path, old);
  handle = Open(path);
  ASSERT_EQ(mStore->SetInt(handle, u"DeviceModel", 87), 0);
  // The limit lasts until the inner block ends. The save inside it fails and must leave the old
  // text whole, while the one after it runs without the limit.
  testing::internal::CaptureStderr();
  {
    BV::Test::FileSizeLimit full(100);  // the new file cannot be written whole
    EXPECT_EQ(mStore->Save(handle), -1);
  }
  EXPECT_EQ(ReadTextFile(path), old);
  EXPECT_EQ(mStore->Save(handle), 0) << "still modified, so saved once it can be";
  testing::internal::GetCapturedStderr();
  EXPECT_NE(ReadTextFile(path).find("<integer>87</integer>"), std::string::npos);

  ASSERT_EQ(mStore->SetInt(handle, u"DeviceModel", 88), 0);
  // Two files are open and changed, and one cannot be written. The failure must not stop the other
  // from being saved, nor keep either open.
  const IniFileHandle blocked = Open(At("blocker") + "/Other.ini");
  ASSERT_EQ(mStore->SetInt(blocked, u"K", 1), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(mStore->SaveAndCloseAll(), -1) << "one of the files could not be written";
  testing::internal::GetCapturedStderr();
  EXPECT_NE(ReadTextFile(path).find("<integer>88</integer>"), std::string::npos) << "the other file was saved";
  EXPECT_EQ(mStore->Save(handle), -3) << "every file closed";
}

// A settings file that is no regular file, that the user may not read or that is far too large
// is damaged: it opens as a new document without waiting for anything, and the first save keeps
// it aside as it was. A link to nothing is a file not made yet: the save makes it.
class SettingsFilesOfOtherKinds : public SettingsStoreTest,
                                  public testing::WithParamInterface<BV::Test::SpecialFileCase> {};

TEST_P(SettingsFilesOfOtherKinds, AreDamagedFilesOpenedWithoutWaiting) {
  const BV::Test::SpecialFile kind = GetParam().kind;
  const std::string path = At("UserSettings.ini");
  if (const std::string skip = BV::Test::MakeSpecialFile(path, kind); !skip.empty())
    GTEST_SKIP() << skip;
  // Taken before opening, and from the entry itself without following a link, so it can be
  // compared with what is left after the save.
  const std::filesystem::file_type type = std::filesystem::symlink_status(path).type();
  IniFileHandle handle = 0;
  testing::internal::CaptureStderr();
  // Opening a pipe that has no writer would normally block, so the call is run under a check that
  // it returns.
  EXPECT_TRUE(BV::Test::ReturnsWithoutWaiting(path, [&] { handle = Open(path); }));
  const std::string report = testing::internal::GetCapturedStderr();
  const bool damaged = kind != BV::Test::SpecialFile::DanglingLink;
  EXPECT_EQ(report.find(path) != std::string::npos, damaged) << report;
  EXPECT_EQ(Int(handle, u"DeviceModel"), 86);
  ASSERT_EQ(mStore->SetInt(handle, u"DeviceModel", 87), 0);
  EXPECT_EQ(mStore->Save(handle), 0);

  // For the dangling link the data lands in the file the link names, and the link stays in place.
  // In the other cases a new file takes the path and the old entry moves to the .damaged name with
  // its type unchanged.
  const std::string written = damaged ? path : At("UserSettings.ini.gone");
  EXPECT_NE(ReadTextFile(written).find("<key>DeviceModel</key><integer>87</integer>"), std::string::npos);
  const std::string keptAt = damaged ? path + ".damaged" : path;
  EXPECT_EQ(std::filesystem::symlink_status(keptAt).type(), type);
}

// Runs the test once per entry of the list, so a new kind of file needs only a new entry there.
INSTANTIATE_TEST_SUITE_P(SettingsStore, SettingsFilesOfOtherKinds, testing::ValuesIn(BV::Test::kSpecialFiles),
                         BV::Test::SpecialFileName);

// Opening a file removes what an interrupted save of it left beside the file the save writes, and
// nothing else: the user's own files stay, whatever their names. A save through a symbolic link
// replaces the file it leads to, which keeps its mode.
TEST_F(SettingsStoreTest, OpeningRemovesLeftOversAndSavingKeepsLinksAndModes) {
  std::filesystem::create_directory(At("real"));
  const std::string real = At("real/UserSettings.ini");
  WriteTextFile(real, "<dict><key>1_0_0</key><dict><key>DeviceModel</key><integer>86</integer></dict></dict>");
  ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
  const std::string path = At("UserSettings.ini");
  // The target is relative, so it is resolved from the folder that holds the link. The store is
  // given the link and has to work on the file in "real".
  ASSERT_EQ(::symlink("real/UserSettings.ini", path.c_str()), 0);
  ASSERT_TRUE(BV::Test::InterruptReplacement(path));
  // Names close to what a clean-up might match: common backup endings, a six-character
  // random-looking ending, another settings file, and both folders. Each file holds its own name,
  // so a changed one is noticed too.
  const std::vector<const char *> userFiles = {
      "UserSettings.ini.backup", "UserSettings.ini.before", "UserSettings.ini.bak",         "UserSettings.ini.Q7w2Er",
      "UserSettings.ini.tmp",    "AppSettings.ini.Q7w2Er",  "real/UserSettings.ini.backup", "real/UserSettings.ini.Q7w2Er",
  };
  for (const char *name : userFiles)
    WriteTextFile(At(name), name);

  const IniFileHandle handle = Open(path);
  for (const char *name : userFiles)
    EXPECT_EQ(ReadTextFile(At(name)), name);
  // The three are the settings file and the two user files in "real". A fourth entry would be what
  // the interrupted save left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(At("real")), {}), 3) << "the left-over is gone";
  EXPECT_EQ(Int(handle, u"DeviceModel"), 86);
  ASSERT_EQ(mStore->SetInt(handle, u"DeviceModel", 87), 0);
  EXPECT_EQ(mStore->Save(handle), 0);

  // Replacing the path itself would turn the link into a plain file and leave the real one at 86.
  // The mode is checked because a newly made file would not have 0600 by itself.
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_NE(ReadTextFile(real).find("<integer>87</integer>"), std::string::npos);
  EXPECT_EQ(std::filesystem::status(real).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(SettingsStoreTest, ReadsFromOtherThreadsWhileTheUiThreadWrites) {
  const IniFileHandle handle = Open(At("UserSettings.ini"));
  ASSERT_EQ(mStore->SetInt(handle, u"Device.Model", 86), 0);
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i) {
    readers.emplace_back([&] {
      while (!stop) {
        // 0 is neither accepted value, so a read that stores nothing counts as wrong. While Device
        // is a string the key is missing and the default of 86 is given, which is why 86 is right
        // at any moment.
        int32_t model = 0;
        mStore->GetInt(handle, u"Device.Model", 86, model);
        if (model != 86 && model != 87)
          ++wrong;
      }
    });
  }
  // Each round frees the nodes the readers walk through and makes new ones.
  for (int round = 0; round < 20000; ++round) {
    // Turns the dictionary into a string, which drops Model and Padding. The next line makes it a
    // dictionary again, with 0 to 7 elements in Padding, and Model then alternates between 86 and
    // 87.
    mStore->SetString(handle, u"Device", u"none");
    mStore->SetArraySize(handle, u"Device.Padding", round % 8);
    mStore->SetInt(handle, u"Device.Model", 86 + round % 2);
    // Saves in rounds 0, 5000, 10000 and 15000, so writing the file also overlaps with the reads.
    if (round % 5000 == 0)
      mStore->Save(handle);
  }
  // Must be set before the joins, since the readers loop until they see it.
  stop = true;
  for (std::thread &reader : readers)
    reader.join();
  EXPECT_EQ(wrong, 0);
}

// A second reader checks the format, as the store could misread its own mistakes in the same way
// it wrote them.
TEST_F(SettingsStoreTest, PythonReadsTheFilesTheStoreWrites) {
  if (!BV::Test::HasPython())
    GTEST_SKIP() << "python3 is not installed";
  const IniFileHandle handle = Open(At("UserSettings.ini"));
  mStore->SetInt(handle, u"DeviceModel", 87);
  mStore->SetString(handle, u"PresetLastFolderPath", u"/home/u/Presets & \"more\"");
  mStore->SetArrayString(handle, u"Recent", 1, u"b\u00e9");
  // One write makes three levels: a dictionary Window, an array Size with one element, and a
  // dictionary in that element for Width.
  mStore->SetInt(handle, u"Window.Size[0].Width", -1);
  ASSERT_EQ(mStore->SaveAndCloseAll(), 0);
  // Element 0 of Recent is the empty string that filled the gap below index 1. The accented letter
  // appears as \xe9 because ascii() escapes it, so the result does not depend on the locale.
  EXPECT_EQ(BV::Test::ReadWithPlistlib(At("UserSettings.ini")),
            "{'Application': 'AppName', '1_0_0': {'DeviceModel': 87, "
            "'PresetLastFolderPath': '/home/u/Presets & \"more\"', 'Recent': ['', 'b\\xe9'], "
            "'Window': {'Size': [{'Width': -1}]}}}\n");
}

}  // namespace
