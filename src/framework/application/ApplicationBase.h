#pragma once

#include <cstdint>
#include <string>

#include "framework/application/ApplicationWindows.h"
#include "framework/application/FrameworkApp.h"
#include "framework/application/IniFileManager.h"
#include "framework/application/SystemServices.h"
#include "framework/application/Version.h"
#include "framework/application/WinApp.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/core/Exception.h"
#include "framework/core/TypeName.h"
#include "framework/notification/NotificationCenterManager.h"
#include "platform/system/Registry.h"
#include "framework/window/OSWindow.h"
#include "framework/window/RootWindow.h"
#include "platform/system/LanguageId.h"
#include "platform/thread/Clock.h"
#include "platform/window/Cursor.h"
#include "platform/window/IconSet.h"
#include "platform/window/Keyboard.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/ModalDialogs.h"
#include "platform/window/Pointer.h"
#include "platform/window/Screen.h"

namespace BV {

// The application layer over the framework's application object for the application class T:
// the services that need the operating system (version texts, folders of the settings store,
// fonts, time, cursors, message boxes, windows, the message loop), the start-up and the exit.
// It creates every window of the program but the splash screen: the main window holding the
// skin's main control, with its placement restored, and windows for controls, top-level or modal.
template <class T>
class LApplicationBase : public LFrameworkApp {
public:
  // The exit request ("NID_APP_EXIT_REQ"), when CanExit allows it: the framework's handling
  // (exiting flag, the other windows' modal loops ended), then the main window's close and the
  // quit message, posted in this order so that the window saves its placement before the loop
  // ends. Other notifications go to the framework.
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;

  // The version texts: company, product (also the application's name) and product version.
  WString GetCompanyName() override { return Version().GetCompanyName(); }
  WString GetProductName() override { return Version().GetProductName(); }
  WString GetApplicationName() override { return Version().GetProductName(); }
  WString GetProductVersion() override { return Version().GetProductVersion(); }
  // The language id the process entry was given; the user's without a driver.
  int32_t GetLanguageID() override;
  BVRESULT GetDefaultFont(WString &faceName, float &pointSize, int32_t &styleFlags) override {
    return GetSystemDefaultFont(faceName, pointSize, styleFlags);
  }
  RectT<int32_t> GetWorkArea() override { return GetSystemWorkArea(); }
  // Seconds since the object was made, summed from the differences of the millisecond clock.
  double GetTime() override;
  LocalTime GetLocalTime() override { return GetSystemLocalTime(); }
  int32_t GetKeyState(int32_t virtualKey, bool &down, bool &toggled) override;
  // Owned by the active root window's window, else the first one's, while the main window
  // exists; without an owner otherwise.
  int32_t MessageBox(const WString &text, const WString &caption, uint32_t style) override;
  // Forgets the main window when its root window leaves the registry: the window is going.
  void UnregisterRootWindow(const RCPtr<LRootWindow> &rootWindow) override;
  IIniFileManager *GetSettingsManager() override { return mSettingsManager.Get(); }
  // A dialog window for the control over the active (else the first) root window, never
  // resizable, and its modal loop's result; E_FAIL when no window could be made. Once the dialogs
  // are cancelled because the program ends, none is made: 0 at once, the result with which the
  // exit request ends modal loops.
  int32_t RunModal(const RCPtr<LControl> &control, bool systemMenu) override;
  // A top-level window without owner for the control; its registry index or E_FAIL.
  int32_t OpenWindow(const RCPtr<LControl> &control, bool systemMenu, bool minimizeBox, bool maximizeBox) override {
    return CreateRootWindow(control, true, systemMenu, minimizeBox, maximizeBox);
  }
  int32_t ShowCursor(bool show) override { return Platform::Cursor::Show(show); }
  BVRESULT SetCursorPos(const PointT<int32_t> &screenPoint) override {
    return Platform::WarpPointer({screenPoint.x, screenPoint.y}) ? S_OK : E_FAIL;
  }
  int32_t OnSystemEvent(int32_t, intptr_t) override { return 1; }
  // The main window for the current skin's main control: titled with the company name, placed
  // and sized by the control's layout, resizable as its size limits allow, with the renderer of
  // the kind given and its root window; then its stored placement. E_FAIL when the window cannot
  // be made; a skin without the main control throws "Invalid Control Name".
  BVRESULT CreateMainWindow(int32_t rendererType) override;
  // The framework's start-up, then the exit request's subscription and Alt+F4 bound to it unless
  // the shortcut table binds it already. E_FAIL when the framework's start-up fails.
  BVRESULT RunApplicationStartup() override;
  // The driver's message loop, until the quit message.
  void RunMessageLoop() override;

