#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/views/AboutDlg.h"
#include "editor/views/DeviceCommands.h"
#include "editor/views/DeviceView.h"
#include "framework/application/Version.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/MouseButtonParam.h"
#include "framework/controls/Button.h"
#include "support/FakeFileChooserUi.h"
#include "support/FakeShellOpener.h"
#include "support/SpecialFiles.h"
#include "editor/app/EditorViewsFixture.h"

namespace BV::Test {
namespace {

constexpr uint32_t kPlain = 0;
constexpr uint32_t kErrorIcon = 0x10;

constexpr char kMidiGetError[] = "Error retrieving settings from device.  Connect controller and try again.";
constexpr char kMidiSendError[] =
    "Error connecting to device. Verify your Oskeva Ferros Rev2 Keyboard is connected to the computer and try "
    "again.";
constexpr char kIncompatible[] = "Program file is not compatible with this vesion of the preset editor";

std::string Narrow(const WString &text) { return text.ToNarrowString().GetChars(); }

// A program file of 12 header bytes: format version and the two device words.
void WriteHeader(const std::string &path, uint32_t version, uint32_t device) {
  const uint32_t words[] = {version, device, 0};
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(words), sizeof(words));
}

class DeviceCommands : public EditorViews {
protected:
  // Runs a command as its menu item does: posted to the window, delivered at idle time.
  void RunMenuCommand(const char16_t *command) {
    mWindow->Notify(LNotification::Create(command));
    DeliverQueued();
  }
  WString LastFolder() {
    WString folder;
    mApplication->GetSettingsManager()->GetString(mApplication->GetSettingsFileId(1), u"PresetLastFolderPath",
                                                  u"(none)", folder);
    return folder;
  }
  void ExpectBoxes(const std::vector<EditorTestApplication::Box> &expected, const std::string &row) {
    ASSERT_EQ(mApplication->mBoxes.size(), expected.size()) << row;
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(mApplication->mBoxes[i].caption, expected[i].caption) << row;
      EXPECT_EQ(mApplication->mBoxes[i].text, expected[i].text) << row;
      EXPECT_EQ(mApplication->mBoxes[i].style, expected[i].style) << row;
    }
  }

  FakeFileChooserUi mChooser;
  FakeShellOpener mShell;
  TemporaryFolder mFiles;
};

// Every keyboard command ends in its box: success only for a result of 0 or more, the firmware
// text for -2 and the MIDI error text for every other failure.
TEST_F(DeviceCommands, GetAndSendShowTheBoxOfTheManagersResult) {
  struct Case {
    const char16_t *command;
    int32_t result;
    EditorTestApplication::Box box;
  };
  const Case cases[] = {
      {u"NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE", 0,
       {"Settings have been successfully retrieved.", "Retrieve Settings", kPlain}},
      {u"NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE", -1, {kMidiGetError, "Retrieve Settings Error", kPlain}},
      {u"NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE", -3, {kMidiGetError, "Retrieve Settings Error", kPlain}},
      {u"NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE", int32_t(E_FAIL), {kMidiGetError, "Retrieve Settings Error", kPlain}},
      {u"NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE", -2,
       {"The firmware version of your Oskeva Ferros Rev2 Keyboard needs to be updated. Visit the Oskeva website for "
        "the latest firmware updates.",
        "Retrieve Settings Error", kPlain}},
      {u"NID_MENU_FILE_SEND_PRESET_TO_DEVICE", 0,
       {"Settings has been sent successfully to the device.", "Send Success", kPlain}},
      {u"NID_MENU_FILE_SEND_PRESET_TO_DEVICE", 1,
       {"Settings has been sent successfully to the device.", "Send Success", kPlain}},
      {u"NID_MENU_FILE_SEND_PRESET_TO_DEVICE", -1, {kMidiSendError, "Send Settings Error", kPlain}},
      {u"NID_MENU_FILE_SEND_PRESET_TO_DEVICE", -3, {kMidiSendError, "Send Settings Error", kPlain}},
      {u"NID_MENU_FILE_SEND_PRESET_TO_DEVICE", int32_t(E_FAIL), {kMidiSendError, "Send Settings Error", kPlain}},
      {u"NID_MENU_FILE_SEND_PRESET_TO_DEVICE", -2,
       {"The firmware version of the device is not compatible. ", "Send Settings Error", kPlain}},
  };
  for (const Case &c : cases) {
    const std::string row = Narrow(c.command) + " " + std::to_string(c.result);
    mApplication->mBoxes.clear();
    mApplication->mMidi->mGetResult = c.result;
    mApplication->mMidi->mSendResult = c.result;
    RunMenuCommand(c.command);
    ExpectBoxes({c.box}, row);
  }
  // The shortcut buttons run the same commands, connected or not.
  mApplication->mBoxes.clear();
  for (const char16_t *name : {u"getButton", u"sendButton"})
    RCPtr<LButton>::DynamicCast(Find({u"shortcutButtonsPanel", name}))
        ->OnLeftClick(LMouseButtonParam::Create(1, {2, 2}, 0, false, 0, 0));
  EXPECT_EQ(mApplication->mMidi->mGets, 6);
  EXPECT_EQ(mApplication->mMidi->mSends, 7);
  EXPECT_EQ(mApplication->mBoxes.size(), 2u);
}

