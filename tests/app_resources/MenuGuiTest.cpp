#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/controlbase/Look.h"
#include "framework/controlbase/MenuItemDescriptor.h"
#include "framework/controls/Button.h"
#include "framework/controls/Clipboard.h"
#include "framework/controls/ComboMenu.h"
#include "framework/controls/Label.h"
#include "framework/controls/MainMenu.h"
#include "framework/controls/MenuListBoxItem.h"
#include "framework/controls/Panel.h"
#include "framework/controls/PopupMenu.h"
#include "framework/controls/Scrollbar.h"
#include "framework/controls/TextBox.h"
#include "framework/core/WrapperStringable.h"
#include "framework/renderer/Font.h"
#include "framework/renderer/MeasurementRenderer.h"
#include "framework/renderer/Renderer.h"
#include "framework/window/OSWindow.h"
#include "framework/window/RootWindow.h"
#include "support/ClipboardPeer.h"
#include "support/IdleLoop.h"
#include "support/MeasuringApplication.h"
#include "support/TestApplication.h"
#include "support/SkinWindow.h"
#include "support/TestFolders.h"
#include "support/XTestInput.h"

// Xlib last: its macros clash with names above.
#include <X11/keysym.h>

namespace {

using namespace BV;

// Stands for the editor's main control: counts the File menu's Exit command that reaches the
// window.
class MenuHost : public LControl {
public:
  MenuHost(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &notification) override {
    if (NotificationIDToName(notification->mID) == u"NID_MENU_FILE_EXIT_REQ")
      ++mExits;
    return S_OK;
  }
  int32_t mExits = 0;

protected:
  ~MenuHost() override = default;
};

// Measures through the window's renderer; it has no cursors: the test application's stand-in
// handles are no cursors a real window could show.
class MenuApplication : public BV::Test::MeasuringApplication {
public:
  static RCPtr<MenuApplication> Create(const RCPtr<LControlFactory> &factory, const RCPtr<LStringTable> &texts) {
    return RCPtr<MenuApplication>(new MenuApplication(factory, texts));
  }
  CursorHandle GetCursor(const WString &) override { return nullptr; }

protected:
  MenuApplication(const RCPtr<LControlFactory> &factory, const RCPtr<LStringTable> &texts)
      : MeasuringApplication(factory, texts) {}
  ~MenuApplication() override = default;
};

// The shipped skin's menu bar test control in a real window at (100, 100), in skin 0 (high
// density) or 1: the bar with the shipped File and Help menus and a text box.
class MenuGuiTest : public ::testing::TestWithParam<int32_t> {
protected:
  static constexpr int kLeft = 100;
  static constexpr int kTop = 100;

  void SetUp() override {
    if (const std::string skip = BV::Test::XTestInput::Open(mInput); !skip.empty())
      GTEST_SKIP() << skip;
    mPeer = std::make_unique<BV::Test::ClipboardPeer>();
    mInput->MoveTo(1270, 1010);
    mFactory->RegisterControlCreateFunction(u"PresetEditor.MainControl", NewControl<MenuHost>);
    mFactory->RegisterControlCreateFunction(u"Framework.Button", NewControl<LButton>);
    mFactory->RegisterControlCreateFunction(u"Framework.Label", NewControl<LLabel>);
    mFactory->RegisterControlCreateFunction(u"Framework.TextBox", NewControl<LTextBox>);
    mFactory->RegisterControlCreateFunction(u"Framework.ScrollBar", NewControl<LScrollbar>);
    mFactory->RegisterControlCreateFunction(u"Framework.ScrollChannel", NewControl<LPanel>);
    mFactory->RegisterControlCreateFunction(u"Framework.PopupMenu", NewControl<LPopupMenu>);
    mFactory->RegisterControlCreateFunction(u"Framework.MenuItem", NewControl<LMenuListBoxItem>);
    mFactory->RegisterControlCreateFunction(u"Framework.ComboMenu", NewControl<LComboMenu>);
    mFactory->RegisterControlCreateFunction(u"Framework.MainMenu", NewControl<LMainMenu>);
    ASSERT_TRUE(mApplication->GetFrameworkStringTable()) << mFactory->GetLastError();
    mFactory->SetCurrentSkinIndex(GetParam());
    WString fontName;
    float fontSize = 0;
    int32_t fontStyle = 0;
    ASSERT_FALSE(mFactory->GetSkinFontInfo(fontName, fontSize, fontStyle));
    mApplication->SetAppDefaultFont(LFont::Get(fontName, fontSize, fontStyle));
    // The program's shortcuts and clipboard.
    for (const char16_t *prefix : {u"GHK", u"GHK_WIN"})
      mApplication->GetGlobalHotKeyManager()->GetHotKeyMap().LoadFromStringTable(mFactory->GetApplicationStringTable(),
                                                                                  prefix);
    ASSERT_EQ(mApplication->GetClipboard()->Initialize(), S_OK);

    mWindow = BV::Test::OpenTestWindow("menus", {kLeft, kTop, 640, 400});
    ASSERT_TRUE(mWindow);
    mApplication->SetMeasurer(mWindow->GetRenderer());
    ASSERT_TRUE(BV::Test::ShowSkinControl(*mWindow, *mFactory, u"menuBarTest"));
    mRoot = mWindow->GetRootWindow();
    mMain = RCPtr<MenuHost>::DynamicCast(mRoot->GetRootControl());
    ASSERT_TRUE(mMain);
    mMain->Subscribe(RCPtr<LNotificationDistributor>(mRoot), u"NID_MENU_FILE_EXIT_REQ", 0);
    mBar = RCPtr<LMainMenu>::DynamicCast(mMain->FindChild(u"mainMenu"));
    mTextBox = RCPtr<LTextBox>::DynamicCast(mMain->FindChild(u"textBox"));
    ASSERT_TRUE(mBar && mTextBox && mBar->GetMenuCount() == 2);
  }