  // Whether an exit request may proceed.
  virtual bool CanExit() = 0;
  // The program's icon, which every window shows.
  virtual IconHandle GetAppIcon() { return GetProgramIcon(); }

  // A window for the control: top-level (no owner, resizable as the control's size limits
  // allow) or a modal dialog over the active, else the first, root window. Its client area is
  // the control's size, at the control's position seen from the owner's client area, kept in the
  // work area. Its root window shares the owner's renderer and holds the control. The window's
  // index in the registry, or E_FAIL without an owner or when the window cannot be made or
  // registered. A top-level control without descriptor throws "Control descriptor is null".
  int32_t CreateRootWindow(const RCPtr<LControl> &control, bool topLevel, bool systemMenu, bool minimizeBox,
                           bool maximizeBox);
  // The main window's stored placement ("WP"), when it is a whole record; then the window is
  // restored from an icon and brought onto the desktop with the size its control allows.
  void RestoreWindowPlacement();
  // The main window; null before CreateMainWindow and after it has gone.
  OSWindow *GetMainWindow() const { return mMainWindow; }

protected:
  // The framework part gets the command line in UTF-8; the settings store is made and
  // initialised; the clock starts.
  LApplicationBase(const RCPtr<LControlFactory> &factory, const RCPtr<LStringTable> &frameworkStrings,
                   const WString &commandLine);
  // Saves and closes every settings file.
  ~LApplicationBase() override;

private:
  static std::string MethodName(const char *method) {
    return "BV::LApplicationBase<class " + TypeName<T>() + ">::" + method;
  }
  static NString ToUtf8(const WString &text) {
    NString narrow;
    Utf16ToUtf8(narrow, text.GetChars(), int32_t(text.GetLength()));
    return narrow;
  }
  // The active root window, else the first registered one; empty when none is registered.
  RCPtr<LRootWindow> OwnerRootWindow();
  // The platform window of a root window; null when it has no operating-system window.
  static Platform::Window *PlatformWindowOf(const RCPtr<LRootWindow> &root);
  void SetMainWindow(OSWindow *window);
  // The window rectangle the main window's root window allows, its frame kept around it.
  void ConstrainWindowRect(RectT<int32_t> &rect) const;
  // The frame a window of `like`'s frame would have around the client area on the screen.
  static Platform::RectI FrameAround(const Platform::Window &like, const Platform::RectI &client);

