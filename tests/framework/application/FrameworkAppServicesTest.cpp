/*
 * Tests the application-wide services of the framework: skin selection, startup, control class
 * registration, user folders, the settings file and cursor lookup. Most tests write a small skin
 * file, load it into a control factory and hand that to an application whose settings store and
 * default font can be made to fail on demand. A skin change then passes through the factory, the
 * font, the registered windows and the stored index, and the tests check each of these. Folders
 * and settings files are real ones below a temporary home, which the fixture puts into the
 * environment before an application is created.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/application/CursorNames.h"
#include "framework/application/FrameworkApp.h"
#include "framework/application/FrameworkControlClasses.h"
#include "framework/application/IniFileManager.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/controls/PopupMenu.h"
#include "framework/controls/ToolTip.h"
#include "framework/core/RCPtr.h"
#include "framework/core/StringTable.h"
#include "framework/window/RootWindow.h"
#include "platform/resources/Version.h"
#include "support/FakeWindowOSServices.h"
#include "support/RecordingRenderer.h"
#include "support/TestApplication.h"
#include "support/TestFolders.h"
#include "support/ThrowText.h"

namespace {

using BV::LControl;
using BV::LControlFactory;
using BV::LRootWindow;
using BV::RCPtr;
using BV::WString;
using BV::Test::FakeWindowOSServices;
using BV::Test::TemporaryFolder;

// The narrow string is a temporary, so its characters are copied into the result before it is
// destroyed.
std::string Narrow(const WString &text) { return text.ToNarrowString().GetChars(); }

// A plain control that counts how often it gains and loses the focus.
class FocusCountingControl : public LControl {
public:
  FocusCountingControl(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

  // Counts calls, not changes of focus: the counter goes up before the base class decides what to
  // do, whatever it returns.
  BVRESULT SetFocus(bool first) override {
    ++mFocusGained;
    return LControl::SetFocus(first);
  }
  BVRESULT KillFocus() override {
    ++mFocusLost;
    return LControl::KillFocus();
  }

  int mFocusGained = 0;
  int mFocusLost = 0;

protected:
  // Protected, so a control cannot be a local variable or be deleted directly; it is held through
  // RCPtr.
  ~FocusCountingControl() override = default;
};

// Three skins with a "mainControl": high density (Arial 18), standard density (Arial 9) and one
// that sets no font.
const char kSkins[] =
    "<Skins>"
    "<Skin Name=\"high\" FontName=\"Arial\" FontSize=\"18\" FontStyle=\"0\">"
    "<SubControl Class=\"Test.Focus\" Name=\"mainControl\" XSizeAbs=\"200\" YSizeAbs=\"100\"/></Skin>"
    "<Skin Name=\"standard\" FontName=\"Arial\" FontSize=\"9\">"
    "<SubControl Class=\"Test.Focus\" Name=\"mainControl\" XSizeAbs=\"100\" YSizeAbs=\"50\"/></Skin>"
    "<Skin Name=\"plain\"><SubControl Class=\"Test.Focus\" Name=\"mainControl\"/></Skin>"
    "</Skins>";

// A factory holding the first `skinCount` skins of kSkins (0 to 3) and a "GHK" shortcut.
RCPtr<LControlFactory> CreateFactory(const TemporaryFolder &folder, int skinCount) {
  const RCPtr<BV::LStringTable> texts = BV::LStringTable::Create();
  // Startup turns this entry into a shortcut for the command "NID_TEST_OPEN", the key without its
  // "GHK." prefix.
  texts->SetString(u"GHK.NID_TEST_OPEN", u"Ctrl+VKEY_O");
  const RCPtr<LControlFactory> factory = BV::Test::TestApplication::CreateTextFactory(texts);
  // The skins name this class for "mainControl", which is why SkinSelectionTest::Root() can cast a
  // root control to FocusCountingControl.
  factory->RegisterControlCreateFunction(u"Test.Focus", BV::NewControl<FocusCountingControl>);
  // The skin names the application whose texts it uses.
  std::string skins = std::string("<Root><Application Name=\"") + BV::Platform::VersionRecord::kProductName +
                      "\">" + kSkins + "</Application></Root>";
  // Each pass cuts the last remaining skin, from its opening tag up to "</Skins>". For a skinCount
  // of 1 the loop runs with dropped at 3 and 2, removing "plain" and then "standard". The search
  // text has a space after "Skin", so it does not match "<Skins>" itself.
  for (int dropped = 3; dropped > skinCount; --dropped)
    skins.erase(skins.rfind("<Skin Name=\""), skins.find("</Skins>") - skins.rfind("<Skin Name=\""));
  BV::Test::WriteTextFile(folder / "Skins.xml", skins);
  // With no skins the file is written but not loaded, and the factory stays without a skin. The
  // check inside is an EXPECT because a fatal assertion cannot be used in a function that returns
  // a value.
  if (skinCount > 0) {
    EXPECT_EQ(factory->LoadSkins(WString(BV::NString((folder / "Skins.xml").c_str()))), S_OK)
        << factory->GetLastError();
  }
  return factory;
}

// A settings store whose next opens fail while the test says so, and that counts its opens.
class FlakySettings : public BV::CIniFileManagerProxy {
public:
  int32_t Open(const WString &path, const WString &version, const WString &applicationName,
               BV::IniFileHandle &handle) override {
    // Count and path are recorded before the failure is decided, so failed attempts show up in
    // them as well.
    ++mOpens;
    mLastPath = Narrow(path);
    // The number of failures still to come: with 2, the next two opens return -1 and a zero
    // handle, and the third reaches the real store.
    if (mFailOpens > 0) {
      --mFailOpens;
      handle = 0;
      return -1;
    }
    return CIniFileManagerProxy::Open(path, version, applicationName, handle);
  }

  int mFailOpens = 0;
  int mOpens = 0;
  std::string mLastPath;
};

// The test application with the framework's folders, settings files and skin selection, whose
// user folders lie in a temporary home; its company and product names and the system's default
// font are the test's.
class SkinApplication : public BV::Test::TestApplication {
public:
  // The constructor and destructor are private, so an application is made here and lives as long
  // as a reference to it.
  static RCPtr<SkinApplication> Create(const RCPtr<LControlFactory> &factory) {
    return RCPtr<SkinApplication>(new SkinApplication(factory));
  }

  WString GetCompanyName() override { return mCompany; }
  WString GetProductName() override { return mProduct; }
  // The qualified call names the framework's own lookup, so a replacement in TestApplication is
  // not used; GetSettingsFileId below does the same.
  WString GetFolder(int32_t folderId) override { return LFrameworkApp::GetFolder(folderId); }
  // Points at a member, so it is valid for as long as the application lives.
  BV::IIniFileManager *GetSettingsManager() override { return &mSettings; }
  uint32_t GetSettingsFileId(int32_t fileIndex) override { return LFrameworkApp::GetSettingsFileId(fileIndex); }
  BVRESULT GetDefaultFont(WString &faceName, float &pointSize, int32_t &styleFlags) override {
    // Failing calls are counted too. On failure the outputs are cleared, so a caller that ignored
    // the result would get an empty face name and size 0.
    ++mDefaultFontCalls;
    if (mFontFails) {
      faceName = WString();
      pointSize = 0.0f;
      styleFlags = 0;
      return E_FAIL;
    }
    return TestApplication::GetDefaultFont(faceName, pointSize, styleFlags);
  }

  // The stored skin index; nothing when the key is not there.
  std::optional<int32_t> StoredSkinIndex() {
    // Index 1 is the user settings file; asking for its handle opens the file if that has not
    // happened yet.
    const uint32_t handle = GetSettingsFileId(1);
    if (!mSettings.HasKey(handle, u"CurrentSkinIndex"))
      return std::nullopt;
    int32_t index = 0;
    // No test stores -99, so a read that left this value in the result would show up as a
    // mismatch.
    mSettings.GetInt(handle, u"CurrentSkinIndex", -99, index);
    return index;
  }

  // These two names become part of the settings path, so a test that changes them does so before
  // the first access to the settings file.
  WString mCompany = u"Oskeva";
  WString mProduct = u"Ferros Rev2 Editor";
  bool mFontFails = false;
  int mDefaultFontCalls = 0;
  FlakySettings mSettings;

private:
  explicit SkinApplication(const RCPtr<LControlFactory> &factory) : TestApplication(BV::NString(), factory) {}
  ~SkinApplication() override = default;
};

// An application in a temporary home with the user's folders below it.
class ApplicationHomeTest : public ::testing::Test {
protected:
  std::string Config() const { return mHome / "config"; }
  std::string Documents() const { return mHome / "home"; }

  // Declared first because the two variables below are initialised from its path.
  TemporaryFolder mHome;
  BV::Test::ScopedVariable mConfigHome{"XDG_CONFIG_HOME", (mHome / "config").c_str()};
  BV::Test::ScopedVariable mUserHome{"HOME", (mHome / "home").c_str()};
  // A deque, because windows hold pointers to its elements: adding at the end of a deque leaves
  // existing elements where they are, while a growing vector would move them.
  std::deque<FakeWindowOSServices> mServices;
};

// Loads all three skins but does not run the startup, so a test decides itself when a skin is set
// and in which order windows join.
class SkinSelectionTest : public ApplicationHomeTest {
protected:
  void SetUp() override {
    mApplication = SkinApplication::Create(CreateFactory(mHome, 3));
    ASSERT_EQ(mApplication->GetControlFactory()->GetSkinCount(), 3u);
  }
  void TearDown() override {
    // Takes the first window until the list is empty, since each removal shortens the list and a
    // running index would skip entries.
    while (mApplication->GetRootWindows().GetCount() != 0)
      mApplication->UnregisterRootWindow(mApplication->GetRootWindows().ElementAt(0));
  }

  // A registered window showing the current skin's main control.
  RCPtr<LRootWindow> AddWindow(bool active) {
    // The services entry has to exist before the window, which is given its address. Its position
    // equals the order of the AddWindow calls, and the tests use that to find a window's services.
    mServices.emplace_back();
    mServices.back().mActive = active;
    const RCPtr<LRootWindow> window = LRootWindow::Create(BV::Test::RecordingRenderer::Create(), &mServices.back());
    window->SetRootControl(mApplication->GetControlFactory()->CreateRootControl(u"mainControl", window));
    mApplication->RegisterRootWindow(window);
    return window;
  }

  // The cast is unchecked; it holds because "mainControl" has the class Test.Focus in each of the
  // three skins.
  static FocusCountingControl &Root(const RCPtr<LRootWindow> &window) {
    return static_cast<FocusCountingControl &>(*window->GetRootControl());
  }

  RCPtr<SkinApplication> mApplication;
};

TEST_F(SkinSelectionTest, ASkinSetsTheFontAndIsStored) {
  struct Case {
    int32_t index;
    const char *face;
    float size;
  };
  // The skin without a font comes last, after Arial 18, so a font merely left over from the
  // previous skin would be noticed; the expected one is the system default, DejaVu Sans 9.
  for (const Case &c : {Case{1, "Arial", 9.0f}, Case{0, "Arial", 18.0f}, Case{2, "DejaVu Sans", 9.0f}}) {
    EXPECT_EQ(mApplication->SetSkin(c.index), S_OK);
    EXPECT_EQ(mApplication->GetControlFactory()->GetCurrentSkinIndex(), c.index);
    const RCPtr<BV::LFont> font = mApplication->GetAppDefaultFont();
    ASSERT_TRUE(font);
    // Compares pointers, not properties: asking for the same face, size and style has to give the
    // same shared font object.
    EXPECT_EQ(font.Get(), BV::LFont::Get(WString(BV::NString(c.face)), c.size, 0).Get()) << "skin " << c.index;
    EXPECT_EQ(mApplication->StoredSkinIndex(), c.index);
    EXPECT_EQ(mApplication->GetCurrentSkinIndex(), c.index);
  }
  // Three skin changes and all the reads between them share the one handle.
  EXPECT_EQ(mApplication->mSettings.mOpens, 1) << "the user settings file is opened once";
  EXPECT_EQ(mApplication->mSettings.mLastPath, Config() + "/Oskeva/Ferros Rev2 Editor/UserSettings.ini");
}

TEST_F(SkinSelectionTest, BothWindowsTakeTheSkinAndOnlyTheActiveOneMovesItsFocus) {
  const RCPtr<LRootWindow> main = AddWindow(false);
  const RCPtr<LRootWindow> dialog = AddWindow(true);
  // Taken after both windows exist, because creating and registering them may already have moved
  // the focus.
  const int gainedBefore = Root(dialog).mFocusGained;
  const int lostBefore = Root(dialog).mFocusLost;
  const int mainGainedBefore = Root(main).mFocusGained;
  const int mainLostBefore = Root(main).mFocusLost;
  const BV::CursorHandle wait = mApplication->GetCursor(u"UI_CURSOR_WAIT");

  ASSERT_EQ(mApplication->SetSkin(1), S_OK);
  const RCPtr<BV::LControlDescriptor> standard = mApplication->GetControlFactory()->FindSkinControl(u"mainControl");
  for (const RCPtr<LRootWindow> &window : {main, dialog}) {
    EXPECT_EQ(window->GetRootControl()->GetDescriptor(), standard);
    // The main window was added first and so has entry 0, the dialog entry 1.
    const FakeWindowOSServices &services = mServices[window == main ? 0 : 1];
    ASSERT_FALSE(services.mInvalidated.empty());
    EXPECT_EQ(services.mInvalidated.back(), (BV::RectT<int32_t>{0, 0, 800, 600})) << "the whole client area";
  }
  EXPECT_EQ(Root(main).mFocusGained, mainGainedBefore);
  EXPECT_EQ(Root(main).mFocusLost, mainLostBefore);
  EXPECT_EQ(Root(dialog).mFocusLost, lostBefore + 1);
  // At least one more gain is required, not exactly one, whereas the loss above must be exactly
  // one.
  EXPECT_GT(Root(dialog).mFocusGained, gainedBefore);
  EXPECT_TRUE(Root(dialog).HasFocus()) << "given back";
  // Each window's switch shows the wait cursor on the active window and puts its cursor back.
  ASSERT_EQ(mServices[1].mCursors.size(), 4u);
  // Two windows with two cursor changes each make four entries: 0 and 2 are the wait cursor, 1 and
  // 3 the restored one. All are on the dialog's services, as the main window is not active.
  EXPECT_EQ(mServices[1].mCursors[0], wait);
  EXPECT_EQ(mServices[1].mCursors[2], wait);
  EXPECT_TRUE(mServices[0].mCursors.empty());
}

TEST_F(SkinSelectionTest, ARefusedSkinChangesNothing) {
  // Starts from skin 1, so that a wrong fall back to index 0 would be seen as a change.
  ASSERT_EQ(mApplication->SetSkin(1), S_OK);
  const RCPtr<LRootWindow> window = AddWindow(true);
  const RCPtr<BV::LFont> font = mApplication->GetAppDefaultFont();
  const RCPtr<BV::LControlDescriptor> descriptor = window->GetRootControl()->GetDescriptor();
  const size_t invalidations = mServices[0].mInvalidated.size();
  // Covers everything a skin change touches: the factory's index, the font, the window's
  // descriptor, its repaints and the stored index.
  auto expectUnchanged = [&](const char *what) {
    EXPECT_EQ(mApplication->GetControlFactory()->GetCurrentSkinIndex(), 1) << what;
    EXPECT_EQ(mApplication->GetAppDefaultFont(), font) << what;
    EXPECT_EQ(window->GetRootControl()->GetDescriptor(), descriptor) << what;
    EXPECT_EQ(mServices[0].mInvalidated.size(), invalidations) << what;
    EXPECT_EQ(mApplication->StoredSkinIndex(), 1) << what;
  };

  // The valid indexes are 0 to 2, so -1 and 3 are the nearest ones outside.
  for (const int32_t bad : {-1, 3, 1000})
    EXPECT_EQ(mApplication->SetSkin(bad), E_INVALIDARG) << bad;
  expectUnchanged("bad index");

  mApplication->mFontFails = true;
  try {
    // Skin 0 names its own font, yet the failing default font still makes the call throw: the
    // default is asked for whatever the skin sets. The throw has to come before the factory, the
    // windows or the settings are changed.
    mApplication->SetSkin(0);
    ADD_FAILURE() << "a failing default font throws";
  } catch (const BV::FailedResultException &e) {
    ExpectTextWithLine(e,
                       "Failed Result : BVRESULT = 80004005 : BV::LFrameworkApp::SetSkin : "
                       "framework/application/FrameworkApp : Line ");
  }
  expectUnchanged("failing default font");
}

TEST_F(ApplicationHomeTest, StartupRegistersTheClassesLoadsTheShortcutsAndClampsTheStoredSkin) {
  struct Case {
    int skins;
    std::optional<int32_t> stored;
    int32_t current;  // -1: no skin step ran
  };
  // With two skins the last index is 1, so a stored 5 becomes 1 and a stored -3 becomes 0, and the
  // corrected value is written back. Without skins, the stored 1 is neither corrected nor removed.
  const Case cases[] = {
      {2, std::nullopt, 0}, {2, 0, 0}, {2, 1, 1}, {2, 5, 1}, {2, -3, 0}, {0, 1, -1},
  };
  for (const Case &c : cases) {
    const std::string name = std::to_string(c.skins) + " skins, stored " +
                              (c.stored ? std::to_string(*c.stored) : std::string("nothing"));
    const TemporaryFolder folder;
    const RCPtr<SkinApplication> application = SkinApplication::Create(CreateFactory(folder, c.skins));
    // The home folder is shared by all cases, so a product name of its own gives each case a
    // separate settings file. It has to be set before the stored index is written, as that opens
    // the file.
    application->mProduct = WString(BV::NString(("Startup " + name).c_str()));
    if (c.stored)
      application->mSettings.SetInt(application->GetSettingsFileId(1), u"CurrentSkinIndex", *c.stored);

    EXPECT_EQ(application->RunApplicationStartup(), S_OK) << name;
    // The default font is asked for once per skin change, so this also shows that startup sets the
    // skin just once, or not at all without skins.
    EXPECT_EQ(application->mDefaultFontCalls, c.current < 0 ? 0 : 1) << name;
    if (c.current >= 0) {
      EXPECT_EQ(application->GetControlFactory()->GetCurrentSkinIndex(), c.current) << name;
      EXPECT_EQ(application->StoredSkinIndex(), c.current) << name;
    } else {
      EXPECT_EQ(application->StoredSkinIndex(), c.stored) << name << ": left as it was";
    }
  }

  const TemporaryFolder folder;
  const RCPtr<SkinApplication> application = SkinApplication::Create(CreateFactory(folder, 2));
  ASSERT_EQ(application->RunApplicationStartup(), S_OK);
  const RCPtr<LControlFactory> factory = application->GetControlFactory();
  BV::ControlCreateFunction function = nullptr;
  EXPECT_EQ(factory->GetControlCreateFunction(u"Framework.ToolTip", function), S_OK);
  EXPECT_EQ(function, &BV::NewControl<BV::LToolTip>);
  EXPECT_EQ(factory->GetControlCreateFunction(u"Framework.PopupMenu", function), S_OK);
  EXPECT_EQ(function, &BV::NewControl<BV::LPopupMenu>);
  // Differs from the registered "Framework.ToolTip" in the case of one letter, and the lookup
  // throws for it.
  EXPECT_THROW(factory->GetControlCreateFunction(u"Framework.Tooltip", function), std::runtime_error)
      << "class names are exact";
  EXPECT_EQ(Narrow(application->GetGlobalHotKeyManager()->GetHotKeyMap().FindCommand(
                BV::KeyCode::FromString(u"Ctrl+VKEY_O"))),
            "NID_TEST_OPEN");
}

// The exception does not leave the startup; it is turned into E_FAIL, and the factory still
// reports skin 0.
TEST_F(ApplicationHomeTest, AStartupStepThatThrowsFailsTheStartup) {
  const RCPtr<SkinApplication> application = SkinApplication::Create(CreateFactory(mHome, 2));
  application->mFontFails = true;
  EXPECT_EQ(application->RunApplicationStartup(), E_FAIL) << "the skin step throws for the failing font";
  EXPECT_EQ(application->GetControlFactory()->GetCurrentSkinIndex(), 0);
}

// This application is created without a control factory, which the startup reports as E_FAIL and
// not as an exception.
TEST(FrameworkAppStartupTest, AnApplicationWithoutFactoryFailsTheStartup) {
  EXPECT_EQ(BV::Test::TestApplication::Create()->RunApplicationStartup(), E_FAIL);
}

TEST(FrameworkControlClassesTest, AFailingRegistrationNamesItsRowAndStopsTheRows) {
  std::vector<std::string> all;
  // The first run accepts all rows, which gives the full list of names in table order for the runs
  // below.
  BV::RegisterFrameworkControlClasses([&](const WString &className, BV::ControlCreateFunction) {
    all.push_back(Narrow(className));
    return S_OK;
  });
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front(), "Framework.Button") << "table order";
  EXPECT_EQ(all.back(), "Framework.CenteredSliderBounds");

  int previousLine = 0;
  for (size_t failing = 0; failing < all.size(); ++failing) {
    std::vector<std::string> registered;
    try {
      BV::RegisterFrameworkControlClasses([&](const WString &className, BV::ControlCreateFunction) {
        // The row to fail is found by the number already accepted: with failing at 2, rows 0 and 1
        // are recorded and the third is refused without being recorded. The casts give both
        // returns the same type, which the lambda's deduced return type needs.
        if (registered.size() == failing)
          return static_cast<BVRESULT>(E_FAIL);
        registered.push_back(Narrow(className));
        return static_cast<BVRESULT>(S_OK);
      });
      ADD_FAILURE() << "row " << failing << " failed quietly";
    } catch (const BV::FailedResultException &e) {
      const std::string head =
          "Failed Result : BVRESULT = 80004005 : BV::LFrameworkApp::RunApplicationStartup : "
          "framework/application/FrameworkControlClasses : Line ";
      ExpectTextWithLine(e, head);
      // The text after the fixed head starts with the line number. It has to grow from row to row,
      // which would not hold if a shared helper reported its own line for all of them.
      const int line = std::stoi(std::string(e.what()).substr(head.size()));
      EXPECT_GT(line, previousLine) << "each row names its own line";
      previousLine = line;
    }
    // Exactly the rows before the failing one were accepted, so no row after it was tried.
    EXPECT_EQ(registered, std::vector<std::string>(all.begin(), all.begin() + static_cast<long>(failing)));
  }
}

TEST_F(ApplicationHomeTest, FoldersEndInTheCompanyAndProductFoldersMadeSafe) {
  // No factory is needed, since this test asks for folders alone.
  const RCPtr<SkinApplication> application = SkinApplication::Create(RCPtr<LControlFactory>());
  // The names contain ":" and "&", which become "_" in the folder names, while spaces stay:
  // "Os:keva & Co" gives "Os_keva _ Co".
  application->mCompany = u"Os:keva & Co";
  application->mProduct = u"Ferros: A&B";
  EXPECT_EQ(Narrow(application->GetFolder(1)), "::");
  // Folder 4 is the home folder itself, without the company and product parts that folders 3 and 5
  // add.
  EXPECT_EQ(Narrow(application->GetFolder(4)), Documents());
  const std::string editorDocuments = Documents() + "/Os_keva _ Co/Ferros_ A_B";
  // Checked first, so that the folder found afterwards is known to come from the call for folder
  // 5.
  EXPECT_FALSE(std::filesystem::exists(editorDocuments));
  EXPECT_EQ(Narrow(application->GetFolder(5)), editorDocuments);
  EXPECT_TRUE(std::filesystem::is_directory(editorDocuments)) << "created";
  EXPECT_EQ(Narrow(application->GetFolder(3)), Config() + "/Os_keva _ Co/Ferros_ A_B");
  EXPECT_TRUE(std::filesystem::is_directory(Config() + "/Os_keva _ Co/Ferros_ A_B"));
  // An unknown id throws instead of returning an empty path; 6 is the first id past the ones asked
  // for above.
  for (const int32_t unknown : {6, -1}) {
    try {
      application->GetFolder(unknown);
      ADD_FAILURE() << unknown;
    } catch (const std::out_of_range &e) {
      ExpectTextWithLine(e,
                         "Out of Range : Unknown Path ID. : BV::MFCFrameworkApp<class LApplication>::GetFolder : "
                         "framework/application/FrameworkApp : Line ");
    }
  }
}

TEST_F(ApplicationHomeTest, TheUserSettingsFileOpensOnFirstUseAndAgainAfterAFailure) {
  const RCPtr<SkinApplication> application = SkinApplication::Create(RCPtr<LControlFactory>());
  EXPECT_EQ(application->GetSettingsFileId(2), 0u);
  EXPECT_EQ(application->GetSettingsFileId(-1), 0u);
  EXPECT_EQ(application->mSettings.mOpens, 0) << "other indexes open nothing";

  // The first failure is used up by the call below, the second by GetCurrentSkinIndex, which tries
  // to open the file as well and answers 0 without it. The next call is the third open and
  // succeeds.
  application->mSettings.mFailOpens = 2;
  EXPECT_EQ(application->GetSettingsFileId(1), 0u);
  EXPECT_EQ(application->GetCurrentSkinIndex(), 0) << "no file, no stored skin";
  const uint32_t handle = application->GetSettingsFileId(1);
  EXPECT_NE(handle, 0u) << "tried again";
  EXPECT_EQ(application->mSettings.mLastPath, Config() + "/Oskeva/Ferros Rev2 Editor/UserSettings.ini");
  EXPECT_EQ(application->GetSettingsFileId(1), handle);
  // Two failed opens and one that worked; the last request for the handle was answered without
  // opening the file again.
  EXPECT_EQ(application->mSettings.mOpens, 3);
}

TEST(CursorNamesTest, EveryCursorNameHasItsSource) {
  struct Case {
    const char16_t *name;
    const char *theme;
    const char *image;
  };
  // A cursor comes either from the theme or from an image, and six names have neither. A name not
  // in the table gives the "default" theme cursor, and so does a known name in lower case, as the
  // comparison is exact.
  const Case cases[] = {
      {u"UI_CURSOR_ARROW", "default", nullptr},
      {u"UI_CURSOR_IBEAM", "text", nullptr},
      {u"UI_CURSOR_WAIT", "wait", nullptr},
      {u"UI_CURSOR_CROSS", "crosshair", nullptr},
      {u"UI_CURSOR_UP_ARROW", "sb_up_arrow", nullptr},
      {u"UI_CURSOR_SIZE_ALL", "move", nullptr},
      {u"UI_CURSOR_SIZE_NWSE", "nwse-resize", nullptr},
      {u"UI_CURSOR_SIZE_NESW", "nesw-resize", nullptr},
      {u"UI_CURSOR_SIZE_WE", "ew-resize", nullptr},
      {u"UI_CURSOR_SIZE_NS", "ns-resize", nullptr},
      {u"UI_CURSOR_NO_DROP", "not-allowed", nullptr},
      {u"UI_CURSOR_HAND", "pointer", nullptr},
      {u"UI_CURSOR_APP_STARTING", "progress", nullptr},
      {u"UI_CURSOR_HELP", "help", nullptr},
      {u"UI_CURSOR_DROP_MOVE", nullptr, "102_PNG"},
      {u"UI_CURSOR_DROP_COPY", nullptr, "103_PNG"},
      {u"UI_CURSOR_SPLIT_V", nullptr, nullptr},
      {u"UI_CURSOR_SPLIT_H", nullptr, nullptr},
      {u"UI_CURSOR_ROTATE", nullptr, nullptr},
      {u"UI_CURSOR_MAG", nullptr, nullptr},
      {u"UI_CURSOR_MAG_PLUS", nullptr, nullptr},
      {u"UI_CURSOR_MAG_MINUS", nullptr, nullptr},
      {u"UI_CURSOR_SOMETHING", "default", nullptr},
      {u"ui_cursor_wait", "default", nullptr},
  };
  for (const Case &c : cases) {
    const BV::CursorSource source = BV::FindCursorSource(c.name);
    const std::string name = Narrow(c.name);
    // EXPECT_STREQ takes null pointers: two nulls are equal, and a null differs from any text,
    // even an empty one.
    EXPECT_STREQ(source.themeName, c.theme) << name;
    EXPECT_STREQ(source.imageName, c.image) << name;
  }
}

}  // namespace