  void TearDown() override {
    if (mWindow)
      mWindow->EndModal(0);  // outside a modal loop: closes the window
    BV::Test::XTestInput::PumpPending();
  }

  // Loads the shipped skins and texts; the framework's table.
  static RCPtr<LStringTable> LoadedFrameworkTexts(const RCPtr<LControlFactory> &factory) {
    factory->LoadResources(u"::", 0x0009);
    return factory->GetFrameworkStringTable();
  }

  static bool RunUntil(const std::function<bool()> &condition, int timeoutMs = 3000) {
    return BV::Test::RunIdleLoopUntil(condition, timeoutMs);
  }
  static void Settle() { RunUntil([] { return false; }, 80); }

  // The middle of a control on the screen.
  static PointT<int32_t> Centre(const RCPtr<LControl> &control) {
    const PointT<double> origin = control->GetOriginInRoot();
    return {kLeft + static_cast<int32_t>(origin.x + control->GetBounds().width / 2),
            kTop + static_cast<int32_t>(origin.y + control->GetBounds().height / 2)};
  }
  void MoveTo(PointT<int32_t> point) {
    mInput->MoveTo(point.x, point.y);
    Settle();
  }
  // The row control showing entry `row` of a title's menu.
  static RCPtr<LControl> Row(const RCPtr<LComboMenu> &title, int32_t row) {
    const RCPtr<LPopupMenu> popup = title->GetPopupMenu();
    return RCPtr<LControl>(popup->GetItemControl(popup->GetItemControlIndex(row)));
  }
  // Focuses the text box with a click and selects its text "Copied". The text box may have the
  // focus already: the selection waits for the click to arrive (the press moves the caret off 0),
  // or the press would clear it.
  void FocusTextBox() {
    mTextBox->SetText(u"Copied");
    mTextBox->SetCaretPosition(0, true);
    MoveTo(Centre(RCPtr<LControl>(mTextBox)));
    mInput->Click(1);
    ASSERT_TRUE(RunUntil([&] {
      return mRoot->GetFocusControl() == RCPtr<LControl>(mTextBox) && mTextBox->GetCaretPosition() != 0 &&
             mRoot->GetMouseButtons() == 0;
    }));
    mTextBox->SelectRange(0, -1);
  }

  // Another X client takes the system clipboard with the text; waits until this program sees the
  // change, so that what it offers to paste is the text.
  bool PeerOwns(const std::string &text) {
    return mPeer->OwnText(text) && RunUntil([&] {
             const RCPtr<LWrapperStringable> offered =
                 RCPtr<LWrapperStringable>::DynamicCast(mApplication->GetClipboard()->GetText());
             return offered && static_cast<const WString &>(*offered) == WString(text.c_str());
           });
  }

  // Whether another X client reads that text from the system clipboard.
  bool ClipboardHolds(const std::string &text) {
    return RunUntil([&] {
      mPeer->RequestText();
      if (!RunUntil([&] { return mPeer->IsAnswered(); }, 500))
        return false;
      return mPeer->GetAnswer() == std::optional<std::string>(text);
    });
  }

