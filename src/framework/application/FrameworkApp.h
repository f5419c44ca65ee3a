#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "framework/controlbase/ControlFactory.h"
#include "framework/controlbase/GlobalHotKeyManager.h"
#include "framework/controls/Clipboard.h"
#include "framework/controls/StatusBar.h"
#include "framework/core/ApplicationServices.h"
#include "framework/core/Geometry.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RCPtrArray.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/core/StringTable.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationClient.h"
#include "framework/notification/NotificationDistributor.h"
#include "framework/renderer/Font.h"
#include "framework/window/RootWindow.h"

namespace BV {

namespace Platform {
class Cursor;
}

// Folder ids of GetFolder.
enum PathID : int32_t {
  kPathProgram = 0,          // the folder of the program file
  kPathResources = 1,        // "::", the embedded resources
  kPathSharedData = 2,       // data of all users, below the company and product folders
  kPathUserData = 3,         // the user's settings, below the company and product folders
  kPathDocuments = 4,        // the user's documents
  kPathEditorDocuments = 5,  // the user's documents, below the company and product folders
};

// Settings file indexes of GetSettingsFileId.
enum SettingsFileIndex : int32_t {
  kAppSettingsFile = 0,   // "AppSettings.ini", all users (folder 2)
  kUserSettingsFile = 1,  // "UserSettings.ini", this user (folder 3)
};

// The framework's application object. There is one per process; the rest of the program reaches
// it through GetApplication from the moment its constructor has run until its destructor starts.
// It owns the control factory, both string tables, the registry of root windows, the global
// shortcuts, the clipboard and the application's font. It is abstract: the application derives
// from it and supplies the services it leaves pure. UI thread only.
class LFrameworkApp : public LNotificationClient, public IApplicationServices {
public:
  // The exit request: "NID_APP_EXIT_REQ" sets the exiting flag and asks every root window but
  // the first (the main window), from the last one down, to end its modal loop with 0; any
  // other notification changes nothing. Returns 0.
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;

  int32_t OnCommandLine(const WString &commandLine) override;
  int32_t OnCommandLineAfterInit(const WString &commandLine) override;
  int32_t OnRemoteCommandLine(const WString &commandLine) override;
  // Repaints the main window at once, OnBeforeRun, one idle pass, the message loop, one more
  // idle pass. Anything thrown out of the loop shows the framework's start-up error box once and
  // posts "NID_APP_EXIT_REQ" to the application center, which the last idle pass delivers.
  void Run() override;
  bool IsExiting() override { return mExiting; }
  // The cursor of a cursor name (CursorNames): a cursor of the display's theme, one of the
  // program's drop cursors, or null for the names without a cursor and without a display. Any
  // other name gives the arrow. Each cursor is made once and lives as long as the application.
  CursorHandle GetCursor(const WString &name) override;
  // The folder of a folder id (PathID): 1 is "::"; 2, 3 and 5 end in the company and then the
  // product folder (names made file-name safe), created when missing. No path ends in "/"; an
  // empty text when the system folder is unknown. Other ids throw "Unknown Path ID." (out of
  // range).
  WString GetFolder(int32_t folderId) override;
  // The first registered root window's renderer; empty without one.
  RCPtr<LMeasurementRenderer> GetMeasurementRenderer() override;
  // "CurrentSkinIndex" of the user settings file; 0 without the file or the key.
  int32_t GetCurrentSkinIndex() override;
  // Makes a loaded skin current: the system's default font with the skin's overrides becomes
  // the application's font, every registered window's root control takes the skin (under the
  // wait cursor) and is repainted, and the index is stored as "CurrentSkinIndex". 0;
  // E_INVALIDARG for an index that names no loaded skin, changing nothing. Throws the failed
  // result when GetDefaultFont fails, before anything changed.
  BVRESULT SetSkin(int32_t skinIndex) override;
  // None: an application that has a status bar gives it.
  RCPtr<LStatusBar> GetStatusBar() override;
  // The platform's monotonic millisecond clock.
  uint32_t GetTickCount() override;
  // Appends a window that is not registered yet; removes a registered one (later ones move
  // down). Nothing else.
  void RegisterRootWindow(const RCPtr<LRootWindow> &rootWindow) override;
  void UnregisterRootWindow(const RCPtr<LRootWindow> &rootWindow) override;
  const RCPtrArray<LRootWindow> &GetRootWindows() override { return mRootWindows; }
  // The settings store's handle of "AppSettings.ini" (0) or "UserSettings.ini" (1), opened on
  // the first call from the folder of the file (2 or 3); 0 for another index, without a store
  // or folder, or when the open failed (the next call tries again).
  uint32_t GetSettingsFileId(int32_t fileIndex) override;
  // The factory's top-level control of that name in the current skin, in no window; empty when
  // the skin has none or there is no factory.
  RCPtr<LControl> CreateControl(const WString &name) override;
  // With an active root window, its pointer converted to the screen; else the system's.
  PointT<int32_t> GetCursorPos() override;
  // With an active root window, its buttons; else from GetKeyState: 1 left, 2 middle, 4 right.
  uint32_t GetMouseButtons() override;
  // Delivers what every notification center had queued (with "NID_IDLE" when first is true),
  // then pumps every registered root window from the last to the first, each held across its
  // call (a window may close itself there). True while work remains.
  bool OnIdle(bool first) override;
  // The framework's start-up: notification pooling on, the framework's control classes
  // (FrameworkControlClasses), the "GHK" shortcuts, the clipboard, then the stored skin (limited
  // to the loaded ones; skipped without skins). 0, or E_FAIL when a step threw a standard
  // exception (the steps after it do not run).
  BVRESULT RunApplicationStartup() override;
  void OnBeforeRun() override {}
  // Drops the control factory, the shortcuts and the clipboard, in this order. 0, also when
  // called again.
  BVRESULT Shutdown() override;
  RCPtr<LControlFactory> GetControlFactory() override { return mFactory; }
  RCPtr<LStringTable> GetFrameworkStringTable() override { return mFrameworkStrings; }
  RCPtr<LStringTable> GetApplicationStringTable() override { return mApplicationStrings; }
  RCPtr<LFont> GetAppDefaultFont() override { return mDefaultFont; }
  RCPtr<LGlobalHotKeyManager> GetGlobalHotKeyManager() override { return mHotKeys; }
  // The application's clipboard object; empty once shut-down has dropped it.
  RCPtr<LClipboard> GetClipboard() override;

