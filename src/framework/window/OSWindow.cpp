/*
 * Joins one platform window to one root window, translating the platform's events into root window
 * calls and the root window's requests into platform operations. Create settles the pixel format
 * before the platform window exists; CreateRenderer or CreateRootWindow must then attach a root
 * window, and until that succeeds there is nobody to hand input or paints to. The input handlers
 * take their own reference to the root window first, because a control's reaction may close the
 * window and delete this object during the call. Pointer position, pressed buttons and the capture
 * flag are shared between the mouse handlers and the two pointer queries. Closing ends in Destroy,
 * which deletes the object.
 */
#include "framework/window/OSWindow.h"

#include <string>
#include <vector>

#include "framework/controlbase/IDialog.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/KeyParam.h"
#include "framework/core/ApplicationServices.h"
#include "framework/core/DebugLog.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationCenter.h"
#include "framework/notification/NotificationCenterManager.h"
#include "framework/renderer/gdi/GDIRenderContextInfo.h"
#include "framework/renderer/gdi/GDIRenderer.h"
#include "framework/renderer/opengl/GLRenderer.h"
#include "platform/system/Registry.h"
#include "platform/window/Cursor.h"
#include "platform/window/Pointer.h"
#include "platform/window/WindowSystem.h"

namespace BV {
namespace {

// The pointer events' modifier word carries only Ctrl, Shift and Alt.
constexpr uint32_t kPointerModifiers = Platform::kModCtrl | Platform::kModShift | Platform::kModAlt;

// The renderers' back-ends, registered once before the first window is made.
void RegisterBackEnds() {
  // A static local is initialised once, so later windows pass through here without registering the
  // back-ends again.
  static const bool registered = [] {
    RegisterGdiRenderer();
    RegisterGLRenderer();
    return true;
  }();
  (void)registered;
}

NString ToUtf8(const WString &text) {
  NString narrow;
  Utf16ToUtf8(narrow, text.GetChars(), int32_t(text.GetLength()));
  return narrow;
}

PointT<int32_t> ToPoint(Platform::WindowPoint point) { return {point.x, point.y}; }

}  // namespace

// ---- Creation

OSWindow *OSWindow::Create(const Platform::WindowOptions &options, int32_t rendererType, const WString &className) {
  RegisterBackEnds();
  Platform::WindowOptions chosen = options;
  // A format set by the caller is dropped. The field stays 0 for other renderer kinds, when there
  // is no OpenGL display and when the choice fails; the window is created all the same.
  chosen.glPixelFormat = 0;
  if (rendererType == LRenderer::kTypeOpenGL) {
    if (const Platform::GlDisplay *display = Platform::WindowSystem::GetGlDisplay()) {
      const Platform::GlResult<int> format = LGLRenderer::ChooseWindowFormat(*display);
      if (format.Ok())
        chosen.glPixelFormat = format.value;
    }
  }
  // The pointer is not the caller's to delete: the destructor is private, and the object goes
  // through Destroy.
  return new OSWindow(chosen, className);
}

OSWindow::OSWindow(const Platform::WindowOptions &options, const WString &className)
    : mClassName(className) {
  // WindowEvents is a private base, so the conversion has to happen here inside the class;
  // make_unique could not do it from outside.
  Platform::WindowEvents &events = *this;
  mWindow = std::make_unique<Platform::Window>(options, events);
}

// The order matters. The root window leaves the application's list while it is still whole, then
// loses its raw pointer to this object. The render context and the renderer were made with a
// pointer to the platform window, so they are released before it. A shared renderer lives on
// through the other windows' references.
OSWindow::~OSWindow() {
  if (mRootWindow) {
    if (IApplicationServices *application = GetApplication())
      application->UnregisterRootWindow(mRootWindow);
    // Whoever still holds the root window (its own idle pump, for one) finds it without a window.
    mRootWindow->ReleaseInternalReferences();
  }
  mRenderContext.Reset();
  mRenderer.Reset();
  mRootWindow.Reset();
  mWindow.reset();
}

BVRESULT OSWindow::CreateRenderer(int32_t rendererType) {
  int32_t x = 0, y = 0, width = 0, height = 0;
  GetClientRect(x, y, width, height);
  // The renderer may be null here; CreateRootWindow tests it and turns that into E_FAIL.
  const RCPtr<LRenderer> renderer = LRenderer::Create(rendererType, {x, y, width, height}, mWindow.get());
  mWindow->StartTimer(kTimerPeriodMs);
  return CreateRootWindow(renderer);
}

BVRESULT OSWindow::CreateRootWindow(const RCPtr<LRenderer> &renderer) {
  mRenderer = renderer;
  int32_t x = 0, y = 0, width = 0, height = 0;
  GetClientRect(x, y, width, height);
  // The null test comes first, so a missing renderer is never called. On failure no root window is
  // made or registered, and the platform window stays as it is.
  if (!renderer || renderer->InitRenderContextInfo({x, y, width, height}, mWindow.get(), 0, mRenderContext) != S_OK ||
      !mRenderContext)
    return E_FAIL;
  // The root window keeps a plain pointer to this object as its services, which is why the
  // destructor has to cut that link.
  mRootWindow = LRootWindow::Create(renderer, this);
  if (IApplicationServices *application = GetApplication())
    application->RegisterRootWindow(mRootWindow);
  return S_OK;
}

int32_t OSWindow::Show(bool show) { return mWindow->Show(show ? Platform::kShowShow : Platform::kShowHide) ? 1 : 0; }

// The answer is worked out afresh from the application's list at each call. It is false before the
// root window is registered and after it is unregistered, so a closing window must ask before its
// destructor runs.
bool OSWindow::IsMainWindow() const {
  IApplicationServices *application = GetApplication();
  if (!application || !mRootWindow)
    return false;
  const RCPtrArray<LRootWindow> &windows = application->GetRootWindows();
  return windows.GetCount() != 0 && windows.ElementAt(0).Get() == mRootWindow.Get();
}

// ---- Services

BVRESULT OSWindow::SetTitle(const WString &title) {
  const NString narrow = ToUtf8(title);
  mWindow->SetTitle(narrow.GetChars());
  return S_OK;
}

BVRESULT OSWindow::Invalidate() {
  mWindow->Invalidate();
  return S_OK;
}

BVRESULT OSWindow::InvalidateRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  mWindow->InvalidateRect({x, y, width, height});
  return S_OK;
}

