#pragma once

// The editor program end to end: started as a child process on the test display beside a
// simulated keyboard, and driven only with real X input at the places where the shipped skin, laid
// out by the framework in this process, puts its controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "editor/app/EditorViewsFixture.h"
#include "editor/model/PresetManager.h"
#include "framework/controlbase/MouseButtonParam.h"
#include "framework/controls/Button.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/ComboMenu.h"
#include "framework/renderer/gdi/GDIRenderer.h"
#include "platform/thread/Clock.h"
#include "support/EngineBytes.h"
#include "support/EnvironmentNumber.h"
#include "support/SimulatedKeyboard.h"

// Last: it brings Xlib, whose macros would change the framework's names.
#include "editor/app/EditorProcess.h"

namespace BV::Test {

using Parameters = SimulatedKeyboard::Parameters;

inline constexpr const char *kTitle = FERROS_COMPANY_NAME;
// How many times slower than the build machine the tests run here: the ALSA run's machine is
// emulated in software (scripts/alsa-vm sets FERROS_TEST_SLOWDOWN there), and shares the build
// machine's processors with whatever else runs on it. At least 1.
inline unsigned Slowdown() { return std::max(1u, EnvironmentNumber("FERROS_TEST_SLOWDOWN").value_or(1)); }
// Everything the program does here takes well below a second on an idle machine; a loaded
// build machine gets many times that, a sanitizer build kTimeScale times more, and the emulated
// machine Slowdown() times more again.
inline const auto kDeadline = std::chrono::seconds(30) * Platform::kTimeScale * Slowdown();

// The second pad of the page "pads5to8" is the sixth pad; its bytes start at 29 + 5 * 13.
inline constexpr size_t kPad6 = 94;
inline constexpr size_t kMessageTypeId = kPad6 + 1;
inline constexpr size_t kToggleCCNumberId = kPad6 + 4;
inline constexpr size_t kTogglePressedValue1Id = kPad6 + 5;
// Where the parameters begin in a 142-byte preset message: F0, maker (3), model, command (3).
inline constexpr size_t kParametersAt = 8;

// The screen densities the skin is made for, with the skin of each.
struct Density {
  int dpi;
  int32_t skinIndex;
};
inline constexpr Density kDensities[] = {{96, 1}, {192, 0}};

struct Point {
  int x, y;
};

// The shipped skin, loaded in this process and laid out at the program window's client size:
// where a control of the program's window is on the screen. The layout is kept in step with the
// program where a step moves controls (the page shown, an open list).
class SkinLayout {
public:
  SkinLayout(int32_t skinIndex, const Geometry &client) : mClient(client) {
    mApplication->mMeasurer = LGDIRenderer::Create();
    mApplication->GetControlFactory()->SetCurrentSkinIndex(skinIndex);
    LNotificationCenterManager::GetInstance()->DispatchAll(true);
    mWindow->mWindowRect = {client.x, client.y, client.width, client.height};
    mMain = RCPtr<LMainControl>::DynamicCast(
        mApplication->GetControlFactory()->CreateRootControl(u"mainControl", RCPtr<IRootWindow>(mWindow)));
    EXPECT_TRUE(mMain) << "the skin has no main control";
    if (mMain) mWindow->SetRootControl(RCPtr<LControl>(mMain));
  }
  ~SkinLayout() {
    mWindow->SetRootControl(RCPtr<LControl>());
    LNotificationCenterManager::GetInstance()->DispatchAll(true);
  }

