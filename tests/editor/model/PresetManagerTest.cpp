/*
 * Exercises saving and loading of the editor's program files against a real engine and real files
 * in a temporary folder. Most tests follow one path: save the engine's defaults, change the engine
 * or damage the file, load it, then compare engine bytes, result codes and folder contents. The
 * fixture owns the application, engine and manager that the tests share. Since saving writes
 * whatever the engine holds at that moment, the defaults must be saved before the values are
 * changed. Parameterised suites run the same body over damaged files, special files and values
 * that cannot be saved.
 */
#include "editor/model/PresetManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/model/ParamLayout.h"
#include "editor/model/RootModuleEngine.h"
#include "framework/application/FileDialog.h"
#include "framework/application/IniFileManager.h"
#include "framework/core/StringTable.h"
#include "framework/core/WrapperStringable.h"
#include "framework/notification/NotificationCenter.h"
#include "framework/notification/NotificationCenterManager.h"
#include "support/EngineBytes.h"
#include "support/FileSizeLimit.h"
#include "support/SpecialFiles.h"
#include "support/SyncJournal.h"
#include "support/TestApplication.h"
#include "support/TestFolders.h"

namespace {

using namespace BV;

constexpr uint32_t kCount = ParamLayout::kParamCount;
// A file is a 12-byte header followed by 25 bytes per parameter, so 133 parameters would give 12 +
// 133 * 25 = 3337 bytes.
constexpr size_t kFileSize = 12 + kCount * 25;
// Offset of the final record. Most damage is done there, so that a loader applying records as it
// reads them would already have changed the engine when it meets the fault.
constexpr size_t kLastRecord = 12 + (kCount - 1) * 25;

// Gives the byte offset of a record by its position in the file: record 50 starts at 12 + 50 * 25
// = 1262. Position equals parameter index only in a file as saved.
size_t RecordAt(size_t index) { return 12 + index * 25; }

Variant Byte(uint8_t byte) {
  Variant value;
  value.SetBuffer(&byte, 1);
  return value;
}

// Overwrites four bytes in place, lowest byte first, as the file stores its words: 0xFFFFFFFC
// becomes FC FF FF FF. The string must already reach offset + 4, as it is not grown.
void PutWord(std::string &bytes, size_t offset, uint32_t word) {
  for (int i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<char>(word >> (8 * i));
}

WString Wide(const std::string &text) {
  WString wide;
  wide.AssignFromNarrow(text.c_str());
  return wide;
}

// Records the manager's load notifications.
class LoadRecorder : public LNotificationReceiver {
public:
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &,
                          const RCPtr<LNotification> &notification) override {
    // Only the notification after a load carries result data, so a failed cast marks the one
    // before it. One receiver can therefore serve both ids and keep their relative order.
    const auto data = RCPtr<LPresetFileLoadNotificationData>::DynamicCast(notification->mData);
    mEvents.push_back(data ? "post " + std::to_string(data->mResult) : "pre");
    return S_OK;
  }
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override {
    return distributor->RemoveClient(RCPtr<LNotificationReceiver>(this), id);
  }

  std::vector<std::string> mEvents;
};

// A test application that also offers a settings store with the user file open.
class SettingsApplication : public BV::Test::TestApplication {
public:
  static RCPtr<SettingsApplication> Create(const WString &userFile) {
    return RCPtr<SettingsApplication>(new SettingsApplication(userFile));
  }
  IIniFileManager *GetSettingsManager() override { return mSettings.Get(); }
  // Only index 1 leads to the opened user file; any other index answers 0.
  uint32_t GetSettingsFileId(int32_t fileIndex) override { return fileIndex == 1 ? mUserFile : 0; }

private:
  explicit SettingsApplication(const WString &userFile) : TestApplication(NString()), mSettings(LIniFileManager::Create()) {
    // Runs in the constructor body because mUserFile is declared after mSettings: by now its
    // initialiser has set it to 0 and can no longer overwrite the handle.
    mSettings->Open(userFile, u"1_0_0", u"test", mUserFile);
  }