  OSWindow *mMainWindow = nullptr;
  RectT<int32_t> mMainWindowRect;  // where CreateMainWindow put the main window
  uint32_t mLastTick;
  double mRunningTime = 0.0;
  RCPtr<LIniFileManager> mSettingsManager;
};

// ---- Construction

template <class T>
LApplicationBase<T>::LApplicationBase(const RCPtr<LControlFactory> &factory,
                                      const RCPtr<LStringTable> &frameworkStrings, const WString &commandLine)
    : LFrameworkApp(factory, frameworkStrings, ToUtf8(commandLine)), mLastTick(Platform::MonotonicMilliseconds()),
      mSettingsManager(LIniFileManager::Create()) {
  mSettingsManager->Initialize(WString());
}

template <class T>
LApplicationBase<T>::~LApplicationBase() {
  mSettingsManager->SaveAndCloseAll();
}

// ---- Services

template <class T>
BVRESULT LApplicationBase<T>::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                             const RCPtr<LNotification> &notification) {
  static const NotificationID exitRequest = NotificationNameToID(u"NID_APP_EXIT_REQ");
  if (!notification || notification->mID != exitRequest) return LFrameworkApp::OnNotification(sender, notification);
  if (!CanExit()) return S_OK;
  LFrameworkApp::OnNotification(sender, notification);
  if (mMainWindow) mMainWindow->GetHWND()->PostClose();
  Platform::MessageLoop::PostQuit();
  return S_OK;
}

template <class T>
int32_t LApplicationBase<T>::GetLanguageID() {
  const LWinApp *driver = LWinApp::GetCurrent();
  return driver ? driver->GetLanguageId() : Platform::UserLanguageId();
}

template <class T>
double LApplicationBase<T>::GetTime() {
  const uint32_t now = Platform::MonotonicMilliseconds();
  mRunningTime += int32_t(now - mLastTick) / 1000.0;
  mLastTick = now;
  return mRunningTime;
}

template <class T>
int32_t LApplicationBase<T>::GetKeyState(int32_t virtualKey, bool &down, bool &toggled) {
  Platform::Keyboard::QueryKeyState(uint32_t(virtualKey), down, toggled);
  return 0;
}

template <class T>
int32_t LApplicationBase<T>::MessageBox(const WString &text, const WString &caption, uint32_t style) {
  Platform::Window *owner = mMainWindow ? PlatformWindowOf(OwnerRootWindow()) : nullptr;
  return Platform::MessageBox::Show(owner, ToUtf8(text).GetChars(), ToUtf8(caption).GetChars(), style);
}

template <class T>
void LApplicationBase<T>::UnregisterRootWindow(const RCPtr<LRootWindow> &rootWindow) {
  if (mMainWindow && mMainWindow->GetRootWindow().Get() == rootWindow.Get()) SetMainWindow(nullptr);
  LFrameworkApp::UnregisterRootWindow(rootWindow);
}

template <class T>
void LApplicationBase<T>::RunMessageLoop() {
  if (LWinApp *driver = LWinApp::GetCurrent()) driver->RunMessagePump();
}

// ---- Start-up

template <class T>
BVRESULT LApplicationBase<T>::RunApplicationStartup() {
  if (LFrameworkApp::RunApplicationStartup() < 0) return E_FAIL;
  Subscribe(LNotificationCenterManager::GetApplicationCenter(), u"NID_APP_EXIT_REQ");
  const KeyCode altF4 = KeyCode::FromString(u"Alt+VKEY_F4");
  LHotKeyMap &hotKeys = GetGlobalHotKeyManager()->GetHotKeyMap();
  if (hotKeys.FindCommand(altF4).IsEmpty()) hotKeys.AddBinding(altF4, u"NID_APP_EXIT_REQ");
  return S_OK;
}

// ---- Windows

template <class T>
RCPtr<LRootWindow> LApplicationBase<T>::OwnerRootWindow() {
  RCPtr<LRootWindow> owner = GetActiveRootWindow();
  const RCPtrArray<LRootWindow> &windows = GetRootWindows();
  if (!owner && windows.GetCount() != 0) owner = windows.ElementAt(0);
  return owner;
}

template <class T>
Platform::Window *LApplicationBase<T>::PlatformWindowOf(const RCPtr<LRootWindow> &root) {
  IWindowOSServices *services = root ? root->GetOSServices() : nullptr;
  return services ? services->GetHWND() : nullptr;
}

template <class T>
void LApplicationBase<T>::SetMainWindow(OSWindow *window) {
  mMainWindow = window;
  if (LWinApp *driver = LWinApp::GetCurrent()) driver->SetMainWindow(window);
}