BVRESULT OSWindow::GetClientRect(int32_t &x, int32_t &y, int32_t &width, int32_t &height) {
  const Platform::RectI client = mWindow->GetClientRect();
  // A negative size leaves the four values as the caller set them and still returns S_OK. Callers
  // therefore fill them in first, with zeros or with the last known rectangle.
  if (client.width < 0 || client.height < 0)
    return S_OK;
  x = client.x;
  y = client.y;
  width = client.width;
  height = client.height;
  return S_OK;
}

BVRESULT OSWindow::ScreenToClient(PointT<int32_t> &clientPoint, const PointT<int32_t> &screenPoint) {
  clientPoint = ToPoint(mWindow->ScreenToClient({screenPoint.x, screenPoint.y}));
  return S_OK;
}

BVRESULT OSWindow::ClientToScreen(PointT<int32_t> &screenPoint, const PointT<int32_t> &clientPoint) {
  screenPoint = ToPoint(mWindow->ClientToScreen({clientPoint.x, clientPoint.y}));
  return S_OK;
}

BVRESULT OSWindow::SetWindowRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  mWindow->SetClientRectOnScreen({x, y, width, height});
  return S_OK;
}

BVRESULT OSWindow::SetSizeLimits(const PointT<int32_t> &minimum, const PointT<int32_t> &maximum) {
  mWindow->SetSizeLimits(minimum.x, minimum.y, maximum.x, maximum.y);
  return S_OK;
}

bool OSWindow::ShowWindow(int32_t showCommand) { return mWindow->Show(showCommand); }

BVRESULT OSWindow::RedrawNow() {
  mWindow->RedrawNow();
  return S_OK;
}

BVRESULT OSWindow::BringToTop() {
  mWindow->BringToTop();
  return S_OK;
}

BVRESULT OSWindow::SetTopMost(bool topMost) {
  mWindow->SetKeepAbove(topMost);
  return S_OK;
}

BVRESULT OSWindow::EndModal(int32_t result) {
  // Inside the loop this only tells the loop to stop; RunModalLoop deletes the object once the
  // loop has returned. Outside it, Destroy deletes the object at once, so no member may be used
  // after that call.
  if (mInModalLoop && mModalLoop) {
    mInModalLoop = false;
    mModalLoop->End(result);
  } else {
    Destroy();
  }
  return S_OK;
}