// Opening a program file reports each load failure in the error box; a good file shows nothing,
// and a cancelled dialog neither shows a box nor changes the stored folder.
TEST_F(DeviceCommands, OpenReportsEachLoadFailure) {
  struct Case {
    const char *name;
    uint32_t version;
    uint32_t device;
    bool writeHeader;
    int32_t result;
  };
  const Case cases[] = {
      {"older.kvzp", 0, 0, true, -1},
      {"newer.kvzp", 2, 0, true, -2},
      {"corrupt.kvzp", 0, 0, false, -3},
      {"device.kvzp", 1, 1, true, -4},
      {"good.kvzp", 1, 0, true, 0},
  };
  for (const Case &c : cases) {
    const std::string path = mFiles / c.name;
    if (c.writeHeader)
      WriteHeader(path, c.version, c.device);
    else
      std::ofstream(path) << "no";
    mApplication->mBoxes.clear();
    mChooser.QueueChoice({path});
    EXPECT_EQ(mView->LoadPresetFromFile(), c.result) << c.name;
    if (c.result < 0)
      ExpectBoxes({{kIncompatible, "Program File Load", kErrorIcon}}, c.name);
    else
      ExpectBoxes({}, c.name);
  }
  EXPECT_EQ(LastFolder(), WString(NString(mFiles.Path().c_str())));
  mChooser.QueueCancel();
  mApplication->mBoxes.clear();
  const std::string other = mFiles / "other";
  std::filesystem::create_directory(other);
  mApplication->GetSettingsManager()->SetString(mApplication->GetSettingsFileId(1), u"PresetLastFolderPath",
                                                WString(NString(other.c_str())));
  EXPECT_LT(mView->LoadPresetFromFile(), 0);
  ExpectBoxes({}, "cancelled");
  EXPECT_EQ(LastFolder(), WString(NString(other.c_str())));
}

// A program file chosen that is a FIFO fails to load with the error box at once: nothing waits
// for the FIFO's writer, and the next command runs as before.
TEST_F(DeviceCommands, AFifoChosenInOpenGivesTheErrorBoxWithoutWaiting) {
  const std::string fifo = mFiles / "chosen.kvzp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  mChooser.QueueChoice({fifo});
  int32_t result = 0;
  EXPECT_TRUE(ReturnsWithoutWaiting(fifo, [&] { result = mView->LoadPresetFromFile(); }));
  EXPECT_EQ(result, -3);
  ExpectBoxes({{kIncompatible, "Program File Load", kErrorIcon}}, "FIFO");
  mApplication->mBoxes.clear();
  RunMenuCommand(u"NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE");
  ExpectBoxes({{"Settings have been successfully retrieved.", "Retrieve Settings", kPlain}}, "next command");
}

