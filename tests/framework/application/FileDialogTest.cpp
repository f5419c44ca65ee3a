/*
 * Runs the file dialog object against a fake system chooser. A test queues the user's answers,
 * calls Open or Save, then compares the last recorded request and the name, folder and selection
 * that the dialog object holds afterwards. Answers are used in queue order, and a choice the
 * chooser does not take leaves it waiting for the next one. With nothing queued the chooser ends
 * as if cancelled, so the call returns E_FAIL. The queue therefore has to be filled before the
 * call that uses it.
 */
#include "framework/application/FileDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/window/RootWindow.h"
#include "support/FakeFileChooserUi.h"
#include "support/FakeWindowOSServices.h"
#include "support/TestApplication.h"
#include "support/TestFolders.h"

namespace {

using namespace BV;
using BV::Test::FakeFileChooserUi;
using BV::Test::TemporaryFolder;
using BV::Test::TestApplication;

constexpr char16_t kFilter[] = u"Programs (*.kvzp)|*.kvzp|All Files (*.*)|*.*";
// Compared with the whole style value of the last message box, so an extra button or flag in that
// style would fail the test too.
constexpr uint32_t kIconError = 0x10;

WString Wide(const std::string &text) { return WString(text.c_str()); }

// A bare name such as "d.kvzp" has no folder part and leaves "/a/b" in place. For "/e.kvzp" the
// folder is "/", not an empty text, although cutting at the last slash would leave nothing.
TEST(FileDialogTest, FolderIsTheOpeningFolderUntilAFileIsSelected) {
  const RCPtr<LFileDialog> dialog = LFileDialog::Create(u"/home/user");
  EXPECT_EQ(dialog->GetFolder(), WString(u"/home/user"));
  dialog->SetSelectedFile(u"/a/b/c.kvzp");
  EXPECT_EQ(dialog->GetFolder(), WString(u"/a/b"));
  dialog->SetSelectedFile(u"d.kvzp");
  EXPECT_EQ(dialog->GetFolder(), WString(u"/a/b"));
  dialog->SetSelectedFile(u"/e.kvzp");
  EXPECT_EQ(dialog->GetFolder(), WString(u"/"));
}

// A dialog object opening in a temporary folder with a "programs" folder in it, the system's
// dialog answered by the test.
class FileDialogRunTest : public ::testing::Test {
protected:
  // Fatal assertions here keep the test body from running without its folders.
  void SetUp() override {
    ASSERT_FALSE(mRoot.Path().empty());
    ASSERT_TRUE(std::filesystem::create_directory(Programs()));
  }

  std::string Programs() const { return mRoot / "programs"; }
  std::string Program(const std::string &name) const { return Programs() + "/" + name; }
  // The content is a filler; the tests depend on the file being there, not on what it holds.
  void CreateProgram(const std::string &name) const { BV::Test::WriteTextFile(Program(name), "x"); }