// The object is deleted before this returns or throws, so the result is kept in a local and the
// caller must not use the window afterwards.
int32_t OSWindow::RunModalLoop() {
  mInModalLoop = true;
  Platform::Window *owner = mWindow->GetOwner();
  // Only an owner that was enabled is disabled, and only that one is enabled again later. An owner
  // already disabled, for example by an outer modal loop, stays so when this loop ends.
  const bool disabledOwner = owner && owner->IsEnabled();
  if (disabledOwner)
    owner->SetEnabled(false);
  mWindow->SetEnabled(true);
  Platform::MessageLoop loop([this](int count) {
    // The window appears at the first idle moment, with its first frame drawn.
    if (!mWindow->IsVisible()) {
      mWindow->Show(Platform::kShowNormal);
      mWindow->RedrawNow();
    }
    // OnIdle is told of the first pass when count is 0. The callback returns false when the
    // application has no more idle work or count has reached kLastIdleCount.
    IApplicationServices *application = GetApplication();
    return application && application->OnIdle(count == 0) && count < Platform::MessageLoop::kLastIdleCount;
  });
  // This points at a local, so LeaveModalLoop clears it on both ways out.
  mModalLoop = &loop;
  int32_t result = 0;
  try {
    result = loop.Run();
  } catch (...) {
    // The exception goes on to the loop around this one; the window goes as at a normal end.
    LeaveModalLoop(disabledOwner ? owner : nullptr);
    throw;
  }
  LeaveModalLoop(disabledOwner ? owner : nullptr);
  return result;
}

void OSWindow::LeaveModalLoop(Platform::Window *disabledOwner) {
  mModalLoop = nullptr;
  mInModalLoop = false;
  // Read before the owner is enabled and raised, since raising it can take the activation away
  // from this window.
  const bool wasActive = mWindow->IsActive();
  if (disabledOwner) {
    disabledOwner->SetEnabled(true);
    if (wasActive)
      disabledOwner->BringToTop();
  }
  Destroy();
}

bool OSWindow::IsActive() { return mWindow->IsActive(); }

bool OSWindow::HasFocus() { return mWindow->HasFocus(); }

BVRESULT OSWindow::SetFocus() {
  mWindow->SetFocus();
  return S_OK;
}

CursorHandle OSWindow::SetCursor(CursorHandle cursor) { return Platform::Cursor::SetCurrent(cursor); }

PointT<int32_t> OSWindow::GetCursorPos() {
  // While the window holds the pointer, the position of the last mouse event stands. Otherwise the
  // system is asked, and its answer replaces the stored one.
  if (!mHoldsCapture)
    mLastPointer = ToPoint(mWindow->ScreenToClient(Platform::GetPointerPosition()));
  return mLastPointer;
}

uint32_t OSWindow::GetMouseButtons() {
  // The same rule as for the position: the stored buttons follow the events during capture and are
  // overwritten by the system's state outside it.
  if (!mHoldsCapture)
    mPressedButtons = Platform::GetPointerButtons();
  return mPressedButtons;
}

// ---- Closing

void OSWindow::SavePlacement() const {
  IApplicationServices *application = GetApplication();
  if (!application || mClassName.IsEmpty())
    return;
  const std::string company = ToUtf8(application->GetCompanyName()).GetChars();
  // An application "App" of company "Co" with window class "Main" gives the key
  // "Software/Co/App/Main". The company name also selects the registry folders below.
  const std::string key = "Software/" + company + "/" + ToUtf8(application->GetApplicationName()).GetChars() + "/" +
                          ToUtf8(mClassName).GetChars();
  const auto bytes = mWindow->GetPlacement().ToBytes();
  const Platform::RegistryStore store(Platform::DefaultRegistryFolders(company));
  const auto write = [&] {
    return store.WriteValue(Platform::RegistryRoot::CurrentUser, key, "WP",
                            Platform::RegistryValue::FromBinary(std::vector<uint8_t>(bytes.begin(), bytes.end())));
  };
  // Written at most twice: the second attempt is made only for a damaged store that could be set
  // aside. Any failure left is just logged, so it cannot keep the window from closing.
  Platform::RegistryStatus status = write();
  // A damaged store is set aside, as a damaged settings file is, and a good one written.
  if (status == Platform::RegistryStatus::Damaged &&
      store.SetAsideDamagedValues(Platform::RegistryRoot::CurrentUser, key) == Platform::RegistryStatus::Ok)
    status = write();
  if (status != Platform::RegistryStatus::Ok)
    DebugLog::Write("The main window's placement could not be saved\n");
}

