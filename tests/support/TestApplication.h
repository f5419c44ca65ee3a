#pragma once

#include <cstdint>

#include "framework/application/FrameworkApp.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/core/RCPtr.h"
#include "framework/core/StringT.h"
#include "framework/core/StringTable.h"
#include "framework/renderer/Font.h"

namespace BV::Test {

// A small application object for tests: it supplies the services the framework leaves to the
// application with fixed answers, and records the message boxes it is asked for instead of
// showing them. The services whose results are classes not yet in the program throw.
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
  CursorHandle GetCursor(const WString &) override { return nullptr; }
  RCPtr<LStatusBar> GetStatusBar() override;
  int32_t GetLanguageID() override { return 0x0009; }
  // "DejaVu Sans", 9 points, regular.
  BVRESULT GetDefaultFont(WString &faceName, float &pointSize, int32_t &styleFlags) override;
  RectT<int32_t> GetWorkArea() override { return {0, 0, 1920, 1080}; }
  WString GetFolder(int32_t) override { return WString(); }
  // None: the test application has no root window.
  RCPtr<LMeasurementRenderer> GetMeasurementRenderer() override;
  int32_t GetCurrentSkinIndex() override { return 0; }
  BVRESULT SetSkin(int32_t) override { return S_OK; }
  double GetTime() override { return 0.0; }
  LocalTime GetLocalTime() override { return LocalTime(); }
  int32_t GetKeyState(int32_t, bool &down, bool &toggled) override;
  // Records the call and answers with the result set by SetMessageBoxResult.
  int32_t MessageBox(const WString &text, const WString &caption, uint32_t style) override;
  void RegisterRootWindow(const RCPtr<LRootWindow> &) override {}
  void UnregisterRootWindow(const RCPtr<LRootWindow> &) override {}
  IIniFileManager *GetSettingsManager() override { return nullptr; }
  uint32_t GetSettingsFileId(int32_t) override { return 0; }
  int32_t RunModal(const RCPtr<LControl> &, bool) override { return E_FAIL; }
  int32_t OpenWindow(const RCPtr<LControl> &, bool, bool, bool) override { return E_FAIL; }
  int32_t ShowCursor(bool show) override { return show ? 0 : -1; }
  BVRESULT SetCursorPos(const PointT<int32_t> &) override { return S_OK; }
  PointT<int32_t> GetCursorPos() override { return PointT<int32_t>(); }
  uint32_t GetMouseButtons() override { return 0; }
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
  // The application's font starts as the font GetDefaultFont names.
  using LFrameworkApp::SetAppDefaultFont;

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
};

}  // namespace BV::Test