template <class T>
BVRESULT LApplicationBase<T>::CreateMainWindow(int32_t rendererType) {
  const RCPtr<LControlFactory> factory = GetControlFactory();
  const RCPtr<LControlDescriptor> descriptor =
      factory ? factory->FindSkinControl(GetMainControlName()) : RCPtr<LControlDescriptor>();
  if (!descriptor || !descriptor->GetLayout())
    BV_THROW(std::runtime_error, "Null Pointer : Invalid Control Name", MethodName("CreateMainWindow"));
  const LLayoutDescriptor &layout = *descriptor->GetLayout();
  const RectT<int32_t> client{int32_t(layout.XPositionAbs), int32_t(layout.YPositionAbs), int32_t(layout.XSizeAbs),
                              int32_t(layout.YSizeAbs)};
  // The program's icon is every window's default icon, which a window takes when it is made.
  if (const Platform::IconSet *icon = GetAppIcon()) icon->ApplyToAllWindows();
  OSWindow *window = OSWindow::Create(
      WindowOptionsForStyle(MainWindowStyle(layout), false, GetCompanyName(), client, nullptr), rendererType,
      kMainWindowClassName);
  if (!window) return E_FAIL;
  mMainWindowRect = client;
  SetMainWindow(window);
  const BVRESULT result = window->CreateRenderer(rendererType);
  RestoreWindowPlacement();
  if (LWinApp *driver = LWinApp::GetCurrent()) driver->ListenForHandover();
  return result;
}

template <class T>
void LApplicationBase<T>::ConstrainWindowRect(RectT<int32_t> &rect) const {
  Platform::Window *window = mMainWindow->GetHWND();
  const RCPtr<LRootWindow> &root = mMainWindow->GetRootWindow();
  if (!root) return;
  const Platform::Window::FrameExtents extents = window->GetFrameExtents();
  const int32_t extraWidth = extents.left + extents.right;
  const int32_t extraHeight = extents.top + extents.bottom;
  int32_t width = rect.width - extraWidth;
  int32_t height = rect.height - extraHeight;
  root->ConstrainClientSize(width, height);
  rect.width = width + extraWidth;
  rect.height = height + extraHeight;
}

template <class T>
Platform::RectI LApplicationBase<T>::FrameAround(const Platform::Window &like, const Platform::RectI &client) {
  const Platform::Window::FrameExtents extents = like.GetFrameExtents();
  return {client.x - extents.left, client.y - extents.top, client.width + extents.left + extents.right,
          client.height + extents.top + extents.bottom};
}

template <class T>
void LApplicationBase<T>::RestoreWindowPlacement() {
  if (!mMainWindow) return;
  Platform::Window *window = mMainWindow->GetHWND();
  // Without a record the frame goes where CreateMainWindow put the window, around a client area
  // of the skin's size.
  const Platform::RectI around = FrameAround(*window, {0, 0, mMainWindowRect.width, mMainWindowRect.height});
  Platform::WindowPlacement placement;
  placement.normalFrame = {mMainWindowRect.x, mMainWindowRect.y, around.width, around.height};
  const std::string company = ToUtf8(GetCompanyName()).GetChars();
  const Platform::RegistryStore store(Platform::DefaultRegistryFolders(company));
  const std::string key = WindowProfileKey(GetCompanyName(), GetApplicationName(), kMainWindowClassName);
  // What a save of the placement left when the program was stopped in the middle of it.
  store.RemoveLeftOvers(Platform::RegistryRoot::CurrentUser, key);
  Platform::RegistryValue stored;
  // A damaged record is passed over here and replaced when the window saves its placement.
  if (store.ReadValue(Platform::RegistryRoot::CurrentUser, key, "WP", stored) == Platform::RegistryStatus::Ok) {
    if (const auto record = Platform::WindowPlacement::FromBytes(stored.data)) {
      placement.normalFrame = record->normalFrame;
      // A window closed while minimised opens restored; a maximised one opens maximised.
      if (record->showCommand == Platform::kShowMaximized) placement.showCommand = Platform::kShowMaximized;
    }
  }
  const Platform::RectI &normal = placement.normalFrame;
  const Platform::RectI desktop = Platform::GetDesktopRect();
  const RectT<int32_t> kept = KeepOnDesktop({normal.x, normal.y, normal.width, normal.height},
                                             {desktop.x, desktop.y, desktop.width, desktop.height},
                                             [this](RectT<int32_t> &constrained) { ConstrainWindowRect(constrained); });
  placement.normalFrame = {kept.x, kept.y, kept.width, kept.height};
  window->SetPlacement(placement);
  window->Invalidate();
}