// A save that cannot write its file says so in an error box; the folder is stored all the same. A
// file marked read-only is such a file, also where a link leads to it: it keeps its bytes and its
// mode. A link to a writable file stays a link, and the file it leads to is saved.
TEST_F(DeviceCommands, SaveReportsAFailedWrite) {
  const std::string blocker = mFiles / "plain-file";
  std::ofstream(blocker) << "x";
  const std::string readOnly = mFiles / "read-only.kvzp";
  std::ofstream(readOnly) << "kept";
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  std::ofstream(mFiles / "writable.kvzp") << "old";
  for (const char *target : {"read-only.kvzp", "writable.kvzp"})
    std::filesystem::create_symlink(target, mFiles / (std::string("link-to-") + target));
  struct Case {
    std::string path;
    int32_t failures;
  };
  const Case cases[] = {{mFiles / "kept.kvzp", 0},
                        {mFiles / "link-to-writable.kvzp", 0},
                        {blocker + "/inside.kvzp", 1},
                        {readOnly, 1},
                        {mFiles / "link-to-read-only.kvzp", 1}};
  for (const Case &c : cases) {
    mApplication->mBoxes.clear();
    mChooser.QueueChoice({c.path});
    const int32_t result = mView->SavePresetToFile();
    if (c.failures == 0) {
      EXPECT_EQ(result, 0) << c.path;
      EXPECT_EQ(std::filesystem::file_size(c.path), 3337u) << c.path;
      ExpectBoxes({}, c.path);
    } else {
      EXPECT_LT(result, 0) << c.path;
      ExpectBoxes({{"The program file could not be saved.", "Program File Save", kErrorIcon}}, c.path);
    }
    const std::string folder = std::filesystem::path(c.path).parent_path().string();
    EXPECT_EQ(LastFolder(), WString(NString(folder.c_str()))) << c.path;
  }
  EXPECT_EQ(ReadTextFile(readOnly), "kept");
  EXPECT_EQ(std::filesystem::status(readOnly).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::group_read | std::filesystem::perms::others_read);
  for (const char *link : {"link-to-read-only.kvzp", "link-to-writable.kvzp"})
    EXPECT_TRUE(std::filesystem::is_symlink(mFiles / link)) << link;
}

// The dialogs: the filter and titles; the save dialog starts where the last open chose, the next
// open where the last save wrote; Ctrl+O and Ctrl+S run the same commands as the menu.
TEST_F(DeviceCommands, DialogsFollowTheLastFolderAndTheShortcutsOpenThem) {
  EXPECT_EQ(Narrow(mView->GetPresetFileFilter(true)), "Ferros Rev2 Preset Editor (*.kvzp)|*.kvzp|All Files (*.*)|*.*");
  EXPECT_EQ(Narrow(mView->GetPresetFileDefaultExtension()), "*.kvzp");
  const std::string f = mFiles / "F";
  const std::string g = mFiles / "G";
  std::filesystem::create_directories(f);
  std::filesystem::create_directories(g);
  WriteHeader(f + "/a.kvzp", 1, 0);
  // The first open starts in the editor's documents folder.
  mChooser.QueueChoice({f + "/a.kvzp"});
  ASSERT_EQ(mView->LoadPresetFromFile(), 0);
  mChooser.QueueChoice({g + "/b.kvzp"});
  ASSERT_EQ(mView->SavePresetToFile(), 0);
  mChooser.QueueCancel();
  mView->LoadPresetFromFile();
  const std::vector<Platform::FileChooserRequest> &requests = mChooser.GetRequests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].folder, mApplication->mEditorDocuments.Path());
  EXPECT_EQ(requests[0].title, "Select Program File");
  EXPECT_FALSE(requests[0].save);
  EXPECT_EQ(requests[1].folder, f);
  EXPECT_EQ(requests[1].title, "Select Save Location");
  EXPECT_TRUE(requests[1].save);
  EXPECT_EQ(requests[2].folder, g);

  const RCPtr<LGlobalHotKeyManager> hotKeys = mApplication->GetGlobalHotKeyManager();
  ASSERT_GE(hotKeys->GetHotKeyMap().LoadFromStringTable(mApplication->GetApplicationStringTable(), u"GHK_WIN"), 0);
  struct Case {
    const char16_t *key;
    bool save;
  };
  for (const Case &c : {Case{u"Ctrl+VKEY_O", false}, Case{u"Ctrl+VKEY_S", true}}) {
    mChooser.QueueCancel();
    const size_t before = requests.size();
    hotKeys->ProcessKey(KeyCode::FromString(c.key));
    DeliverQueued();
    ASSERT_EQ(requests.size(), before + 1) << Narrow(c.key);
    EXPECT_EQ(requests.back().save, c.save) << Narrow(c.key);
  }
}