  TemporaryFolder mRoot;
  // Members are built in this order and destroyed in reverse: the folder exists before the dialog
  // takes its path, and the application and the fake chooser are in place before the dialog object
  // is made.
  RCPtr<TestApplication> mApplication = TestApplication::Create();
  FakeFileChooserUi mUi;
  RCPtr<LFileDialog> mDialog = LFileDialog::Create(Wide(mRoot.Path()));
};

// The filter text alternates description and pattern, separated by "|". "A|*.a|B" splits into
// three pieces, so one pair is complete and "B" is dropped; an empty text gives no file types at
// all.
TEST_F(FileDialogRunTest, FilterBecomesOneFileTypePerDescriptionAndPattern) {
  struct Case {
    const char16_t *filter;
    std::vector<std::pair<std::string, std::string>> fileTypes;
  };
  const Case cases[] = {
      {u"A (*.a)|*.a|All Files (*.*)|*.*", {{"A (*.a)", "*.a"}, {"All Files (*.*)", "*.*"}}},
      {u"A|*.a|B", {{"A", "*.a"}}},  // a description without its pattern is left out
      {u"", {}},
  };
  for (const Case &c : cases) {
    // No answer is queued, hence E_FAIL; the request is recorded all the same, and that is what
    // this test looks at.
    EXPECT_EQ(mDialog->Open(c.filter, u"*.kvzp", u"Open Program", false), E_FAIL);
    const Platform::FileChooserRequest &request = mUi.GetRequests().back();
    std::vector<std::pair<std::string, std::string>> fileTypes;
    for (const Platform::FileTypeFilter &filter : request.filters)
      fileTypes.emplace_back(filter.description, filter.pattern);
    EXPECT_EQ(fileTypes, c.fileTypes) << NString(c.filter).GetChars();
    EXPECT_FALSE(request.save);
    EXPECT_EQ(request.title, "Open Program");
    EXPECT_EQ(request.defaultExtension, "*.kvzp");
    EXPECT_EQ(request.folder, mRoot.Path());
    EXPECT_EQ(request.owner, nullptr);  // the test application has no window
  }
}

// The limit applies to the bare file name after the default extension is added: "abcdefghijkl" has
// 12 characters and would fit a limit of 12, but with ".kvzp" it has 17 and is refused. The folder
// part does not count, since 17 characters pass a limit of 17 despite the long path.
TEST_F(FileDialogRunTest, SaveChecksTheFinalNameAgainstTheLongestName) {
  struct Case {
    const char *what;
    int32_t longestName;
    std::vector<std::vector<std::string>> choices;  // none: cancelled
    BVRESULT result;
    std::string fileName;  // relative to the programs folder; empty: "Untitled"
    bool errorBox;
  };
  const std::string seventeen = "abcdefghijkl.kvzp";
  const Case cases[] = {
      {"17 characters over a limit of 8", 8, {{Program(seventeen)}}, E_FAIL, seventeen, true},
      {"the added extension counts", 12, {{Program("abcdefghijkl")}}, E_FAIL, seventeen, true},
      {"no limit", -1, {{Program(seventeen)}}, S_OK, seventeen, false},
      {"exactly the limit", 17, {{Program(seventeen)}}, S_OK, seventeen, false},
      {"the default extension is added", -1, {{Program("foo")}}, S_OK, "foo.kvzp", false},
      {"an extension of its own stays", -1, {{Program("foo.txt")}}, S_OK, "foo.txt", false},
      {"a leading dot is no extension", -1, {{Program(".foo")}}, S_OK, ".foo.kvzp", false},
      {"cancelled", -1, {}, E_FAIL, "", false},
      {"a name that is not in the file-name encoding", -1, {{Program("\xff\xfe")}}, E_FAIL, "", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A new object per case, because a successful save moves the folder and name that the next
    // request would start from.
    const RCPtr<LFileDialog> dialog = LFileDialog::Create(Wide(mRoot.Path()));
    for (const std::vector<std::string> &choice : c.choices)
      mUi.QueueChoice(choice);
    // The application is shared by the cases, so its box count keeps growing and is compared as a
    // difference.
    const int32_t boxesBefore = mApplication->GetMessageBoxCount();

    EXPECT_EQ(dialog->Save(kFilter, u"*.kvzp", u"Save Program", c.longestName), c.result);

    const Platform::FileChooserRequest &request = mUi.GetRequests().back();
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.name, "Untitled");
    EXPECT_EQ(request.folder, mRoot.Path());
    // A name refused for its length still stays in the object as a full path, while a cancelled
    // dialog or a name that cannot be converted leaves the "Untitled" it began with.
    EXPECT_EQ(dialog->GetFileName(), c.fileName.empty() ? WString(u"Untitled") : Wide(Program(c.fileName)));
    // The folder follows the choice on success alone; after a refused name it is still the opening
    // folder, even though the name points into the programs folder.
    EXPECT_EQ(dialog->GetFolder(), Wide(c.result == S_OK ? Programs() : mRoot.Path()));
    EXPECT_EQ(mApplication->GetMessageBoxCount(), boxesBefore + (c.errorBox ? 1 : 0));
    if (c.errorBox) {
      EXPECT_EQ(mApplication->GetLastMessageCaption(), WString(u"File Save Error"));
      EXPECT_EQ(mApplication->GetLastMessageText(),
                Wide("The file length is larger than the maximum limit of " + std::to_string(c.longestName) +
                     " characters "));
      EXPECT_EQ(mApplication->GetLastMessageStyle(), kIconError);
    }
  }
}

// Zero is not treated like -1, which means no limit: the call is rejected before the chooser is
// asked for anything.
TEST_F(FileDialogRunTest, SaveWithNoLongestNameFailsWithoutADialog) {
  EXPECT_EQ(mDialog->Save(kFilter, u"*.kvzp", u"Save Program", 0), E_INVALIDARG);
  EXPECT_TRUE(mUi.GetRequests().empty());
  EXPECT_EQ(mApplication->GetMessageBoxCount(), 0);
}

// The user picks "foo", which does not exist, yet the question is about "foo.kvzp", the name that
// would be written.
TEST_F(FileDialogRunTest, SaveAsksBeforeTheFinalNameReplacesAFile) {
  CreateProgram("foo.kvzp");
  mUi.QueueChoice({Program("foo")});
  mUi.QueueReplaceAnswer(false);  // the dialog stays up
  mUi.QueueChoice({Program("bar")});
  EXPECT_EQ(mDialog->Save(kFilter, u"*.kvzp", u"Save Program", -1), S_OK);
  EXPECT_EQ(mDialog->GetFileName(), Wide(Program("bar.kvzp")));

  // No replace answer is queued this time, and the fake then agrees to the replacement.
  mUi.QueueChoice({Program("foo")});
  EXPECT_EQ(mDialog->Save(kFilter, u"*.kvzp", u"Save Program", -1), S_OK);
  EXPECT_EQ(mDialog->GetFileName(), Wide(Program("foo.kvzp")));
  // Two questions for three choices: "bar.kvzp" is not there, so choosing it asks nothing.
  EXPECT_EQ(mUi.GetReplaceQuestions(), (std::vector<std::string>{Program("foo.kvzp"), Program("foo.kvzp")}));
}

TEST_F(FileDialogRunTest, OpenTakesExistingFilesAndEveryDialogSetsItsOwnChoice) {
  for (const char *name : {"a.kvzp", "b.kvzp", "c.kvzp"})
    CreateProgram(name);
  const std::vector<std::string> three = {Program("a.kvzp"), Program("b.kvzp"), Program("c.kvzp")};
  mUi.QueueChoice({Program("missing.kvzp")});  // not taken: the dialog stays up
  mUi.QueueChoice(three);
  ASSERT_EQ(mDialog->Open(kFilter, u"*.kvzp", u"Open Program", true), S_OK);
  EXPECT_TRUE(mUi.GetRequests().back().multiple);
  ASSERT_EQ(mDialog->GetSelection().GetCount(), 3u);
  for (uint32_t i = 0; i < 3; ++i)
    EXPECT_EQ(mDialog->GetSelection().ElementAt(i), Wide(three[i]));
  // With several files selected, the first one supplies the file name and the folder.
  EXPECT_EQ(mDialog->GetFileName(), Wide(three[0]));
  EXPECT_EQ(mDialog->GetFolder(), Wide(Programs()));

  // A single open after the multiple one asks for one file, and one file is what it keeps.
  mUi.QueueChoice(three);  // more than a single open takes
  mUi.QueueChoice({Program("b.kvzp")});
  ASSERT_EQ(mDialog->Open(kFilter, u"*.kvzp", u"Open Program", false), S_OK);
  EXPECT_FALSE(mUi.GetRequests().back().multiple);
  ASSERT_EQ(mDialog->GetSelection().GetCount(), 1u);
  EXPECT_EQ(mDialog->GetSelection().ElementAt(0), Wide(Program("b.kvzp")));
  EXPECT_EQ(mDialog->GetFileName(), Wide(Program("b.kvzp")));

  // A cancelled open keeps the folder and the selection; the name is what the dialog began with.
  mUi.QueueCancel();
  EXPECT_EQ(mDialog->Open(kFilter, u"*.kvzp", u"Open Program", true), E_FAIL);
  EXPECT_EQ(mDialog->GetFileName(), WString());
  EXPECT_EQ(mDialog->GetFolder(), Wide(Programs()));
  EXPECT_EQ(mDialog->GetSelection().GetCount(), 1u);

  // A save on the same object starts in the folder of the opened file.
  mUi.QueueCancel();
  EXPECT_EQ(mDialog->Save(kFilter, u"*.kvzp", u"Save Program", -1), E_FAIL);
  EXPECT_EQ(mUi.GetRequests().back().folder, Programs());
}

TEST_F(FileDialogRunTest, TextsThatDoNotConvertFailTheDialog) {
  CreateProgram("\xff.kvzp");  // there, but its name is no UTF-8
  // 0xD800 is the first half of a surrogate pair without its second half, so the title has no
  // UTF-8 form and the call fails before a chooser is requested.
  const char16_t loneSurrogate[] = {u'T', 0xD800, 0};
  EXPECT_EQ(mDialog->Open(kFilter, u"*.kvzp", loneSurrogate, false), E_FAIL);
  EXPECT_TRUE(mUi.GetRequests().empty());

  // The file exists, so the chooser takes it; the failure comes when its name is converted for the
  // dialog object, which keeps its old folder.
  mUi.QueueChoice({Program("\xff.kvzp")});
  EXPECT_EQ(mDialog->Open(kFilter, u"*.kvzp", u"Open Program", false), E_FAIL);
  EXPECT_EQ(mDialog->GetFolder(), Wide(mRoot.Path()));
}

TEST_F(FileDialogRunTest, OwnerIsTheActiveRootWindowsWindowWhenTheDialogRuns) {
  // The dialog object is made before any window, as at start-up.
  BV::Test::FakeWindowOSServices mainServices, otherServices;
  // The address of each fake serves as a unique, non-null handle that is compared but not used as
  // a window.
  mainServices.mWindow = reinterpret_cast<WindowHandle>(&mainServices);
  otherServices.mWindow = reinterpret_cast<WindowHandle>(&otherServices);
  const RCPtr<LRootWindow> main = LRootWindow::Create(RCPtr<LRenderer>(), &mainServices);
  const RCPtr<LRootWindow> other = LRootWindow::Create(RCPtr<LRenderer>(), &otherServices);
  // Registration order matters: the window registered first is the one expected as owner when none
  // is active.
  mApplication->RegisterRootWindow(main);
  mApplication->RegisterRootWindow(other);
  struct Case {
    bool mainActive, otherActive;
    WindowHandle owner;
  };
  const Case cases[] = {
      {false, true, otherServices.mWindow},
      {true, false, mainServices.mWindow},
      {false, false, mainServices.mWindow},  // none active: the main window's
  };
  for (const Case &c : cases) {
    mainServices.mActive = c.mainActive;
    otherServices.mActive = c.otherActive;
    EXPECT_EQ(mDialog->Save(kFilter, u"*.kvzp", u"Save Program", -1), E_FAIL);
    EXPECT_EQ(mUi.GetRequests().back().owner, c.owner);
  }
  // The application outlives these local services, so both windows are taken off its list before
  // the services go out of scope.
  mApplication->UnregisterRootWindow(other);
  mApplication->UnregisterRootWindow(main);
  main->ReleaseInternalReferences();
  other->ReleaseInternalReferences();
}

}  // namespace