void OSWindow::Destroy() {
  // Asked before the delete, because the destructor takes the root window off the list that
  // IsMainWindow reads. A window with an owner saves nothing.
  if (IsMainWindow() && mWindow->GetOwner() == nullptr)
    SavePlacement();
  delete this;
}

void OSWindow::OnClose() { Destroy(); }

namespace {

// The result a dialog's close box gives, as its Cancel button does.
constexpr int32_t kDialogCancel = 2;

}  // namespace

void OSWindow::OnCloseBox() {
  if (IsMainWindow()) {
    // The application closes the window when it handles its exit request.
    LNotificationCenterManager::GetApplicationCenter()->Post(LNotification::Create(u"NID_APP_EXIT_REQ"));
    return;
  }
  CloseSecondaryWindow();
}

void OSWindow::CloseSecondaryWindow() {
  if (!mRootWindow)
    return;
  const RCPtr<LControl> root = mRootWindow->GetRootControl();
  // A missing root control also lands in the else branch, as the cast of null gives null.
  // RequestEndModal only notes the request; the window goes at a later idle pass, not inside this
  // event.
  if (auto *dialog = dynamic_cast<IDialog *>(root.Get()))
    dialog->Close(kDialogCancel);
  else
    mRootWindow->RequestEndModal(0);
}

// ---- Painting

void OSWindow::OnPaint(const Platform::PaintRequest &request) {
  if (!mRootWindow || !mRenderer || !mRenderContext)
    return;
  // Keeps the root window alive until the frame is finished, even if painting runs code that lets
  // go of it.
  const RCPtr<LRootWindow> root = mRootWindow;
  LRegion local;
  root->TakeUpdateRegion(local);
  LRegion &region = mRenderContext->GetRegion();
  region.Clear();
  region.AddRegion(local);
  const Platform::RectI &update = request.updateRect;
  // Regions use edges, not sizes: an update at 10,20 of 30 by 40 becomes the edges 10, 20, 40, 60.
  region.AddRect({update.x, update.y, update.x + update.width, update.y + update.height});
  region.Normalize();
  // Null for a context of another kind, which then gets no paint surface set or cleared.
  auto *gdiContext = dynamic_cast<LGDIRenderContextInfo *>(mRenderContext.Get());
  if (gdiContext)
    gdiContext->SetWindowTarget(request.graphics);
  mRenderer->RenderStart(mRenderContext);
  const RectT<int32_t> &viewport = mRenderContext->GetViewport();
  EdgeRect bounds;
  // With a viewport of 800 by 600 at 0,0, a region that normalises to the single rectangle 0, 0,
  // 800, 600 counts as whole, and the root window is given all of it even if its own update region
  // was empty. Otherwise it is given only its own region, while the render context holds the union
  // with the platform's rectangle.
  const bool whole = region.GetRectCount() == 1 && region.GetBounds(bounds) &&
                     bounds == EdgeRect{viewport.x, viewport.y, viewport.x + viewport.width, viewport.y + viewport.height};
  try {
    root->Paint(whole ? region : local);
  } catch (...) {
    // The exception goes on to the message loop; the frame ends all the same, and the surface of
    // this paint is not kept.
    FinishPaint(gdiContext);
    throw;
  }
  FinishPaint(gdiContext);
}

void OSWindow::FinishPaint(LGDIRenderContextInfo *gdiContext) {
  // The frame ends while the paint's surface is still set; only then is the surface let go, as it
  // belongs to this paint request.
  mRenderer->RenderFinish(mRenderContext);
  if (gdiContext)
    gdiContext->SetWindowTarget(nullptr);
}

// ---- Keys

void OSWindow::OnKey(const Platform::KeyStroke &key) {
  if (!mRootWindow)
    return;
  KeyCode code;
  // A stroke without a virtual key is passed on as character 0 with its modifiers, but only if it
  // is a system key or both Ctrl and Alt are down. Ctrl+Alt+Shift passes the mask test; Ctrl alone
  // does not, and the stroke is dropped.
  if (key.virtualKey != 0) {
    code = KeyCode::FromVirtualKey(key.virtualKey, key.down, key.repeat ? 1 : 0, key.modifiers);
  } else if (key.system || (key.modifiers & (Platform::kModCtrl | Platform::kModAlt)) ==
                               (Platform::kModCtrl | Platform::kModAlt)) {
    code = KeyCode::FromCharacter(0, key.modifiers);
  } else {
    return;
  }
  const RCPtr<LRootWindow> root = mRootWindow;
  root->OnKey(LKeyParam::Create(code, 1));
}