  BV::Test::TemporaryFolder mFolder;
  BV::Test::ScopedVariable mConfigHome{"XDG_CONFIG_HOME", mFolder.Path().c_str()};
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"PresetEditor");
  // Made once the resources are loaded: the text box's edit menu takes its texts from the
  // framework's table.
  RCPtr<MenuApplication> mApplication = MenuApplication::Create(mFactory, LoadedFrameworkTexts(mFactory));
  std::unique_ptr<BV::Test::XTestInput> mInput;
  std::unique_ptr<BV::Test::ClipboardPeer> mPeer;
  OSWindow *mWindow = nullptr;
  RCPtr<LRootWindow> mRoot;
  RCPtr<MenuHost> mMain;
  RCPtr<LMainMenu> mBar;
  RCPtr<LTextBox> mTextBox;
};

// Press on File, drag onto Exit, release: the command reaches the window once and the menu
// closes.
TEST_P(MenuGuiTest, PressDragAndReleaseOnExitRaisesItOnce) {
  const RCPtr<LComboMenu> file = mBar->GetMenuAt(0);
  MoveTo(Centre(RCPtr<LControl>(file)));
  mInput->Button(1, true);
  ASSERT_TRUE(RunUntil([&] { return file->IsDroppedDown(); }));
  MoveTo(Centre(Row(file, 3)));
  MoveTo(Centre(Row(file, 6)));
  EXPECT_TRUE(file->GetPopupMenu()->IsItemSelected(6));
  mInput->Button(1, false);
  ASSERT_TRUE(RunUntil([&] { return mMain->mExits > 0; }));
  Settle();
  EXPECT_EQ(mMain->mExits, 1);
  EXPECT_FALSE(file->IsDroppedDown());
}

// With File open, moving onto Help opens Help without a click; a click on a title opens it.
TEST_P(MenuGuiTest, MovingOntoAnotherTitleSwitchesTheOpenMenu) {
  const RCPtr<LComboMenu> file = mBar->GetMenuAt(0);
  const RCPtr<LComboMenu> help = mBar->GetMenuAt(1);
  MoveTo(Centre(RCPtr<LControl>(help)));
  EXPECT_EQ(help->GetFirstWeightedLookIndex(), LComboMenu::kLookHover);
  EXPECT_FALSE(help->IsDroppedDown()) << "hovering alone opens nothing";
  MoveTo(Centre(RCPtr<LControl>(file)));
  mInput->Click(1);
  ASSERT_TRUE(RunUntil([&] { return file->IsDroppedDown(); }));
  MoveTo(Centre(RCPtr<LControl>(help)));
  ASSERT_TRUE(RunUntil([&] { return help->IsDroppedDown(); }));
  EXPECT_FALSE(file->IsDroppedDown());
  EXPECT_EQ(help->GetFirstWeightedLookIndex(), LComboMenu::kLookOpen);
  EXPECT_EQ(file->GetFirstWeightedLookIndex(), LComboMenu::kLookNormal);
}

// Escape leaves a title's menu open (only menus that close themselves react to it); a press on
// the open title closes it for good, and one click then opens another title.
TEST_P(MenuGuiTest, EscapeLeavesATitlesMenuOpenAndOneClickOpensAnotherOnceClosed) {
  const RCPtr<LComboMenu> file = mBar->GetMenuAt(0);
  const RCPtr<LComboMenu> help = mBar->GetMenuAt(1);
  MoveTo(Centre(RCPtr<LControl>(file)));
  mInput->Click(1);
  ASSERT_TRUE(RunUntil([&] { return file->IsDroppedDown(); }));
  mInput->Tap(XK_Escape);
  Settle();
  EXPECT_TRUE(file->IsDroppedDown());
  mInput->Click(1);
  ASSERT_TRUE(RunUntil([&] { return !file->IsDroppedDown() && mRoot->GetMouseButtons() == 0; }));
  Settle();
  EXPECT_FALSE(file->IsDroppedDown()) << "the press that closed it does not open it again";
  MoveTo(Centre(RCPtr<LControl>(help)));
  EXPECT_FALSE(help->IsDroppedDown()) << "no menu is open to switch from";
  mInput->Click(1);
  EXPECT_TRUE(RunUntil([&] { return help->IsDroppedDown(); }));
  Settle();
  EXPECT_TRUE(help->IsDroppedDown());
}

