/*
 * Carries the application from construction to teardown: start-up registers the control classes,
 * binds shortcuts and selects the stored skin, and Run then wraps the message loop in two idle
 * passes. Much of the code shares the root window registry, where index 0 is the main window and
 * higher indexes are walked downwards because windows may leave during a call. Skin selection ties
 * the factory, the font, the registered windows and the user settings file together. Start-up
 * needs the control factory, so it has to come before Shutdown.
 */
#include "framework/application/FrameworkApp.h"

#include <exception>
#include <stdexcept>

#include "framework/application/CursorNames.h"
#include "framework/application/FrameworkControlClasses.h"
#include "framework/application/IniFileManager.h"
#include "framework/application/WaitCursorScope.h"
#include "framework/application/WinApp.h"
#include "framework/controlbase/Control.h"
#include "framework/core/Exception.h"
#include "framework/core/File.h"
#include "framework/notification/NotificationCenterManager.h"
#include "framework/renderer/Bitmap.h"
#include "platform/resources/EmbeddedResources.h"
#include "platform/system/SpecialFolders.h"
#include "platform/thread/Clock.h"
#include "platform/window/Cursor.h"
#include "platform/window/Pointer.h"

namespace BV {

namespace {

constexpr const char16_t *kExitRequest = u"NID_APP_EXIT_REQ";
constexpr const char16_t *kSkinIndexKey = u"CurrentSkinIndex";
// The message box style of the start-up error: error icon, OK button.
constexpr uint32_t kErrorBoxStyle = 0x10;
// Virtual keys of the mouse buttons.
constexpr int32_t kVirtualKeyLeftButton = 1;
constexpr int32_t kVirtualKeyRightButton = 2;
constexpr int32_t kVirtualKeyMiddleButton = 4;

WString FrameworkText(const RCPtr<LStringTable> &table, const char16_t *id) {
  WString text;
  // Without a table the text stays empty, so Run can still raise its error box when the
  // application was made with no framework strings.
  if (table)
    table->GetString(id, text);
  return text;
}

// "<folder>/<company>/<product>" with both names made file-name safe, the two folders created
// when missing; empty when the folder is unknown.
WString ProductFolder(const std::string &folder, const WString &company, const WString &product) {
  // With an empty base the path would begin with "/" and the two folders would be made at the file
  // system's root.
  if (folder.empty())
    return WString();
  const WString companyFolder = WString(NString(folder.c_str())) + u"/" + File::MakeValidName(company);
  File::EnsureDirectory(companyFolder);
  const WString productFolder = companyFolder + u"/" + File::MakeValidName(product);
  File::EnsureDirectory(productFolder);
  return productFolder;
}

WString PlatformFolder(const std::string &folder) { return WString(NString(folder.c_str())); }

}  // namespace

LFrameworkApp::LFrameworkApp(const RCPtr<LControlFactory> &factory, const RCPtr<LStringTable> &frameworkStrings,
                             const NString &commandLine)
    : mFactory(factory), mCommandLine(commandLine), mFrameworkStrings(frameworkStrings),
      mApplicationStrings(factory ? factory->GetApplicationStringTable() : RCPtr<LStringTable>()) {
  // Comes first so that code reached from the calls below can already find the application through
  // GetApplication.
  SetApplication(this);
  // Made here, on the UI thread before any worker thread exists: workers only look it up.
  const RCPtr<LNotificationCenter> center = LNotificationCenterManager::GetApplicationCenter();
  // Shortcut commands are posted, so they reach their handlers on idle, never inside key routing.
  mHotKeys = LGlobalHotKeyManager::Create(center->GetPostingReceiver());
  mClipboard = LClipboard::Create();
}

LFrameworkApp::~LFrameworkApp() {
  // Subscriptions end while the notification centers still exist. The process-wide pointer is
  // cleared last, and the members die after this body, so their destructors no longer find an
  // application.
  UnsubscribeAll();
  LNotificationCenterManager::ReleaseInstance();
  LNotification::SetPoolingEnabled(false);
  SetApplication(nullptr);
}

// ---- Exit, idle and the run sequence

BVRESULT LFrameworkApp::OnNotification(const RCPtr<LNotificationDistributor> &,
                                       const RCPtr<LNotification> &notification) {
  static const NotificationID exitRequest = NotificationNameToID(kExitRequest);
  if (!notification || notification->mID != exitRequest)
    return S_OK;
  // Set before the calls below, so whatever they run already sees IsExiting() return true.
  mExiting = true;
  // The program ends from here on, whatever else comes: a termination signal changes nothing.
  if (LWinApp *driver = LWinApp::GetCurrent())
    driver->OnEndBegun();
  // The main window (the first) is closed by the application; the others leave their modal
  // loops at their next idle pump.
  for (uint32_t i = mRootWindows.GetCount(); i-- > 1;) {
    // With three windows the loop visits index 2, then 1. With one window or none it does not run
    // at all, since neither 1 nor 0 is greater than 1.
    const RCPtr<LRootWindow> window = mRootWindows.ElementAt(i);
    window->RequestEndModal(0);
  }
  return S_OK;
}

bool LFrameworkApp::OnIdle(bool first) {
  // Queued notifications go before the windows, and the window count is read only afterwards, so
  // the walk starts from the registry as their handlers left it.
  bool remaining = LNotificationCenterManager::GetInstance()->DispatchAll(first);
  for (uint32_t i = mRootWindows.GetCount(); i-- > 0;) {
    // A window pumped before may have closed others.
    if (i >= mRootWindows.GetCount())
      continue;
    const RCPtr<LRootWindow> window = mRootWindows.ElementAt(i);
    // The window's call stands to the left of "||" on purpose: the other way round, the first
    // window with work left would short-circuit the calls for those after it.
    remaining = window->OnIdle(first) || remaining;
  }
  return remaining;
}

void LFrameworkApp::Run() {
  if (mRootWindows.GetCount() != 0) {
    const RCPtr<LRootWindow> mainWindow = mRootWindows.ElementAt(0);
    mainWindow->RedrawAll();
  }
  OnBeforeRun();
  OnIdle(true);
  try {
    // An exception ends the loop for good. It is not entered again, and Run goes on to its last
    // idle pass and returns normally.
    RunMessageLoop();
  } catch (...) {
    MessageBox(FrameworkText(mFrameworkStrings, u"STARTUP_ERROR"),
               FrameworkText(mFrameworkStrings, u"STARTUP_ERROR_CAPTION"), kErrorBoxStyle);
    LNotificationCenterManager::GetApplicationCenter()->Post(LNotification::Create(kExitRequest));
  }
  // Also runs after a normal end of the loop, so notifications queued by the last messages are
  // still delivered.
  OnIdle(true);
}

BVRESULT LFrameworkApp::Shutdown() {
  // Only these three references go; string tables, font, root windows and cursors stay until
  // destruction. From here on SetSkin answers E_INVALIDARG and CreateControl an empty pointer, as
  // both test mFactory.
  mFactory.Reset();
  mHotKeys.Reset();
  mClipboard.Reset();
  return S_OK;
}

// ---- Root windows, pointer and status texts

void LFrameworkApp::RegisterRootWindow(const RCPtr<LRootWindow> &rootWindow) {
  // A window entered twice would be pumped twice in each idle pass, and one removal would leave it
  // registered.
  if (mRootWindows.Find(rootWindow.Get()) < 0)
    mRootWindows.AddItem(rootWindow);
}

void LFrameworkApp::UnregisterRootWindow(const RCPtr<LRootWindow> &rootWindow) {
  // Removing index 0 promotes the next window: the lookups that take ElementAt(0) as the main
  // window then mean that one.
  const int32_t index = mRootWindows.Find(rootWindow.Get());
  if (index >= 0)
    mRootWindows.RemoveItems(static_cast<uint32_t>(index), 1);
}

RCPtr<LRootWindow> LFrameworkApp::GetActiveRootWindow() {
  for (uint32_t i = mRootWindows.GetCount(); i-- > 0;) {
    IWindowOSServices *services = mRootWindows.ElementAt(i)->GetOSServices();
    if (services && services->IsActive())
      return mRootWindows.ElementAt(i);
  }
  return RCPtr<LRootWindow>();
}

// Falls back to the main window when none is active, so the result is empty only while no window
// is registered.
RCPtr<IRootWindow> LFrameworkApp::GetLayoutRootWindow() {
  if (const RCPtr<LRootWindow> active = GetActiveRootWindow())
    return active;
  return mRootWindows.GetCount() ? mRootWindows.ElementAt(0) : RCPtr<LRootWindow>();
}

RCPtr<LMeasurementRenderer> LFrameworkApp::GetMeasurementRenderer() {
  if (mRootWindows.GetCount() == 0)
    return RCPtr<LMeasurementRenderer>();
  return mRootWindows.ElementAt(0)->GetRenderer();
}

PointT<int32_t> LFrameworkApp::GetCursorPos() {
  if (const RCPtr<LRootWindow> active = GetActiveRootWindow()) {
    PointT<int32_t> screenPoint;
    // The services pointer needs no test here: GetActiveRootWindow returns only a window whose
    // services it has just found non-null.
    active->GetOSServices()->ClientToScreen(screenPoint, active->GetCursorPos());
    return screenPoint;
  }
  const Platform::WindowPoint pointer = Platform::GetPointerPosition();
  return {pointer.x, pointer.y};
}

uint32_t LFrameworkApp::GetMouseButtons() {
  if (const RCPtr<LRootWindow> active = GetActiveRootWindow())
    return active->GetMouseButtons();
  // The result bits differ from the virtual key codes: middle is key 4 but bit 2, right is key 2
  // but bit 4. Left and right held together give 1 | 4 = 5.
  uint32_t buttons = 0;
  bool down = false;
  bool toggled = false;
  GetKeyState(kVirtualKeyLeftButton, down, toggled);
  buttons |= down ? 1u : 0u;
  GetKeyState(kVirtualKeyMiddleButton, down, toggled);
  buttons |= down ? 2u : 0u;
  GetKeyState(kVirtualKeyRightButton, down, toggled);
  buttons |= down ? 4u : 0u;
  return buttons;
}

// While a derived class does not override this, SetStatusText and RestoreStatusText both end in
// E_FAIL.
RCPtr<LStatusBar> LFrameworkApp::GetStatusBar() { return RCPtr<LStatusBar>(); }

BVRESULT LFrameworkApp::SetStatusText(const WString &text, bool immediately) {
  const RCPtr<LStatusBar> statusBar = mRootWindows.GetCount() != 0 ? GetStatusBar() : RCPtr<LStatusBar>();
  if (!statusBar)
    return E_FAIL;
  return immediately ? statusBar->SetTextNow(text) : statusBar->PostText(text);
}

BVRESULT LFrameworkApp::RestoreStatusText(bool immediately) {
  const RCPtr<LStatusBar> statusBar = mRootWindows.GetCount() != 0 ? GetStatusBar() : RCPtr<LStatusBar>();
  if (!statusBar)
    return E_FAIL;
  return SetStatusText(statusBar->GetText(), immediately);
}

CursorHandle LFrameworkApp::GetCursor(const WString &name) {
  // A hit may hold null: that is the remembered answer for a name without a cursor, so it is
  // returned without another attempt.
  const auto known = mCursors.find(name);
  if (known != mCursors.end())
    return known->second.get();
  const CursorSource source = FindCursorSource(name);
  std::unique_ptr<Platform::Cursor> cursor;
  if (source.themeName)
    cursor = Platform::Cursor::FromName(source.themeName);
  else if (source.imageName)
    cursor = Platform::Cursor::FromImage(Platform::FindEmbeddedResource("CURSOR", source.imageName), source.hotX,
                                         source.hotY);
  // The map owns the cursor and the caller gets a plain handle. Entries are not erased or replaced
  // here, which keeps handles given out earlier valid.
  return mCursors.emplace(name, std::move(cursor)).first->second.get();
}

// ---- Folders and settings files

WString LFrameworkApp::GetFolder(int32_t folderId) {
  switch (folderId) {
  case kPathProgram: return PlatformFolder(Platform::GetExecutableFolder());
  case kPathResources: return u"::";
  // Asking for a product folder has a side effect: ProductFolder ensures both directories on each
  // call, not just the first.
  case kPathSharedData: return ProductFolder(Platform::GetCommonConfigFolder(), GetCompanyName(), GetProductName());
  case kPathUserData: return ProductFolder(Platform::GetUserConfigFolder(), GetCompanyName(), GetProductName());
  case kPathDocuments: return PlatformFolder(Platform::GetDocumentsFolder());
  case kPathEditorDocuments: return ProductFolder(Platform::GetDocumentsFolder(), GetCompanyName(), GetProductName());
  default: BV_THROW(std::out_of_range, "Unknown Path ID.", "BV::MFCFrameworkApp<class LApplication>::GetFolder");
  }
}

uint32_t LFrameworkApp::GetSettingsFileId(int32_t fileIndex) {
  // Indexed directly by SettingsFileIndex, so the rows must keep the enum's order, and
  // mSettingsFiles needs one slot for each row.
  static constexpr struct {
    const char16_t *fileName;
    int32_t folderId;
  } kFiles[] = {{u"AppSettings.ini", kPathSharedData}, {u"UserSettings.ini", kPathUserData}};
  if (fileIndex != kAppSettingsFile && fileIndex != kUserSettingsFile)
    return 0;
  uint32_t &handle = mSettingsFiles[fileIndex];
  IIniFileManager *settings = GetSettingsManager();
  if (handle != 0 || !settings)
    return handle;
  // Without its folder the file would be looked for at the file system's root.
  const WString folder = GetFolder(kFiles[fileIndex].folderId);
  if (folder.IsEmpty())
    return 0;
  // Opened into a local, so that whatever a failed Open leaves there does not reach the cached
  // handle.
  IniFileHandle opened = 0;
  if (settings->Open(folder + u"/" + kFiles[fileIndex].fileName, GetSettingsVersion(), GetProductName(), opened) >= 0)
    handle = opened;
  return handle;
}

// ---- Skins

int32_t LFrameworkApp::GetCurrentSkinIndex() {
  const uint32_t handle = GetSettingsFileId(kUserSettingsFile);
  int32_t index = 0;
  if (handle != 0)
    GetSettingsManager()->GetInt(handle, kSkinIndexKey, 0, index);
  // Returned as stored, even when no loaded skin has that index; SelectStoredSkin does the
  // limiting.
  return index;
}

BVRESULT LFrameworkApp::SetSkin(int32_t skinIndex) {
  if (!mFactory || skinIndex < 0 || static_cast<uint32_t>(skinIndex) >= mFactory->GetSkinCount())
    return E_INVALIDARG;
  WString faceName;
  float size = 0.0f;
  int32_t style = 0;
  BV_THROW_IF_FAILED(GetDefaultFont(faceName, size, style), "BV::LFrameworkApp::SetSkin");
  // Has to precede the image and font queries below: they take no index and so depend on which
  // skin the factory holds as current.
  mFactory->SetCurrentSkinIndex(skinIndex);
  // The skin's controls are made or reskinned next: their images are decoded meanwhile.
  LBitmap::Prefetch(mFactory->GetSkinImageNames());
  mFactory->GetSkinFontInfo(faceName, size, style);
  mDefaultFont = LFont::Get(faceName, size, style);

  // An idle pass inside the loop may close windows; those after it in the registry move down.
  const uint32_t count = mRootWindows.GetCount();
  // The first bound caps the passes at the number of windows present at the start; the second
  // reads the live count, so ElementAt is not given an index past the end once windows have
  // closed.
  for (uint32_t i = 0; i < count && i < mRootWindows.GetCount(); ++i)
    ReskinRootWindow(mRootWindows.ElementAt(i));

  // Stored last, so an exception while reskinning leaves the earlier setting in place. Start-up
  // comes through here too, which writes a limited index back to the file.
  const uint32_t handle = GetSettingsFileId(kUserSettingsFile);
  if (handle != 0)
    GetSettingsManager()->SetInt(handle, kSkinIndexKey, skinIndex);
  return S_OK;
}

void LFrameworkApp::ReskinRootWindow(const RCPtr<LRootWindow> &window) {
  LWaitCursorScope waitCursor(*this, u"Loading Skin...");
  IWindowOSServices *services = window->GetOSServices();
  // Read once and kept, so that saving and restoring the focus stay paired even if the window's
  // activation changes while the skin is applied.
  const bool active = services && services->IsActive();
  if (active)
    window->SaveAndClearFocus();
  if (mFactory)
    mFactory->ApplySkinToRootControl(window->GetRootControl());
  window->UpdateSizeLimits();
  const RectT<int32_t> rect = window->GetWindowRect();
  // Only the size is taken from the window's rectangle, as the area starts at the window's own
  // origin: a window at 100, 50 sized 800 by 600 invalidates 0, 0, 800, 600.
  window->InvalidateRect({0, 0, rect.width, rect.height});
  if (active)
    window->RestoreFocus();
}

// ---- Start-up

BVRESULT LFrameworkApp::RunApplicationStartup() {
  try {
    LNotification::SetPoolingEnabled(true);
    if (!mFactory)
      throw std::logic_error("the application has no control factory");
    // The classes must be known to the factory before SelectStoredSkin, because applying a skin
    // may create controls.
    RegisterFrameworkControlClasses([this](const WString &className, ControlCreateFunction function) {
      return mFactory->RegisterControlCreateFunction(className, function);
    });
    // Missing or malformed bindings leave those keys unbound; start-up goes on.
    mHotKeys->GetHotKeyMap().LoadFromStringTable(mApplicationStrings, u"GHK");
    // A failure it reports leaves the edit requests unhandled; one it throws fails the start-up.
    mClipboard->Initialize();
    SelectStoredSkin();
  } catch (const std::exception &) {
    // Covers only exceptions derived from std::exception; others pass to the caller. Steps already
    // completed are not undone.
    return E_FAIL;
  }
  return S_OK;
}

void LFrameworkApp::SelectStoredSkin() {
  const int32_t count = static_cast<int32_t>(mFactory->GetSkinCount());
  if (count == 0)
    return;
  const int32_t stored = GetCurrentSkinIndex();
  // With three skins a stored -1 selects 0, 1 stays 1, and 7 selects 2. The signed count makes
  // these comparisons work for negative values, and the early return above keeps count - 1 from
  // being -1.
  SetSkin(stored < 0 ? 0 : (stored > count - 1 ? count - 1 : stored));
}

RCPtr<LClipboard> LFrameworkApp::GetClipboard() { return mClipboard; }

RCPtr<LControl> LFrameworkApp::CreateControl(const WString &name) {
  return mFactory ? mFactory->CreateRootControl(name, RCPtr<IRootWindow>()) : RCPtr<LControl>();
}

int32_t LFrameworkApp::OnCommandLine(const WString &) { return 0; }

int32_t LFrameworkApp::OnCommandLineAfterInit(const WString &) { return 0; }

int32_t LFrameworkApp::OnRemoteCommandLine(const WString &) { return 0; }

// The 32-bit value wraps after 2^32 milliseconds, about 49.7 days, so measure spans by unsigned
// subtraction: from 4294967290 to 4 is 10.
uint32_t LFrameworkApp::GetTickCount() { return Platform::MonotonicMilliseconds(); }

}  // namespace BV