void OSWindow::OnCharacter(char16_t character, uint32_t modifiers) {
  // Characters typed with the Win modifier are not text for the controls.
  if (!mRootWindow || (modifiers & Platform::kModWin) != 0)
    return;
  const RCPtr<LRootWindow> root = mRootWindow;
  root->OnKey(LKeyParam::Create(KeyCode::FromCharacter(character, modifiers & kPointerModifiers), 1));
}

// ---- Pointer

void OSWindow::OnMouseButton(Platform::MouseAction action, uint32_t button, Platform::WindowPoint point,
                             uint32_t modifiers) {
  // Stored before the root window is called, so a control that asks GetCursorPos while handling
  // the button sees this event's point.
  mLastPointer = ToPoint(point);
  if (action == Platform::MouseAction::Release)
    Release(button, mLastPointer, modifiers & kPointerModifiers);
  else
    Press(action, button, mLastPointer, modifiers & kPointerModifiers);
}

void OSWindow::Press(Platform::MouseAction action, uint32_t button, const PointT<int32_t> &point,
                     uint32_t modifiers) {
  // The window takes the keyboard only when no control has the focus yet.
  if (mRootWindow && !mRootWindow->GetFocusControl())
    mWindow->SetFocus();
  mPressedButtons |= button;
  if (!mRootWindow)
    return;
  // The count grows with each press and double-click, and a release inside the window does not
  // lower it. It returns to 0 when the pointer is let go.
  if (mPressCount++ == 0 && !mHoldsCapture)
    mHoldsCapture = true;
  const RCPtr<LRootWindow> root = mRootWindow;
  // The root window's action codes are 0 for a press, 1 for a release and 2 for a double-click.
  root->OnMouseButton(action == Platform::MouseAction::DoubleClick ? 2 : 0, int32_t(button), modifiers, point, 0);
}

void OSWindow::Release(uint32_t button, const PointT<int32_t> &point, uint32_t modifiers) {
  mPressedButtons &= ~button;
  if (!mRootWindow)
    return;
  const Platform::RectI client = mWindow->GetClientRect();
  // The right and bottom edges are outside: in a client area 800 wide, x = 799 is inside and x =
  // 800 is not.
  const bool outside = point.x < 0 || point.y < 0 || point.x >= client.width || point.y >= client.height;
  // The pointer is let go only with the last button. If two are held and one is released outside,
  // the other's bit remains and the capture stays.
  if (outside && mPressedButtons == 0 && mPressCount != 0) {
    mPressCount = 0;
    mHoldsCapture = false;
  }
  const RCPtr<LRootWindow> root = mRootWindow;
  root->OnMouseButton(1, int32_t(button), modifiers, point, 0);
}

void OSWindow::OnMouseMove(Platform::WindowPoint point, uint32_t modifiers) {
  const Platform::RectI client = mWindow->GetClientRect();
  const bool inside = point.x >= 0 && point.y >= 0 && point.x < client.width && point.y < client.height;
  // The window holds the pointer while it is over the client area or a button is down, and
  // notices it leaving.
  if (mHoldsCapture) {
    // A drag keeps its button bit set, so the pointer stays held outside the client area. Without
    // a button the control loses the capture first and then still receives this move.
    if (!inside && mPressedButtons == 0)
      OnCaptureChanged();
  } else if (inside && mWindow->IsActive()) {
    mHoldsCapture = true;
  }
  mLastPointer = ToPoint(point);
  if (!mRootWindow)
    return;
  const RCPtr<LRootWindow> root = mRootWindow;
  root->OnMouseMove(mLastPointer, modifiers & kPointerModifiers, 0);
}

void OSWindow::OnMouseWheel(Platform::WheelDirection direction, Platform::WindowPoint point, uint32_t modifiers) {
  mLastPointer = ToPoint(point);
  if (!mRootWindow)
    return;
  const RCPtr<LRootWindow> root = mRootWindow;
  root->OnMouseWheel(mLastPointer, modifiers & kPointerModifiers, int32_t(direction));
}