  RCPtr<LIniFileManager> mSettings;
  IniFileHandle mUserFile = 0;
};

// Pairs a function that shows a message with the string id it should look up and the text expected
// in the box.
struct ResultMessage {
  int32_t (*show)();
  const char16_t *id;
  const char16_t *text;
};

// Each message with a text of its own, so that a message showing another's id is caught.
const ResultMessage kResultMessages[] = {
    {ShowPresetFileOlderMessage, u"SETTINGS_FILE_LOAD_OLDER_MESSAGE", u"The file is too old."},
    {ShowPresetFileNewerMessage, u"SETTINGS_FILE_LOAD_NEWER_MESSAGE", u"The file is too new."},
    {ShowPresetFileCorruptMessage, u"SETTINGS_FILE_LOAD_CORRUPT_MESSAGE", u"The file is damaged."},
    {ShowPresetFileWrongDeviceMessage, u"SETTINGS_FILE_LOAD_WRONG_DEVICE_MESSAGE", u"The file is for another keyboard."},
};
constexpr const char16_t *kLoadCaption = u"Program File Load";

// The application's texts of the load-result messages.
RCPtr<LStringTable> ResultMessageTexts() {
  // The table holds the shared caption and one text per message, which ties what a box shows to
  // the id that was looked up.
  const RCPtr<LStringTable> texts = LStringTable::Create();
  texts->SetString(u"SETTINGS_FILE_LOAD_CAPTION", kLoadCaption);
  for (const ResultMessage &message : kResultMessages)
    texts->SetString(message.id, message.text);
  return texts;
}

class PresetManagerTest : public ::testing::Test {
protected:
  // The application comes first, with the message texts in place, before the engine and manager
  // are built. The manager receives a function that returns the engine rather than the engine
  // itself, which lets another test supply one that returns null.
  void SetUp() override {
    mApplication = BV::Test::TestApplication::Create(RCPtr<LStringTable>(), ResultMessageTexts());
    mEngine = LPresetEditorAppEngine::Create();
    mEngine->Initialize(0);
    // Converts to the base type the manager's function returns. The lambda keeps its own counted
    // reference, so the engine lives as long as that function does.
    RCPtr<LRootModuleEngine> engine = mEngine;
    mManager = LPresetManager::Create([engine] { return engine; });
  }

  std::vector<uint8_t> EngineBytes() { return BV::Test::EngineBytes(*mEngine); }

  // Gives every parameter a value other than its current one.
  void ChangeAllValues() {
    // Adding one and masking to seven bits keeps the new value loadable and different from the
    // old: 0 becomes 1, and 127 wraps to 0.
    const std::vector<uint8_t> bytes = EngineBytes();
    for (uint32_t i = 0; i < kCount; ++i)
      mEngine->SetParamValue(ParamDescriptor(static_cast<int32_t>(i)), Byte((bytes[i] + 1) & 0x7F));
  }

  // Saves the engine's current values, which are the defaults only while no test has changed them,
  // and returns the bytes written. The file stays in the folder as defaults.kvzp for later loads.
  std::string SaveDefaults() {
    const std::string path = mFolder / "defaults.kvzp";
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_EQ(mManager->SavePresetFile(Wide(path)), S_OK);
    return BV::Test::ReadTextFile(path);
  }

