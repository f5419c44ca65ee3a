#pragma once

#include <cstdint>

#include "framework/core/Geometry.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RCPtrArray.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/core/StringTable.h"

namespace BV {

// Classes of higher layers that the services name. Code that calls a service returning one of
// them in a counted pointer needs the class itself.
class LClipboard;
class LControl;
class LControlFactory;
class LFont;
class LGlobalHotKeyManager;
class LMeasurementRenderer;
class LRootWindow;
class LStatusBar;
class IIniFileManager;
class IRootWindow;

namespace Platform {
class Cursor;
}

// A cursor of the window layer; null is no cursor.
using CursorHandle = const Platform::Cursor *;

// Local date and time as the calendar shows it.
struct LocalTime {
  int32_t year = 0;
  int32_t month = 0;      // 1 to 12
  int32_t dayOfWeek = 0;  // 0 Sunday to 6 Saturday
  int32_t day = 0;        // 1 to 31
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  int32_t milliseconds = 0;
};

// What every part of the program may ask of the one application object: folders, texts,
// settings, fonts, time, cursors, windows, message boxes and the idle processing. The framework
// below the application layer reaches the object only through this interface and GetApplication.
//
// The application object is also a notification client; its receiver operations (OnNotification,
// Unsubscribe) come before these. All services are called on the UI thread.
class IApplicationServices {
public:
  // The process command line before start-up, after a successful start-up, and the one a second
  // instance handed over (only while the main window is enabled). The framework does nothing
  // with them and returns 0.
  virtual int32_t OnCommandLine(const WString &commandLine) = 0;
  virtual int32_t OnCommandLineAfterInit(const WString &commandLine) = 0;
  virtual int32_t OnRemoteCommandLine(const WString &commandLine) = 0;
  // The message loop with the idle passes around it.
  virtual void Run() = 0;
  // True once an exit has been requested.
  virtual bool IsExiting() = 0;