// The window lets go of the pointer: the presses counted since it took it are forgotten and the
// control that held it loses it, so that the next press takes the pointer afresh. A press the
// window handles while it holds no pointer is judged by the system's buttons, which a quick
// release may already have let go of: that press would begin no click.
void OSWindow::OnCaptureChanged() {
  // Reset before the root window is told, so pointer queries made during that call already go to
  // the system.
  mPressCount = 0;
  mHoldsCapture = false;
  if (mRootWindow) {
    const RCPtr<LRootWindow> root = mRootWindow;
    root->OnCaptureChanged();
  }
}

void OSWindow::OnFocusChanged(bool gained) {
  // Without the keyboard the window holds no pointer: a box or another window has it now.
  if (!gained)
    OnCaptureChanged();
  if (!mRootWindow)
    return;
  const RCPtr<LRootWindow> root = mRootWindow;
  if (gained)
    root->RestoreFocus();
  else
    root->SaveAndClearFocus();
}

// ---- Size and place

bool OSWindow::ConstrainClientSize(int &width, int &height) {
  if (!mRootWindow)
    return false;
  // The copies bridge int and int32_t, which need not be the same type for a reference. They are
  // written back even when the size is unchanged.
  int32_t w = width, h = height;
  const bool changed = mRootWindow->ConstrainClientSize(w, h);
  width = w;
  height = h;
  return changed;
}

void OSWindow::OnSize(Platform::SizeType, int width, int height) {
  if (!mRootWindow)
    return;
  const RCPtr<LRootWindow> root = mRootWindow;
  root->OnSize(width, height);
  root->SetFullRedrawPending();
  // The whole client area, also where it is larger than the root control may be: the root window
  // paints that part too.
  if (mRenderContext)
    mRenderContext->SetViewport({0, 0, width, height});
}

void OSWindow::OnMove() {
  if (!mRootWindow)
    return;
  // The flag holds the result of the previous move. In a work area 1920 wide, a frame at x = 1800
  // of width 200 ends at 2000 and sets it; the next move, wherever it goes, then asks for a full
  // redraw and judges the place again.
  if (mWasOutsideWorkArea) {
    mRootWindow->SetFullRedrawPending();
    mWasOutsideWorkArea = false;
  }
  IApplicationServices *application = GetApplication();
  if (!application)
    return;
  const RectT<int32_t> area = application->GetWorkArea();
  const Platform::RectI frame = mWindow->GetFrameRect();
  mWasOutsideWorkArea = frame.x < area.x || frame.y < area.y || frame.x + frame.width > area.x + area.width ||
                        frame.y + frame.height > area.y + area.height;
}

void OSWindow::OnDisplayChanged() {
  if (!mRootWindow)
    return;
  const Platform::RectI client = mWindow->GetClientRect();
  // Going through the root window records the area in its dirty region too, and that call comes
  // back to this object's InvalidateRect.
  mRootWindow->InvalidateRect({0, 0, client.width, client.height});
}

void OSWindow::OnPowerEvent(Platform::PowerEvent event) {
  if (!mRootWindow)
    return;
  // Only the main window reports the event, so the application does not hear it again from each
  // further window.
  if (IApplicationServices *application = GetApplication(); application && IsMainWindow())
    application->OnSystemEvent(event, 0);
  // The same whole repaint as after a change of the display.
  OnDisplayChanged();
}

// ---- File drops

void OSWindow::OnDragEnter(const std::vector<std::string> &paths) {
  if (!mRootWindow)
    return;
  const RCPtr<LDroppedFiles> files = LDroppedFiles::Create();
  for (const std::string &path : paths) {
    WString wide;
    // The length is in UTF-8 bytes, not characters.
    Utf8ToUtf16(wide, path.c_str(), int32_t(path.size()));
    files->AddItem(wide);
  }
  const RCPtr<LRootWindow> root = mRootWindow;
  root->DragEnter(files);
}

bool OSWindow::OnDragOver(Platform::WindowPoint point) {
  if (!mRootWindow)
    return false;
  const RCPtr<LRootWindow> root = mRootWindow;
  return root->DragOver(ToPoint(point));
}

void OSWindow::OnDragLeave() {
  if (!mRootWindow)
    return;
  const RCPtr<LRootWindow> root = mRootWindow;
  root->DragLeave();
}

bool OSWindow::OnDrop(Platform::WindowPoint) {
  if (!mRootWindow)
    return false;
  const RCPtr<LRootWindow> root = mRootWindow;
  // Drop is given no point and relies on what the enter and over events passed before it. Any
  // result other than S_OK counts as a refused drop.
  return root->Drop() == S_OK;
}

}  // namespace BV