  // Declared first and so released last, after the manager and the engine.
  RCPtr<BV::Test::TestApplication> mApplication;
  RCPtr<LPresetEditorAppEngine> mEngine;
  RCPtr<LPresetManager> mManager;
  BV::Test::TemporaryFolder mFolder;
};

TEST_F(PresetManagerTest, SavedDefaultsAreHeaderAndOneRecordPerParameter) {
  const std::vector<uint8_t> defaults = EngineBytes();
  const std::string file = SaveDefaults();
  ASSERT_EQ(file.size(), kFileSize);
  // The header is three words: format version 1, then a device word of 0, then another 0. The
  // explicit length is needed because the literal contains zero bytes.
  EXPECT_EQ(file.substr(0, 12), std::string("\x01\0\0\0\0\0\0\0\0\0\0\0", 12));
  for (uint32_t i = 0; i < kCount; ++i) {
    // Record words by offset: 0 is the record length 25, 4 the record type 0, 8 the parameter
    // index, 12 the element size 13 (25 less the 12 bytes before it), 20 the value's type code.
    // The value byte itself sits at 24.
    std::string expected("\x19\0\0\0\0\0\0\0\0\0\0\0\x0D\0\0\0\x01\0\0\0\x0E\0\0\0\0", 25);
    // Only the lowest index byte is patched, which is enough for indices up to 255.
    expected[8] = static_cast<char>(i);
    expected[24] = static_cast<char>(defaults[i]);
    EXPECT_EQ(file.substr(12 + 25 * i, 25), expected) << "record " << i;
  }
  EXPECT_EQ(std::filesystem::directory_iterator(mFolder.Path())->path().filename(), "defaults.kvzp");
}

TEST_F(PresetManagerTest, LoadRestoresSavedValuesBetweenItsNotifications) {
  const std::vector<uint8_t> defaults = EngineBytes();
  SaveDefaults();
  // Moves every parameter away from its saved value, so the later comparison can only pass if the
  // load wrote them all back.
  ChangeAllValues();
  const RCPtr<LoadRecorder> recorder(new LoadRecorder);
  mManager->AddClient(recorder, u"NID_PRESETFILE_PRE_LOAD", 0);
  mManager->AddClient(recorder, u"NID_PRESETFILE_POST_LOAD", 0);

  EXPECT_EQ(mManager->LoadPresetFile(Wide(mFolder / "defaults.kvzp")), kPresetFileLoaded);
  EXPECT_EQ(EngineBytes(), defaults);
  // A missing file still produces both notifications; the second carries the failure, seen below
  // as -3.
  EXPECT_EQ(mManager->LoadPresetFile(Wide(mFolder / "missing.kvzp")), kPresetFileCorrupt);
  EXPECT_EQ(recorder->mEvents, (std::vector<std::string>{"pre", "post 0", "pre", "post -3"}));
}

TEST_F(PresetManagerTest, LoadTakesTheRecordsInAnyOrder) {
  const std::vector<uint8_t> defaults = EngineBytes();
  const std::string saved = SaveDefaults();
  std::string reversed = saved.substr(0, 12);
  // Tests and then decrements, so the unsigned counter visits kCount - 1 down to 0 and stops
  // without wrapping.
  for (size_t i = kCount; i-- > 0;)
    reversed += saved.substr(RecordAt(i), 25);
  const std::string path = mFolder / "reversed.kvzp";
  BV::Test::WriteTextFile(path, reversed);
  ChangeAllValues();
  // Each record names its parameter, so the loader must go by the index word and not by the
  // record's position.
  EXPECT_EQ(mManager->LoadPresetFile(Wide(path)), kPresetFileLoaded);
  EXPECT_EQ(EngineBytes(), defaults);
}

TEST_F(PresetManagerTest, LoadSettingsNotificationLoadsTheNamedFile) {
  const std::vector<uint8_t> defaults = EngineBytes();
  SaveDefaults();
  ChangeAllValues();
  // The manager is not called directly: it has to be listening on the application's notification
  // center and take the path from the notification. The load must be finished when Notify returns,
  // as the engine is compared right afterwards.
  LNotificationCenterManager::GetApplicationCenter()->Notify(LNotification::Create(
      u"NID_GLOBAL_LOAD_CONTROL_PANEL_SETTINGS", LWrapperStringable::Create(Wide(mFolder / "defaults.kvzp"))));
  EXPECT_EQ(EngineBytes(), defaults);
}

// One way to alter a good file and the result its load must give. The name becomes part of the
// test name, so it has to be unique and made of letters and digits.
struct BadFile {
  const char *name;
  void (*mutate)(std::string &file);
  int32_t result;
};

// Each row starts from a freshly saved file of defaults. HeaderOnly is the one row that loads,
// changing nothing. OtherDevice also sets version 2, which fixes the order of the checks: the
// device is judged before the version. HugeLength guards against wrapping arithmetic: in 32 bits,
// 3312 + 0xFFFFFFF0 would come out as 3296, which looks like an offset inside the file.
const BadFile kBadFiles[] = {
    {"Empty", [](std::string &f) { f.clear(); }, kPresetFileCorrupt},
    {"ShorterThanHeader", [](std::string &f) { f.resize(11); }, kPresetFileCorrupt},
    {"HeaderOnly", [](std::string &f) { f.resize(12); }, kPresetFileLoaded},
    {"VersionZero", [](std::string &f) { PutWord(f, 0, 0); }, kPresetFileOlder},
    {"VersionTwo", [](std::string &f) { PutWord(f, 0, 2); }, kPresetFileNewer},
    {"OtherDevice", [](std::string &f) { PutWord(f, 0, 2), PutWord(f, 4, 1); }, kPresetFileWrongDevice},
    {"Index133", [](std::string &f) { PutWord(f, kLastRecord + 8, 133); }, kPresetFileCorrupt},
    {"NegativeIndex", [](std::string &f) { PutWord(f, kLastRecord + 8, 0xFFFFFFFC); }, kPresetFileCorrupt},
    {"RecordTypeOne", [](std::string &f) { PutWord(f, kLastRecord + 4, 1); }, kPresetFileCorrupt},
    {"ValueNotAByteBuffer", [](std::string &f) { PutWord(f, kLastRecord + 20, kVariantUInt8); }, kPresetFileCorrupt},
    {"ValueOfTwoBytes",
     [](std::string &f) {
       // A consistent 26-byte record: the element size is 14, which is 26 less 12, and the value
       // takes two bytes instead of one.
       f += std::string("\x1A\0\0\0\0\0\0\0\x05\0\0\0\x0E\0\0\0\x01\0\0\0\x0E\0\0\0\x01\x02", 26);
     },
     kPresetFileCorrupt},
    {"ByteAbove7Bits", [](std::string &f) { f[kLastRecord + 24] = '\x80'; }, kPresetFileCorrupt},
    {"ElementNotDecodable", [](std::string &f) { PutWord(f, kLastRecord + 20, 99); }, kPresetFileCorrupt},
    {"ElementShorterThanRecord", [](std::string &f) { PutWord(f, kLastRecord + 12, 12); }, kPresetFileCorrupt},
    {"LengthBelowSixteen", [](std::string &f) { PutWord(f, kLastRecord, 15); }, kPresetFileCorrupt},
    {"LengthPastTheEnd", [](std::string &f) { PutWord(f, kLastRecord, 26); }, kPresetFileCorrupt},
    {"HugeLength", [](std::string &f) { PutWord(f, kLastRecord, 0xFFFFFFF0); }, kPresetFileCorrupt},
    {"EndsMidRecord", [](std::string &f) { f.resize(f.size() - 3); }, kPresetFileCorrupt},
    {"EndsInLengthWord", [](std::string &f) { f += std::string("\x19\0", 2); }, kPresetFileCorrupt},
    // Whole records, but not one for every parameter exactly once: the file would load as a
    // setting mixed from the file and the engine.
    {"CutAfterRecord50", [](std::string &f) { f.resize(RecordAt(50)); }, kPresetFileCorrupt},
    {"OneRecordOnly", [](std::string &f) { f.resize(RecordAt(1)); }, kPresetFileCorrupt},
    {"RecordMissing", [](std::string &f) { f.erase(RecordAt(60), 25); }, kPresetFileCorrupt},
    {"IndexRepeated", [](std::string &f) { PutWord(f, kLastRecord + 8, 5); }, kPresetFileCorrupt},
    {"RecordRepeatedAtTheEnd", [](std::string &f) { f += f.substr(RecordAt(7), 25); }, kPresetFileCorrupt},
};

class PresetManagerBadFileTest : public PresetManagerTest, public ::testing::WithParamInterface<BadFile> {};

// Every record before the fault would change the engine: none may reach it.
TEST_P(PresetManagerBadFileTest, GivesItsResultAndLeavesTheEngineAsItWas) {
  std::string file = SaveDefaults();
  GetParam().mutate(file);
  const std::string path = mFolder / "bad.kvzp";
  BV::Test::WriteTextFile(path, file);
  // Done after the file is written, so file and engine differ in every parameter. With equal
  // values, a partly applied load would go unnoticed.
  ChangeAllValues();
  const std::vector<uint8_t> before = EngineBytes();
  EXPECT_EQ(mManager->LoadPresetFile(Wide(path)), GetParam().result);
  EXPECT_EQ(EngineBytes(), before);
}

INSTANTIATE_TEST_SUITE_P(Files, PresetManagerBadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto &info) { return std::string(info.param.name); });

