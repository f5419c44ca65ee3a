/*
 * Drives a text box in a real X window with synthetic mouse and keyboard input and checks copying,
 * pasting and double-click selection, with a second X client at the other end of the clipboard.
 * The fixture loads a skin, ties the shortcuts to edit request notifications, opens the window and
 * clicks the box until it has the focus. A key press then goes through the hot key map to the
 * application's clipboard, which has the focused box perform the edit. Input and changes of
 * clipboard ownership arrive through the event loop, so the tests pump it with RunUntil before
 * they rely on a result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "WindowedSkin.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/controls/Clipboard.h"
#include "framework/controls/TextBox.h"
#include "framework/core/StringTable.h"
#include "framework/core/WrapperStringable.h"
#include "framework/renderer/MeasurementRenderer.h"
#include "framework/renderer/Renderer.h"
#include "framework/window/OSWindow.h"
#include "framework/window/RootWindow.h"
#include "platform/clipboard/TextClipboard.h"
#include "support/ClipboardPeer.h"
#include "support/IdleLoop.h"
#include "support/TestApplication.h"
#include "support/SkinWindow.h"
#include "support/TestFolders.h"
#include "support/XTestInput.h"

// Xlib last: its macros clash with names above.
#include <X11/keysym.h>

namespace controlstest {
namespace {

// The last character lies outside the 16-bit range and takes a surrogate pair, so these five
// characters are six UTF-16 units.
constexpr char16_t kText[] = u"\u00e4\u00f6\u00fc\u20ac\U0001D11E";  // "äöü€𝄞"
// The same characters as UTF-8, the form the peer gives and takes: 2 + 2 + 2 + 3 + 4 = 13 bytes.
constexpr char kTextUtf8[] = "\xc3\xa4\xc3\xb6\xc3\xbc\xe2\x82\xac\xf0\x9d\x84\x9e";

// The test application measuring text through the window's renderer. It has no cursors: the
// test application's stand-in handles are no cursors a real window could show.
class EditApplication : public BV::Test::TestApplication {
public:
  static RCPtr<EditApplication> Create(const RCPtr<LControlFactory> &factory) {
    return RCPtr<EditApplication>(new EditApplication(factory));
  }
  RCPtr<LMeasurementRenderer> GetMeasurementRenderer() override { return mMeasurer; }
  CursorHandle GetCursor(const WString &) override { return nullptr; }

  // Null until SetUp stores the window's renderer, which exists only once the window is open.
  RCPtr<LMeasurementRenderer> mMeasurer;

protected:
  explicit EditApplication(const RCPtr<LControlFactory> &factory) : TestApplication(NString(), factory) {}
  ~EditApplication() override = default;
};

// Builds a "main" of 400 x 200, the size of the window, with a "textBox" of 200 x 24 at (20, 20).
// Both share the look list "light", whose text area starts 4 pixels in from the left edge and ends
// 4 before the right one.
std::string SkinDocument() {
  // The children go inside the Skin element, so nested calls give nested controls.
  const auto sub = [](const std::string &cls, const std::string &name, const std::string &attributes,
                      const std::string &children = "") {
    return "<SubControl Class=\"" + cls + "\" Name=\"" + name + "\" " + attributes + "><Skin Name=\"" + name +
           "\" LookList=\"light\">" + children + "</Skin></SubControl>";
  };
  return "<Root><Application Name=\"PresetEditor\"><Colorizers><Colorizer Name=\"light\" ColorType=\"SolidFill\" "
         "Color=\"FFF0F0F0\"/><Colorizer Name=\"black\" ColorType=\"SolidFill\" Color=\"FF000000\"/></Colorizers>"
         "<Parts><Part Name=\"light\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"light\"/>"
         "<Part Name=\"ink\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"black\"/></Parts>"
         "<Looks><Look Name=\"light\"><ClientPart Name=\"light\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" "
         "OffsetBottom=\"0\"/><TextProperties TextLeftRel=\"0\" TextLeftAbs=\"4\" TextRightRel=\"1\" "
         "TextRightAbs=\"-4\" TextHAlign=\"0\" TextTopRel=\"0\" TextTopAbs=\"0\" TextBottomRel=\"1\" "
         "TextBottomAbs=\"0\" TextVAlign=\"0.5\" TextForegroundPart=\"ink\"/></Look></Looks><LookLists>"
         "<LookList Name=\"light\" NumLooks=\"1\"><Look Name=\"light\" Index=\"0\"/></LookList></LookLists>"
         "<Skins><Skin Name=\"one\">" +
         sub("Test.Plain", "main", "XSizeAbs=\"400\" YSizeAbs=\"200\"",
             sub("Framework.TextBox", "textBox", "XPositionAbs=\"20\" YPositionAbs=\"20\" XSizeAbs=\"200\" "
                                                 "YSizeAbs=\"24\"")) +
         "</Skin></Skins></Application></Root>";
}

// A text box in a real window at (100, 100), with the focus; Ctrl+C and Ctrl+V are the
// application's shortcuts and its clipboard routes the edit requests. Another X client, the
// peer, shares the system clipboard.
class ClipboardEditGuiTest : public ::testing::Test {
protected:
  // The tests add this position to coordinates within the window to get the screen coordinates the
  // pointer needs.
  static constexpr int kLeft = 100;
  static constexpr int kTop = 100;

  void SetUp() override {
    // A non-empty text is the reason why no input can be sent. The skip leaves SetUp here, with
    // mWindow still null.
    if (const std::string skip = BV::Test::XTestInput::Open(mInput); !skip.empty())
      GTEST_SKIP() << skip;
    mPeer = std::make_unique<BV::Test::ClipboardPeer>();
    ASSERT_TRUE(mPeer->IsOpen());
    // Parks the pointer outside the window's area, which spans 100 to 500 across and 100 to 300
    // down, so that it does not rest on the window as that opens.
    mInput->MoveTo(1270, 1010);
    mFactory->RegisterControlCreateFunction(u"Test.Plain", NewControl<PlainControl>);
    mFactory->RegisterControlCreateFunction(u"Framework.TextBox", NewControl<LTextBox>);
    BV::Test::WriteTextFile(mFolder / "Skins.xml", SkinDocument());
    ASSERT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
    const RCPtr<LStringTable> keys = LStringTable::Create();
    // Each key is the GHK_WIN prefix given to the hot key map below, followed by the name of the
    // notification the shortcut sends.
    keys->SetString(u"GHK_WIN.NID_EDIT_COPY_REQ", u"Ctrl+VKEY_C");
    keys->SetString(u"GHK_WIN.NID_EDIT_PASTE_REQ", u"Ctrl+VKEY_V");
    mApplication->GetGlobalHotKeyManager()->GetHotKeyMap().LoadFromStringTable(keys, u"GHK_WIN");
    ASSERT_TRUE(mApplication->GetClipboard());
    // Subscribes the clipboard to the edit requests; without this the shortcuts would send
    // notifications that lead to no edit.
    ASSERT_EQ(mApplication->GetClipboard()->Initialize(), S_OK);

    mWindow = BV::Test::OpenTestWindow("clipboard", {kLeft, kTop, 400, 200});
    ASSERT_TRUE(mWindow);
    // Set before the controls are shown, so that the text box can measure its text from the start.
    mApplication->mMeasurer = mWindow->GetRenderer();
    ASSERT_TRUE(BV::Test::ShowSkinControl(*mWindow, *mFactory, u"main"));
    mRoot = mWindow->GetRootWindow();
    mTextBox = RCPtr<LTextBox>::DynamicCast(mRoot->GetRootControl()->FindChild(u"textBox"));
    ASSERT_TRUE(mTextBox);
    // The box spans 20 to 220 across and 20 to 44 down in the window, so (100, 32) is inside it at
    // half its height.
    mInput->MoveTo(kLeft + 100, kTop + 32);
    RunUntil([] { return false; }, 50);
    mInput->Click(1);
    // Edit requests go to the focus control, so no test may start before the click has taken
    // effect.
    ASSERT_TRUE(RunUntil([&] { return mRoot->GetFocusControl() == RCPtr<LControl>(mTextBox); }));
  }

  // Runs after a skipped or failed SetUp too, when there may be no window to close.
  void TearDown() override {
    if (mWindow)
      mWindow->EndModal(0);  // outside a modal loop: closes the window
    // Handles the events still queued while the fixture's members exist.
    BV::Test::XTestInput::PumpPending();
  }

  // Gives whether the condition came true within the time. A condition that is always false
  // therefore makes a plain wait of timeoutMs.
  static bool RunUntil(const std::function<bool()> &condition, int timeoutMs = 3000) {
    return BV::Test::RunIdleLoopUntil(condition, timeoutMs);
  }

  // Ctrl with a letter key, as the user presses it.
  void Control(unsigned long key) {
    // Ctrl has to be down for the whole tap, and up again afterwards so that later keys and clicks
    // come without it.
    mInput->Key(XK_Control_L, true);
    mInput->Tap(key);
    mInput->Key(XK_Control_L, false);
  }

  // Selects the whole text, then pastes.
  void PasteOverAll() {
    // With -1 the selection runs to the end of the text, so a paste replaces everything and the
    // box then holds just what was pasted.
    mTextBox->SelectRange(0, -1);
    Control(XK_v);
  }

  // The order of these members matters, as they are initialised from top to bottom: mConfigHome
  // reads the folder's path and mApplication takes mFactory.
  BV::Test::TemporaryFolder mFolder;
  // The window's placement goes to the registry store below the test's folder.
  BV::Test::ScopedVariable mConfigHome{"XDG_CONFIG_HOME", mFolder.Path().c_str()};
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"PresetEditor");
  RCPtr<EditApplication> mApplication = EditApplication::Create(mFactory);
  std::unique_ptr<BV::Test::XTestInput> mInput;
  std::unique_ptr<BV::Test::ClipboardPeer> mPeer;
  // Not owned through a smart pointer: TearDown closes the window with EndModal.
  OSWindow *mWindow = nullptr;
  RCPtr<LRootWindow> mRoot;
  RCPtr<LTextBox> mTextBox;
};

TEST_F(ClipboardEditGuiTest, CopiedTextReachesAnotherProgramAndItsTextPastesBack) {
  mTextBox->SetText(kText);
  RunUntil([] { return false; }, 100);
  mTextBox->SelectRange(0, -1);
  Control(XK_c);
  // Owning the clipboard shows that the copy has been made; a peer that asked earlier could get
  // the previous owner's data.
  ASSERT_TRUE(RunUntil([] { return Platform::TextClipboard::IsOwned(); }));
  mPeer->RequestText();
  ASSERT_TRUE(RunUntil([&] { return mPeer->IsAnswered(); }));
  EXPECT_EQ(mPeer->GetAnswer(), std::optional<std::string>(kTextUtf8));

  // The prefix tells the peer's text from the one copied above, so a paste of this program's own
  // earlier copy would fail the test.
  ASSERT_TRUE(mPeer->OwnText(std::string("peer ") + kTextUtf8));
  // Until the loss of ownership is delivered, a paste could still give this program's own text.
  ASSERT_TRUE(RunUntil([] { return !Platform::TextClipboard::IsOwned(); }));
  PasteOverAll();
  EXPECT_TRUE(RunUntil([&] { return std::u16string(mTextBox->GetText().GetChars()) == std::u16string(u"peer ") + kText; }))
      << NString(mTextBox->GetText()).GetChars();
}

TEST_F(ClipboardEditGuiTest, AnImageOnlyClipboardPastesNothing) {
  mTextBox->SetText(u"ours");
  RunUntil([] { return false; }, 100);
  mTextBox->SelectRange(0, -1);
  Control(XK_c);
  ASSERT_TRUE(RunUntil([] { return Platform::TextClipboard::IsOwned(); }));
  // Differs from the copied "ours", so a paste from a stale copy would show as a changed text.
  mTextBox->SetText(u"kept");
  ASSERT_TRUE(mPeer->OwnImage());
  RunUntil([] { return false; }, 100);
  PasteOverAll();
  // There is no event to wait for when nothing should happen, so a wrong paste gets 200 ms to show
  // itself.
  RunUntil([] { return false; }, 200);
  EXPECT_EQ(mTextBox->GetText(), u"kept");
}

// Several lines from another program paste into the one-line box as one line: up to the first
// line break, a blank for each tab.
TEST_F(ClipboardEditGuiTest, LinesFromAnotherProgramPasteAsOneLine) {
  mTextBox->SetText(u"kept");
  ASSERT_TRUE(mPeer->OwnText("ab\tx\ny\tz"));
  // The clipboard offers the text unaltered, with its tabs and line break, so it is the paste that
  // makes one line of it: "ab", tab, "x" stands before the break, and the tab becomes a blank,
  // which gives "ab x".
  ASSERT_TRUE(RunUntil([&] {
    const RCPtr<LWrapperStringable> offered =
        RCPtr<LWrapperStringable>::DynamicCast(mApplication->GetClipboard()->GetText());
    return offered && static_cast<const WString &>(*offered) == u"ab\tx\ny\tz";
  }));
  PasteOverAll();
  EXPECT_TRUE(RunUntil([&] { return mTextBox->GetText() == u"ab x"; })) << NString(mTextBox->GetText()).GetChars();
}

// A double click on the left half of a word's first letter selects that word, not the one before.
TEST_F(ClipboardEditGuiTest, ADoubleClickOnAWordsFirstLetterSelectsThatWord) {
  mTextBox->SetText(u"ab cd");
  RunUntil([] { return false; }, 100);
  // Index 3 is the "c" of "ab cd", after "a", "b" and the blank.
  const RectT<double> letter = mTextBox->GetCharacterRect(3);
  const PointT<double> origin = mTextBox->GetOriginInRoot();
  // A quarter of the letter's width is in its left half, where the nearest caret position is the
  // boundary with the blank before it. The sum goes from the character's place in the box to the
  // box's place in the window and on to the screen.
  mInput->MoveTo(kLeft + static_cast<int>(origin.x + letter.x + letter.width / 4),
                 kTop + static_cast<int>(origin.y + letter.y + letter.height / 2));
  RunUntil([] { return false; }, 50);
  mInput->Click(1);
  // Follows without pumping in between, so that the two clicks are close enough to count as a
  // double click.
  mInput->Click(1);
  // The word "cd" starts at 3 and is 2 long; "ab" would give 0 and 2.
  EXPECT_TRUE(RunUntil([&] { return mTextBox->GetSelectionStart() == 3 && mTextBox->GetSelectionLength() == 2; }))
      << "selected " << mTextBox->GetSelectionStart() << " + " << mTextBox->GetSelectionLength();
}

}  // namespace
}  // namespace controlstest