// About: the about box runs modally with the version record's texts and a support button that
// opens the support site once per click under the hand cursor. The user guide that fails to
// open says so; Exit asks the application to end.
TEST_F(DeviceCommands, AboutUserGuideAndExit) {
  RunMenuCommand(u"NID_MENU_HELP_ABOUT_REQ");
  ASSERT_EQ(mApplication->mModalRuns.size(), 1u);
  EXPECT_TRUE(mApplication->mModalSystemMenu);
  const RCPtr<LAboutDlg> about = RCPtr<LAboutDlg>::DynamicCast(mApplication->mModalRuns[0]);
  ASSERT_TRUE(about);
  const Version version;
  EXPECT_EQ(about->FindChild(u"labelProduct")->GetText(), version.GetProductVersion());
  EXPECT_FALSE(version.GetProductVersion().IsEmpty());
  EXPECT_EQ(about->FindChild(u"labelCopyright")->GetText(), version.GetStringFileInfo("LegalCopyright"));
  EXPECT_FALSE(about->FindChild(u"buttonOK"));
  const RCPtr<LButton> support = RCPtr<LButton>::DynamicCast(about->FindChild(u"buttonSupport"));
  ASSERT_TRUE(support);
  const RCPtr<FakeRootWindow> aboutWindow = FakeRootWindow::Create();
  aboutWindow->SetRootControl(RCPtr<LControl>(about));
  support->ApplyCursor();
  EXPECT_EQ(aboutWindow->mCursor, mApplication->GetCursor(u"UI_CURSOR_HAND"));
  for (int click = 1; click <= 2; ++click) {
    support->OnLeftClick(LMouseButtonParam::Create(1, {2, 2}, 0, false, 0, 0));
    ASSERT_EQ(mShell.GetOpened().size(), size_t(click));
    EXPECT_EQ(mShell.GetOpened().back(), "https://www.example.com/support");
  }

  struct Case {
    bool opens;
    size_t boxes;
  };
  for (const Case &c : {Case{true, 0}, Case{false, 1}}) {
    mApplication->mBoxes.clear();
    mShell.SetSucceeds(c.opens);
    RunMenuCommand(u"NID_MENU_HELP_OPEN_USER_GUIDE_REQ");
    EXPECT_EQ(mShell.GetOpened().back(), "https://www.example.com/ferros-rev2/user-guide");
    if (c.boxes) ExpectBoxes({{"The user guide failed to open.", "Open User Guide Failed", kPlain}}, "user guide");
    else ExpectBoxes({}, "user guide");
  }

  aboutWindow->SetRootControl(RCPtr<LControl>());
  mApplication->Subscribe(LNotificationCenterManager::GetApplicationCenter(), u"NID_APP_EXIT_REQ");
  EXPECT_FALSE(mApplication->IsExiting());
  RunMenuCommand(u"NID_MENU_FILE_EXIT_REQ");
  DeliverQueued();
  EXPECT_TRUE(mApplication->IsExiting());
}

// A value the keyboard sends while the result box is up reaches its panel only after the box
// has closed.
TEST_F(DeviceCommands, AnEngineReportWaitsForTheBoxToClose) {
  const int32_t channel = 0;
  const RCPtr<LVariantBufferSetterParameterPanel> panel = PanelOf(channel);
  ASSERT_TRUE(panel);
  const double before = panel->GetNormalizedValue();
  mApplication->mMidi->mOnGet = [&] { mApplication->mEngine->SetParamValue(ParamDescriptor(channel), Byte(9)); };
  double whileOpen = -1;
  mApplication->mOnMessageBox = [&] { whileOpen = panel->GetNormalizedValue(); };
  EXPECT_EQ(GetPresetFromDeviceCommand(-1), 0);
  EXPECT_EQ(whileOpen, before);
  DeliverQueued();
  EXPECT_EQ(panel->NormalizedToValue(panel->GetNormalizedValue()), 9);
}

}  // namespace
}  // namespace BV::Test