// A program file chosen that is no regular file, cannot be read or is far too large fails to
// load with its result, leaves the engine as it was, and nothing waits for a FIFO's writer. (The
// large file's header of zeros names the format version 0.)
class PresetManagerFilesOfOtherKinds : public PresetManagerTest,
                                       public ::testing::WithParamInterface<BV::Test::SpecialFileCase> {};

TEST_P(PresetManagerFilesOfOtherKinds, FailToLoadWithoutWaiting) {
  const std::string path = mFolder / "special.kvzp";
  // Some kinds of file cannot be made in every environment; the helper then returns the reason,
  // and the test is skipped rather than failed.
  if (const std::string skip = BV::Test::MakeSpecialFile(path, GetParam().kind); !skip.empty())
    GTEST_SKIP() << skip;
  const std::vector<uint8_t> before = EngineBytes();
  // Starts as a result that no case expects, so the check below fails if the load never assigns
  // it.
  int32_t result = kPresetFileLoaded;
  EXPECT_TRUE(BV::Test::ReturnsWithoutWaiting(path, [&] { result = mManager->LoadPresetFile(Wide(path)); }));
  EXPECT_EQ(result, GetParam().kind == BV::Test::SpecialFile::Huge ? kPresetFileOlder : kPresetFileCorrupt);
  EXPECT_EQ(EngineBytes(), before);
}