  // The last registered root window whose window reports itself active; empty when none does.
  RCPtr<LRootWindow> GetActiveRootWindow();
  RCPtr<IRootWindow> GetLayoutRootWindow() override;
  // Show a text in the application's status bar, or its own text again, at once or at the status
  // bar's next idle delivery: the status bar's result, E_FAIL (nothing shown) without a registered
  // root window or without a status bar.
  BVRESULT SetStatusText(const WString &text, bool immediately);
  BVRESULT RestoreStatusText(bool immediately);

  // The process command line the object was made with.
  const NString &GetCommandLine() const { return mCommandLine; }

protected:
  // Keeps the control factory and the framework's string table (either may be null), takes the
  // application's string table from the factory, becomes the process-wide application, creates
  // the "application" notification center, the shortcut manager that posts to its queue and the
  // clipboard object.
  LFrameworkApp(const RCPtr<LControlFactory> &factory, const RCPtr<LStringTable> &frameworkStrings,
                const NString &commandLine);
  // Leaves every distributor, drops the notification centers, switches notification pooling off
  // and stops being the process-wide application; then releases the clipboard, the shortcuts,
  // the font, the application's texts, the framework's texts, the root windows and the factory.
  ~LFrameworkApp() override;

  // Replaces the application's font: skin selection does, and test applications.
  void SetAppDefaultFont(const RCPtr<LFont> &font) { mDefaultFont = font; }

private:
  // Re-applies the current skin to one registered window's root control and repaints it.
  void ReskinRootWindow(const RCPtr<LRootWindow> &window);
  // Step 5 of the start-up: the stored skin index within the loaded skins.
  void SelectStoredSkin();

  // Members die in reverse order: the clipboard first, the factory last.
  RCPtr<LControlFactory> mFactory;
  const NString mCommandLine;
  RCPtrArray<LRootWindow> mRootWindows;
  RCPtr<LStringTable> mFrameworkStrings;
  RCPtr<LStringTable> mApplicationStrings;
  RCPtr<LFont> mDefaultFont;
  RCPtr<LGlobalHotKeyManager> mHotKeys;
  RCPtr<LClipboard> mClipboard;
  bool mExiting = false;
  // The settings store's handles by settings file index; 0 until opened.
  uint32_t mSettingsFiles[2] = {0, 0};
  // The cursors made so far, by cursor name; a name without a cursor maps to null.
  std::map<WString, std::unique_ptr<Platform::Cursor>> mCursors;
};

}  // namespace BV
