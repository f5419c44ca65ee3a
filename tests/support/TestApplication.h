#pragma once

#include <cstdint>
#include <map>

#include "framework/application/FrameworkApp.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RCPtrArray.h"
#include "framework/window/RootWindow.h"
#include "framework/core/StringT.h"
#include "framework/core/StringTable.h"
#include "framework/renderer/Font.h"

namespace BV::Test {

// A small application object for tests: it supplies the services the framework leaves to the
// application with fixed answers or answers the test sets (clocks, keys, pointer), and records
// the message boxes it is asked for instead of showing them.
class TestApplication : public LFrameworkApp {
public:
  // The string tables may be null: the application then has no such texts. Application texts
  // come through a control factory that has read them from a string-table document.
  static RCPtr<TestApplication> Create(const RCPtr<LStringTable> &frameworkStrings = RCPtr<LStringTable>(),
                                       const RCPtr<LStringTable> &applicationStrings = RCPtr<LStringTable>(),
                                       const NString &commandLine = NString());
  // An application with the factory the test has loaded (may be null).
  static RCPtr<TestApplication> Create(const RCPtr<LControlFactory> &factory,
                                       const RCPtr<LStringTable> &frameworkStrings = RCPtr<LStringTable>());
  // A factory named like the application (its product name) whose application table holds the
  // texts of `applicationStrings`, in English.
  static RCPtr<LControlFactory> CreateTextFactory(const RCPtr<LStringTable> &applicationStrings);

  void Run() override {}
  WString GetCompanyName() override;
  WString GetProductName() override;
  WString GetProductVersion() override;
  WString GetSettingsVersion() override { return u"1_0_0"; }
  WString GetApplicationName() override { return GetProductName(); }
  WString GetMainControlName() override { return u"mainControl"; }
  // One distinct handle per cursor name, never null; it stands for no real cursor.
  CursorHandle GetCursor(const WString &name) override;
  int32_t GetLanguageID() override { return 0x0009; }
  // "DejaVu Sans", 9 points, regular.
  BVRESULT GetDefaultFont(WString &faceName, float &pointSize, int32_t &styleFlags) override;
  RectT<int32_t> GetWorkArea() override { return {0, 0, 1920, 1080}; }
  WString GetFolder(int32_t) override { return WString(); }
  // None, also while root windows are registered: fonts measure without a window's renderer.
  RCPtr<LMeasurementRenderer> GetMeasurementRenderer() override;
  // The clocks read what the test set with SetTime; before that the millisecond clock is the
  // platform's and the seconds are 0.
  double GetTime() override { return mTime; }
  uint32_t GetTickCount() override { return mClockSet ? mTickCount : LFrameworkApp::GetTickCount(); }
  LocalTime GetLocalTime() override { return LocalTime(); }
  // A key is down after SetKeyDown; none is toggled.
  int32_t GetKeyState(int32_t virtualKey, bool &down, bool &toggled) override;
  // Records the call and answers with the result set by SetMessageBoxResult.
  int32_t MessageBox(const WString &text, const WString &caption, uint32_t style) override;
  IIniFileManager *GetSettingsManager() override { return nullptr; }
  uint32_t GetSettingsFileId(int32_t) override { return 0; }
  int32_t RunModal(const RCPtr<LControl> &, bool) override { return E_FAIL; }
  int32_t OpenWindow(const RCPtr<LControl> &, bool, bool, bool) override { return E_FAIL; }
  int32_t ShowCursor(bool show) override { return show ? 0 : -1; }
  BVRESULT SetCursorPos(const PointT<int32_t> &) override { return S_OK; }
  // The system's pointer and buttons, as the test set them.
  PointT<int32_t> GetCursorPos() override { return mCursorPos; }
  uint32_t GetMouseButtons() override { return mMouseButtons; }
  int32_t GetRendererType() override { return 1; }
  int32_t OnSystemEvent(int32_t, intptr_t) override { return 1; }
  BVRESULT CreateMainWindow(int32_t) override { return S_OK; }
  void RunMessageLoop() override {}
  BVRESULT Shutdown() override { return S_OK; }

  // The message boxes asked for so far, the last one's texts and style.
  int32_t GetMessageBoxCount() const { return mMessageBoxCount; }
  const WString &GetLastMessageText() const { return mLastMessageText; }
  const WString &GetLastMessageCaption() const { return mLastMessageCaption; }
  uint32_t GetLastMessageStyle() const { return mLastMessageStyle; }
  void SetMessageBoxResult(int32_t result) { mMessageBoxResult = result; }
  // The clocks: `milliseconds` on the millisecond clock, the same in seconds on the other.
  void SetTime(uint32_t milliseconds) {
    mClockSet = true;
    mTickCount = milliseconds;
    mTime = milliseconds / 1000.0;
  }
  void SetKeyDown(int32_t virtualKey, bool down) { mKeysDown[virtualKey] = down; }
  void SetPointer(const PointT<int32_t> &screenPoint, uint32_t buttons) {
    mCursorPos = screenPoint;
    mMouseButtons = buttons;
  }
  // The application's font starts as the font GetDefaultFont names.
  using LFrameworkApp::SetAppDefaultFont;
  // The window a tree made without one is laid out against, as the program's windows exist
  // before their trees; without it (the default) the registered windows' rule holds.
  void SetLayoutRootWindow(const RCPtr<IRootWindow> &window) { mLayoutRootWindow = window; }
  RCPtr<IRootWindow> GetLayoutRootWindow() override {
    return mLayoutRootWindow ? mLayoutRootWindow : LFrameworkApp::GetLayoutRootWindow();
  }

protected:
  explicit TestApplication(const NString &commandLine,
                           const RCPtr<LControlFactory> &factory = RCPtr<LControlFactory>(),
                           const RCPtr<LStringTable> &frameworkStrings = RCPtr<LStringTable>())
      : LFrameworkApp(factory, frameworkStrings, commandLine) {
    SetAppDefaultFont(LFont::Get(u"DejaVu Sans", 9.0f, LFont::kStyleRegular));
  }
  ~TestApplication() override = default;

private:
  int32_t mMessageBoxCount = 0;
  WString mLastMessageText;
  WString mLastMessageCaption;
  uint32_t mLastMessageStyle = 0;
  int32_t mMessageBoxResult = 1;
  bool mClockSet = false;
  double mTime = 0.0;
  uint32_t mTickCount = 0;
  std::map<int32_t, bool> mKeysDown;
  PointT<int32_t> mCursorPos;
  uint32_t mMouseButtons = 0;
  // A node per cursor name; its address is the name's handle.
  std::map<WString, char> mCursors;
  RCPtr<IRootWindow> mLayoutRootWindow;
};

}  // namespace BV::Test