INSTANTIATE_TEST_SUITE_P(Files, PresetManagerFilesOfOtherKinds, ::testing::ValuesIn(BV::Test::kSpecialFiles),
                         BV::Test::SpecialFileName);

// A save never touches the user's other files beside the program file, whatever their names; the
// file replaced keeps its mode, and a symbolic link keeps leading to it.
TEST_F(PresetManagerTest, SaveLeavesOtherFilesLinksAndModesAsTheyWere) {
  // The program file lives in a subfolder and is reached through a link outside it, so the folder
  // of the link and the folder of the target can be told apart.
  std::filesystem::create_directory(mFolder / "real");
  const std::string real = mFolder / "real/x.kvzp";
  BV::Test::WriteTextFile(real, "old");
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  const std::string link = mFolder / "x.kvzp";
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
  // These names resemble those a save might pick for a temporary file. Each file contains its own
  // name, which reveals both overwriting and mixing up.
  for (const char *name : {"real/x.kvzp.tmp", "real/x.kvzp.Ab12Cd", "x.kvzp.tmp"})
    BV::Test::WriteTextFile(mFolder / name, name);

  // Saving through the link must write the target. Renaming a new file onto the link's own path
  // would replace the link with a regular file.
  EXPECT_EQ(mManager->SavePresetFile(Wide(link)), S_OK);
  EXPECT_EQ(BV::Test::ReadTextFile(real).size(), kFileSize);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(std::filesystem::status(real).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
  for (const char *name : {"real/x.kvzp.tmp", "real/x.kvzp.Ab12Cd", "x.kvzp.tmp"})
    EXPECT_EQ(BV::Test::ReadTextFile(mFolder / name), name);
  // The program file and its two neighbours make 3; a temporary file left behind would make 4.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mFolder / "real"), {}), 3);
}

// A save that fails leaves every file as it was; a file marked read-only is not saved over, nor
// is the file a link leads to when that one is read-only.
TEST_F(PresetManagerTest, FailedSaveLeavesWhatWasThere) {
  const std::string old = mFolder / "old.kvzp";
  BV::Test::WriteTextFile(old, "old contents");
  const std::string readOnly = mFolder / "read-only.kvzp";
  BV::Test::WriteTextFile(readOnly, "kept");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  const std::string link = mFolder / "link.kvzp";
  // A relative target is resolved from the link's own folder, so this leads to the read-only file
  // beside it.
  ASSERT_EQ(::symlink("read-only.kvzp", link.c_str()), 0);
  const std::string notAFolder = mFolder / "plain";
  BV::Test::WriteTextFile(notAFolder, "x");
  std::filesystem::create_directory(mFolder / "folder.kvzp");
  BV::Test::WriteTextFile(mFolder / "folder.kvzp/inside", "y");

  // Three paths that cannot be written: an existing folder with contents, a path below a plain
  // file, and a path in a folder that does not exist.
  EXPECT_EQ(mManager->SavePresetFile(Wide(mFolder / "folder.kvzp")), E_FAIL);
  EXPECT_EQ(mManager->SavePresetFile(Wide(notAFolder + "/file.kvzp")), E_FAIL);
  EXPECT_EQ(mManager->SavePresetFile(Wide(mFolder / "missing/file.kvzp")), E_FAIL);
  // Must be refused explicitly, since on POSIX systems a rename needs write permission on the
  // folder, not on the file being replaced.
  EXPECT_EQ(mManager->SavePresetFile(Wide(readOnly)), E_FAIL);
  EXPECT_EQ(mManager->SavePresetFile(Wide(link)), E_FAIL);
  // An engine function that returns null has to make the save fail before the old file is touched.
  const RCPtr<LPresetManager> withoutEngine = LPresetManager::Create([] { return RCPtr<LRootModuleEngine>(); });
  EXPECT_EQ(withoutEngine->SavePresetFile(Wide(old)), E_FAIL);

  // A write that fails part-way: files may not grow past 1000 bytes.
  {
    // 1000 bytes is well below a full file, so the write starts and then fails. The limit is
    // scoped to this block so that it is gone before the checks that follow.
    BV::Test::FileSizeLimit limit(1000);
    EXPECT_EQ(mManager->SavePresetFile(Wide(old)), E_FAIL);
  }

  EXPECT_EQ(BV::Test::ReadTextFile(old), "old contents");
  EXPECT_EQ(BV::Test::ReadTextFile(notAFolder), "x");
  EXPECT_EQ(BV::Test::ReadTextFile(readOnly), "kept");
  EXPECT_EQ(std::filesystem::status(readOnly).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::group_read | std::filesystem::perms::others_read);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(BV::Test::ReadTextFile(mFolder / "folder.kvzp/inside"), "y");
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(mFolder.Path()))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order, so the names are sorted first. The exact list also
  // shows that no failed save left a temporary file.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"folder.kvzp", "link.kvzp", "old.kvzp", "plain", "read-only.kvzp"}));
}