template <class T>
int32_t LApplicationBase<T>::CreateRootWindow(const RCPtr<LControl> &control, bool topLevel, bool systemMenu,
                                              bool minimizeBox, bool maximizeBox) {
  const int32_t index = int32_t(GetRootWindows().GetCount());
  bool resizable = false;
  if (topLevel) {
    if (!control->GetDescriptor() || !control->GetDescriptor()->GetLayout())
      BV_THROW(std::runtime_error, "Null Pointer : Control descriptor is null", MethodName("CreateRootWindow"));
    resizable = IsResizableLayout(*control->GetDescriptor()->GetLayout());
  }
  const RCPtr<LRootWindow> owner = OwnerRootWindow();
  IWindowOSServices *ownerServices = owner ? owner->GetOSServices() : nullptr;
  if (!ownerServices) return E_FAIL;
  const RectT<int32_t> bounds = ToIntRect(control->GetBounds());
  PointT<int32_t> position;
  ownerServices->ClientToScreen(position, {bounds.x, bounds.y});
  // The new window's frame is known only once it is shown: the owner's, made by the same window
  // manager, stands in for it, so that the client area lands on the control's place.
  const Platform::RectI frame =
      FrameAround(*ownerServices->GetHWND(), {position.x, position.y, bounds.width, bounds.height});
  const RectT<int32_t> kept = KeepInWorkArea({frame.x, frame.y, frame.width, frame.height}, GetWorkArea());
  const uint32_t style = SecondaryWindowStyle(resizable, systemMenu, minimizeBox, maximizeBox);
  if (const Platform::IconSet *icon = GetAppIcon()) icon->ApplyToAllWindows();
  OSWindow *window = OSWindow::Create(
      WindowOptionsForStyle(style, !topLevel, control->GetText(),
                            {kept.x + position.x - frame.x, kept.y + position.y - frame.y, bounds.width, bounds.height},
                            topLevel ? nullptr : ownerServices->GetHWND()),
      GetRendererType(), WString());
  if (!window) return E_FAIL;
  Platform::Window *platformWindow = window->GetHWND();
  platformWindow->MoveFrame({kept.x, kept.y});
  platformWindow->Invalidate();
  const RCPtr<LRootWindow> keepOwner = owner;
  if (window->CreateRootWindow(keepOwner->GetRenderer()) < 0 || int32_t(GetRootWindows().GetCount()) != index + 1) {
    window->EndModal(0);
    return E_FAIL;
  }
  window->GetRootWindow()->SetRootControl(control);
  return index;
}

template <class T>
int32_t LApplicationBase<T>::RunModal(const RCPtr<LControl> &control, bool systemMenu) {
  if (Platform::ModalDialogs::AreAllCancelled()) return 0;
  const int32_t index = CreateRootWindow(control, false, systemMenu, false, false);
  if (index < 0) return E_FAIL;
  IWindowOSServices *services = GetRootWindows().ElementAt(uint32_t(index))->GetOSServices();
  return services ? services->RunModalLoop() : E_FAIL;
}

}  // namespace BV