  // The version record's company name (also the main window's title), product name and
  // product version text.
  virtual WString GetCompanyName() = 0;
  virtual WString GetProductName() = 0;
  virtual WString GetProductVersion() = 0;
  // The version under which settings are stored.
  virtual WString GetSettingsVersion() = 0;
  virtual WString GetApplicationName() = 0;
  // The name of the skin control that fills the main window.
  virtual WString GetMainControlName() = 0;
  // The cursor of a cursor name such as "UI_CURSOR_WAIT"; null for a name without a cursor.
  virtual CursorHandle GetCursor(const WString &name) = 0;
  // The application's status bar; empty when it has none.
  virtual RCPtr<LStatusBar> GetStatusBar() = 0;
  // The user-interface language id used for string lookups.
  virtual int32_t GetLanguageID() = 0;
  // The system's default user-interface font: face name, size in points and style bits (1 bold,
  // 2 italic, 4 underline, 8 strike-out). The outputs are cleared first; a failure result leaves
  // them so (empty name, size 0, style 0).
  virtual BVRESULT GetDefaultFont(WString &faceName, float &pointSize, int32_t &styleFlags) = 0;
  // The application's font, which a control uses when its font does not come from its parent:
  // the system's default font as the current skin overrides it. Empty until a skin is chosen.
  virtual RCPtr<LFont> GetAppDefaultFont() = 0;
  // The desktop work area in screen pixels.
  virtual RectT<int32_t> GetWorkArea() = 0;
  // The folder path of a folder id.
  virtual WString GetFolder(int32_t folderId) = 0;
  // The renderer of the first registered root window, through which font metrics are measured;
  // empty while no root window is registered. Reports no failure.
  virtual RCPtr<LMeasurementRenderer> GetMeasurementRenderer() = 0;
  // The stored skin choice, and making a skin current.
  virtual int32_t GetCurrentSkinIndex() = 0;
  virtual BVRESULT SetSkin(int32_t skinIndex) = 0;
  // Running time in seconds, for animations.
  virtual double GetTime() = 0;
  // The system's millisecond clock. It wraps after about 49.7 days: compare two readings by their
  // unsigned difference. Never fails.
  virtual uint32_t GetTickCount() = 0;
  virtual LocalTime GetLocalTime() = 0;
  // The current state of a virtual key; returns 0.
  virtual int32_t GetKeyState(int32_t virtualKey, bool &down, bool &toggled) = 0;
  // A modal message box (Windows message-box style bits) owned by the active, else the first,
  // root window's window; returns the id of the button pressed.
  virtual int32_t MessageBox(const WString &text, const WString &caption, uint32_t style) = 0;
  // The registry of open root windows, in registration order; a window is in it at most once.
  virtual void RegisterRootWindow(const RCPtr<LRootWindow> &rootWindow) = 0;
  virtual void UnregisterRootWindow(const RCPtr<LRootWindow> &rootWindow) = 0;
  // The registry itself; the first entry is the main window.
  virtual const RCPtrArray<LRootWindow> &GetRootWindows() = 0;
  // The window a top control that has no window yet is laid out against: the active root window,
  // else the first registered one; empty when none is registered.
  virtual RCPtr<IRootWindow> GetLayoutRootWindow() = 0;
  // The settings store, owned by the application.
  virtual IIniFileManager *GetSettingsManager() = 0;
  // The store's handle (IniFileHandle) of settings file 0 (all users) or 1 (this user), opened
  // on first use; 0 for any other index or when the file is not available.
  virtual uint32_t GetSettingsFileId(int32_t fileIndex) = 0;
  // A top-level control of the current skin, without a parent and in no window; empty when the
  // skin has no control of that name.
  virtual RCPtr<LControl> CreateControl(const WString &name) = 0;
  // Opens a root window for the control and runs its modal loop; the end result, or a failure
  // result when no window could be made.
  virtual int32_t RunModal(const RCPtr<LControl> &control, bool systemMenu) = 0;
  // Opens a top-level root window for the control; its index in the registry, negative on
  // failure.
  virtual int32_t OpenWindow(const RCPtr<LControl> &control, bool systemMenu, bool minimizeBox,
                             bool maximizeBox) = 0;
  // Shows or hides the mouse cursor; the display counter after the change.
  virtual int32_t ShowCursor(bool show) = 0;
  // Moves the mouse cursor to a screen point; E_FAIL on failure.
  virtual BVRESULT SetCursorPos(const PointT<int32_t> &screenPoint) = 0;
  // The mouse cursor in screen pixels.
  virtual PointT<int32_t> GetCursorPos() = 0;
  // The mouse buttons held down: 1 left, 2 middle, 4 right.
  virtual uint32_t GetMouseButtons() = 0;
  // One idle pass: delivers the queued notifications (and "NID_IDLE" when first is true) and
  // pumps every root window; true while work remains.
  virtual bool OnIdle(bool first) = 0;
  // The renderer kind for new windows.
  virtual int32_t GetRendererType() = 0;
  // A power-management event reported by the main window; returns 1.
  virtual int32_t OnSystemEvent(int32_t event, intptr_t eventData) = 0;
  // Creates the main window with its renderer and root window.
  virtual BVRESULT CreateMainWindow(int32_t rendererType) = 0;
  // The start-up step before the main window exists; 0 on success.
  virtual BVRESULT RunApplicationStartup() = 0;
  // Called by Run before the message loop.
  virtual void OnBeforeRun() = 0;
  // Runs the message loop until the application ends.
  virtual void RunMessageLoop() = 0;
  // Drops what the application holds for its windows after the message loop; returns 0.
  virtual BVRESULT Shutdown() = 0;

  // The one control factory: skins, string tables and the control classes.
  virtual RCPtr<LControlFactory> GetControlFactory() = 0;
  // The framework's own texts and the application's texts in the chosen language; null when
  // the application has no such table.
  virtual RCPtr<LStringTable> GetFrameworkStringTable() = 0;
  virtual RCPtr<LStringTable> GetApplicationStringTable() = 0;
  // The application's shortcut manager, where keys that neither a control nor a window handled
  // end. Made with the application object; empty once shut-down has dropped it.
  virtual RCPtr<LGlobalHotKeyManager> GetGlobalHotKeyManager() = 0;
  // The application's one clipboard object, made with the application object; empty once
  // shut-down has released it.
  virtual RCPtr<LClipboard> GetClipboard() = 0;

protected:
  IApplicationServices() = default;
  IApplicationServices(const IApplicationServices &) = delete;
  IApplicationServices &operator=(const IApplicationServices &) = delete;
  ~IApplicationServices() = default;
};

// The one application object of the process, from the moment its constructor sets it until its
// destructor clears it; null outside that time. Set before any other thread exists.
IApplicationServices *GetApplication();
// Only the application object's constructor and destructor call this.
void SetApplication(IApplicationServices *application);

// Shows a modal message box through the application's MessageBox service and returns its result;
// 0 (no button) when there is no application object.
int32_t ShowAppMessageBox(const WString &text, const WString &caption, uint32_t style);

// The text of a string id in the application's string table; empty when there is no
// application, the application has no table or the table has no entry for the id. There is no
// fallback to the framework's texts.
WString GetLocalizedString(const WString &id);

}  // namespace BV