// A power loss right after a save must leave the old file or the new one, never an empty one.
TEST_F(PresetManagerTest, SaveReplacesAnExistingFileFlushedBeforeAndAfterTheRename) {
  const std::string path = mFolder / "defaults.kvzp";
  // Longer than a program file, so contents written over it without truncation would leave a tail
  // and show up in the size check.
  BV::Test::WriteTextFile(path, std::string(5000, 'x'));
  // Created before the save so that it can observe the save's file operations.
  BV::Test::SyncJournal journal;
  EXPECT_EQ(SaveDefaults().size(), kFileSize);
  // Flushing the new file before the rename puts its contents on disk before the name leads to
  // them; flushing afterwards makes the rename itself durable.
  EXPECT_TRUE(journal.ShowsSafeReplacement(path));
}

struct UnloadableValue {
  const char *name;
  Variant value;
};

Variant TwoBytes() {
  Variant value;
  const uint8_t bytes[] = {1, 2};
  value.SetBuffer(bytes, 2);
  return value;
}

// A 32-bit integer whose number, 5, would fit the seven-bit range, so only its type can make it
// unsuitable.
Variant Integer() {
  Variant value;
  const int32_t number = 5;
  value.SetRaw(kVariantInt32, &number, sizeof number);
  return value;
}