  // The control found by names, each searched below the one before; null when there is none.
  RCPtr<LControl> Find(std::initializer_list<const char16_t *> path) const {
    RCPtr<LControl> control(mMain);
    for (const char16_t *name : path)
      if (control) control = Descendant(control, name);
    EXPECT_TRUE(control) << "no control on the path ending \"" << WString(*(path.end() - 1)).ToNarrowString().GetChars() << "\"";
    return control;
  }
  // The middle of the control on the screen.
  Point Centre(const RCPtr<LControl> &control) const {
    if (!control) return {0, 0};
    const PointT<double> origin = control->GetOriginInRoot();
    const RectT<double> &bounds = control->GetBounds();
    return {mClient.x + int(origin.x + bounds.width / 2), mClient.y + int(origin.y + bounds.height / 2)};
  }
  Point Centre(std::initializer_list<const char16_t *> path) const { return Centre(Find(path)); }
  // The middle of a list row, for a drop-down list as its control opens it.
  Point RowCentre(const RCPtr<LDropDownControl> &dropDown, const RCPtr<LListBox> &list, int32_t row) {
    if (!dropDown || !list) return {0, 0};
    dropDown->ShowDropDown(true);
    const PointT<double> origin = list->GetOriginInRoot();
    const RectT<double> item = list->GetItemRect(row);
    dropDown->ShowDropDown(false);
    return {mClient.x + int(origin.x + item.x + item.width / 2), mClient.y + int(origin.y + item.y + item.height / 2)};
  }
  Point ComboRow(std::initializer_list<const char16_t *> path, int32_t row) {
    const RCPtr<LComboBox> combo = RCPtr<LComboBox>::DynamicCast(Find(path));
    return RowCentre(RCPtr<LDropDownControl>(combo), combo ? combo->GetListBox() : RCPtr<LListBox>(), row);
  }
  // The menu bar's menu `menu`.
  Point Menu(int32_t menu) const { return Centre(MenuControl(menu)); }
  // Shows a page as its hardware button does in the program.
  void ShowPage(const char16_t *button) {
    if (const RCPtr<LButton> control = RCPtr<LButton>::DynamicCast(Find({button})))
      control->OnLeftClick(LMouseButtonParam::Create(1, {2, 2}, 0, false, 0, 0));
  }
  // The program's default setting.
  Parameters DefaultSetting() const {
    const std::vector<uint8_t> bytes = EngineBytes(*mApplication->mEngine);
    Parameters setting{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), setting.size()), setting.begin());
    return setting;
  }
  // The 133 values a program file holds, read by the program's own reader; empty when it fails.
  std::vector<uint8_t> ReadProgramFile(const std::string &path) const {
    RCPtr<LRootModuleEngine> engine(mApplication->mEngine);
    const RCPtr<LPresetManager> manager = LPresetManager::Create([engine] { return engine; });
    if (manager->LoadPresetFile(WString(NString(path.c_str()))) < 0) return {};
    LNotificationCenterManager::GetInstance()->DispatchAll(true);
    return EngineBytes(*engine);
  }

private:
  static RCPtr<LControl> Descendant(const RCPtr<LControl> &parent, const char16_t *name) {
    if (const RCPtr<LControl> &child = parent->FindChild(name)) return child;
    for (uint32_t i = 0; i < parent->GetChildren().GetCount(); ++i)
      if (const RCPtr<LControl> found = Descendant(parent->GetChildren().GetAt(i, LControl::kInsertionOrder), name))
        return found;
    return RCPtr<LControl>();
  }
  RCPtr<LComboMenu> MenuControl(int32_t menu) const {
    const RCPtr<LControl> bar = Find({u"mainMenu"});
    for (uint32_t i = 0; bar && i < bar->GetChildren().GetCount(); ++i) {
      const auto combo = RCPtr<LComboMenu>::DynamicCast(bar->GetChildren().GetAt(i, LControl::kInsertionOrder));
      if (combo && combo->GetName() != u"templateMenu" && menu-- == 0) return combo;
    }
    ADD_FAILURE() << "the menu bar has no menu " << menu;
    return RCPtr<LComboMenu>();
  }

  Geometry mClient;
  RCPtr<EditorTestApplication> mApplication = EditorTestApplication::Create();
  RCPtr<FakeRootWindow> mWindow = FakeRootWindow::Create();
  RCPtr<LMainControl> mMain;
};

class EndToEnd : public ScreenTest {
protected:

  // Starts the program with the tests' JACK server named (where the ALSA sequencer is there, the
  // program takes it instead), with the signals given ignored from its start and its leak check's
  // stacks taken as asked; its main window once it shows and is painted.
  Window Start(const UserFolders &folders, const std::vector<int> &ignoredSignals = {},
               LeakStacks leakStacks = LeakStacks::Fast) {
    const char *server = ::getenv("JACK_DEFAULT_SERVER");
    mEditor.emplace(folders, ::getenv("DISPLAY"), server ? server : "default", ignoredSignals, leakStacks);
    const std::optional<Window> window = mScreen.WaitForWindow(kTitle, kDeadline);
    EXPECT_TRUE(window.has_value()) << "no window titled \"" << kTitle << "\"\n" << mEditor->Stderr();
    if (!window) return 0;
    mMain = *window;
    mClient = mScreen.GeometryOf(mMain);
    EXPECT_TRUE(WaitFor([&] { return !IsOneColour(mScreen.Capture(mClient)); }, kDeadline)) << "nothing was painted";
    return mMain;
  }
  void Click(const Point &point) {
    mScreen.Click(point.x, point.y);
    // The pointer's press and release are handled before the next step looks.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // Chooses a row of a combo box as a hand does: press on the box, drag into its list, release
  // on the row.
  void Choose(SkinLayout &layout, std::initializer_list<const char16_t *> path, int32_t row) {
    const Point from = layout.Centre(path);
    const Point to = layout.ComboRow(path, row);
    mScreen.Drag(from.x, from.y, to.x, to.y);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // Taps a key into the main window.
  void Key(KeySym key, std::initializer_list<KeySym> modifiers = {}) {
    mScreen.Focus(mMain);
    mScreen.Tap(key, modifiers);
  }
  // Replaces the text of the text box at `point` and confirms it with Return.
  void TypeInto(const Point &point, const std::string &text) {
    Click(point);
    Key(XK_a, {XK_Control_L});
    mScreen.Type(text);
    mScreen.Tap(XK_Return);
  }

  // Waits for the message box titled `caption` and closes it with Return; whether it came.
  bool CloseBox(const std::string &caption) { return mScreen.CloseBox(caption, kDeadline); }
  // Types a whole path into the file dialog that the key opens and confirms it.
  void ChooseFile(KeySym key, const std::string &path, bool save) {
    ASSERT_TRUE(mScreen.ChooseFile(mMain, key, path, save, kDeadline)) << "no file dialog, or it stayed open";
  }

  // The preset message the keyboard received last, waiting for one to come.
  std::vector<uint8_t> ReceivedPreset(SimulatedKeyboard &keyboard) {
    std::vector<uint8_t> preset;
    WaitFor(
        [&] {
          for (const SimulatedKeyboard::Message &message : keyboard.Received())
            if (message.port == 2 && message.bytes.size() == SimulatedKeyboard::kPresetMessageSize)
              preset = message.bytes;
          return !preset.empty();
        },
        kDeadline);
    return preset;
  }

  // Keeps polling until two captures a moment apart agree in place, size and pixels: the window
  // has taken its size and painted what it shows.
  std::vector<uint32_t> SettledCapture(Window window, Geometry &area) {
    area = mScreen.GeometryOf(window);
    std::vector<uint32_t> last = mScreen.Capture(area);
    WaitFor(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(150));
          const Geometry now = mScreen.GeometryOf(window);
          std::vector<uint32_t> pixels = mScreen.Capture(now);
          const bool same = pixels == last && now.x == area.x && now.y == area.y && now.width == area.width &&
                            now.height == area.height;
          area = now;
          last = std::move(pixels);
          return same && !IsOneColour(last);
        },
        kDeadline);
    return last;
  }
  // Quits with Alt+F4; the exit code.
  std::optional<int> Quit() {
    mScreen.AltF4(mMain);
    return mEditor->Wait(kDeadline);
  }

  std::optional<EditorProcess> mEditor;
  Window mMain = 0;
  Geometry mClient;
};

}  // namespace BV::Test