// Ctrl+V pressed while a menu is open pastes into the text box that had the focus before.
TEST_P(MenuGuiTest, AnEditCommandWhileAMenuIsOpenReachesTheControlFocusedBefore) {
  FocusTextBox();
  mTextBox->SetText(WString());
  ASSERT_TRUE(PeerOwns("Pasted"));
  const RCPtr<LComboMenu> file = mBar->GetMenuAt(0);
  MoveTo(Centre(RCPtr<LControl>(file)));
  mInput->Click(1);
  ASSERT_TRUE(RunUntil([&] { return file->IsDroppedDown(); }));
  EXPECT_EQ(mBar->GetPreviousFocus().Get(), static_cast<LControl *>(mTextBox.Get()));
  mInput->Key(XK_Control_L, true);
  mInput->Tap(XK_v);
  mInput->Key(XK_Control_L, false);
  EXPECT_TRUE(RunUntil([&] { return mTextBox->GetText() == u"Pasted"; }));
}

// A right click in the text box shows its edit menu, every entry enabled with a selection and a
// text to paste; choosing Copy puts the text on the system clipboard.
TEST_P(MenuGuiTest, TheTextBoxEditMenuCopiesToTheClipboard) {
  FocusTextBox();
  ASSERT_TRUE(PeerOwns("before"));
  mInput->Click(3);
  RCPtr<LPopupMenu> menu;
  ASSERT_TRUE(RunUntil([&] {
    menu = RCPtr<LPopupMenu>::DynamicCast(mTextBox->FindChild(LControl::kContextMenuTemplate));
    return menu && menu->IsVisible(true);
  }));
  const bool enabled[] = {true, true, true, true};  // Cut, Copy, Paste, Delete
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_EQ(menu->IsItemSelectable(i), enabled[i]) << i;
  MoveTo(Centre(RCPtr<LControl>(menu->GetItemControl(menu->GetItemControlIndex(1)))));
  mInput->Click(1);
  EXPECT_TRUE(ClipboardHolds("Copied"));
  EXPECT_FALSE(mTextBox->FindChild(LControl::kContextMenuTemplate) &&
               mTextBox->FindChild(LControl::kContextMenuTemplate)->IsVisible(true));
}

// In the open File menu the shortcuts stand as far from the longest label as the skin's lengths
// make them: 16 pixels in the standard skin and twice that in the high-density one.
TEST_P(MenuGuiTest, TheShortcutGapDoublesWithTheSkin) {
  const RCPtr<LComboMenu> file = mBar->GetMenuAt(0);
  MoveTo(Centre(RCPtr<LControl>(file)));
  mInput->Click(1);
  ASSERT_TRUE(RunUntil([&] { return file->IsDroppedDown(); }));
  Settle();
  const RCPtr<LPopupMenu> popup = file->GetPopupMenu();
  const RCPtr<LMenuDescriptor> &menu = popup->GetShownDescriptor();
  const RCPtr<LMeasurementRenderer> measurer = mApplication->GetMeasurementRenderer();
  ASSERT_TRUE(menu && measurer);
  double narrowest = 1e9;
  for (uint32_t i = 0; i < menu->GetItemCount(); ++i) {
    const RCPtr<LMenuItemDescriptor> &entry = menu->GetItem(i);
    const RCPtr<LMenuListBoxItem> row =
        RCPtr<LMenuListBoxItem>::DynamicCast(popup->GetItemControl(popup->GetItemControlIndex(int32_t(i))));
    if (entry->GetHotKeyText().IsEmpty() || !row)
      continue;
    const RCPtr<LLabel> shortcut = row->GetHotKeyLabel();
    ASSERT_TRUE(shortcut && row->GetLook(-1));
    // The label from the row's text rectangle on, the shortcut right-aligned in its label.
    const RectT<double> &bounds = row->GetBounds();
    const double labelEnd = row->GetLook(-1)->GetTextRect(int32_t(bounds.width), int32_t(bounds.height)).x +
                            measurer->MeasureString(entry->GetLabel(), row->GetFont()).width;
    const double shortcutStart = shortcut->GetBounds().x + shortcut->GetBounds().width -
                                 measurer->MeasureString(entry->GetHotKeyText(), shortcut->GetFont()).width;
    narrowest = std::min(narrowest, shortcutStart - labelEnd);
  }
  const double density = GetParam() == 0 ? 2.0 : 1.0;
  EXPECT_NEAR(narrowest, 16.0 * density, 1.0);
}

INSTANTIATE_TEST_SUITE_P(BothDensities, MenuGuiTest, ::testing::Values(0, 1));

}  // namespace