class PresetManagerUnloadableValueTest : public PresetManagerTest,
                                         public ::testing::WithParamInterface<UnloadableValue> {};

// A file the loader refuses is no save: the save fails before anything is written.
TEST_P(PresetManagerUnloadableValueTest, FailsTheSaveAndLeavesTheOldFile) {
  const std::string path = mFolder / "old.kvzp";
  BV::Test::WriteTextFile(path, "old contents");
  // The engine has to accept the value as it is; the refusal is expected from the save, not from
  // this call.
  mEngine->SetParamValue(ParamDescriptor(40), GetParam().value);
  EXPECT_EQ(mManager->SavePresetFile(Wide(path)), E_FAIL);
  EXPECT_EQ(BV::Test::ReadTextFile(path), "old contents");
  // Only the old file remains, so no temporary file was left either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mFolder.Path()), {}), 1);
}

INSTANTIATE_TEST_SUITE_P(Values, PresetManagerUnloadableValueTest,
                         ::testing::Values(UnloadableValue{"ByteAbove7Bits", Byte(0x80)},
                                           UnloadableValue{"TwoBytes", TwoBytes()},
                                           UnloadableValue{"NotAByteBuffer", Integer()}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PresetManagerTest, ResultMessagesAreErrorBoxesWithTheirTexts) {
  // An arbitrary answer that each show function must hand back unchanged.
  mApplication->SetMessageBoxResult(7);
  for (const ResultMessage &message : kResultMessages) {
    EXPECT_EQ(message.show(), 7);
    EXPECT_EQ(mApplication->GetLastMessageText(), WString(message.text)) << NString(message.id).GetChars();
    EXPECT_EQ(mApplication->GetLastMessageCaption(), WString(kLoadCaption));
    EXPECT_EQ(mApplication->GetLastMessageStyle(), 0x10u);
  }
  EXPECT_EQ(mApplication->GetMessageBoxCount(), 4);
}

// Does not use the fixture, because the settings store must come from the current application and
// the fixture would create one without it.
TEST(PresetLastFolderTest, StoresTheDialogFolderInTheUserSettings) {
  BV::Test::TemporaryFolder folder;
  const RCPtr<SettingsApplication> application = SettingsApplication::Create(Wide(folder / "UserSettings.ini"));
  const RCPtr<LFileDialog> dialog = LFileDialog::Create(u"/home/user");
  // The selected file lies outside the dialog's starting folder, so the stored path shows which of
  // the two was used.
  dialog->SetSelectedFile(u"/media/programs/bass.kvzp");
  StorePresetLastFolderPath(dialog);

  WString stored;
  IIniFileManager *settings = application->GetSettingsManager();
  settings->GetString(application->GetSettingsFileId(1), u"PresetLastFolderPath", u"", stored);
  EXPECT_EQ(stored, WString(u"/media/programs"));
  // Storing the path must not keep a reference to the dialog.
  EXPECT_EQ(dialog->GetRefCount(), 1);
}

}  // namespace
