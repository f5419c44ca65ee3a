#pragma once

#include <cstdint>
#include <memory>

#include "framework/core/RCPtr.h"
#include "framework/core/StringT.h"
#include "framework/renderer/RenderContextInfo.h"
#include "framework/renderer/Renderer.h"
#include "framework/window/RootWindow.h"
#include "framework/window/WindowOSServices.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowEvents.h"

namespace BV {

class LGDIRenderContextInfo;

// The operating-system window of one root window: a platform window whose events it hands to
// the root window in the terms the root window expects, and whose operations it offers the root
// window as its services. It keeps a 33 ms timer running so that idle work never stalls, runs the
// window's modal loop, turns the main window's close box into the application's exit request and
// remembers the main window's placement.
//
// The object owns itself: it is made with Create and goes when the window closes (a posted
// close), when its modal loop ends, or when EndModal is called outside the loop. With it go its
// root window's link to it, the renderer context, the platform window with its signals, timer
// and drop target: no event reaches a deleted object. UI thread only, but for the invalidations.
class OSWindow final : public IWindowOSServices, private Platform::WindowEvents {
public:
  static constexpr uint32_t kTimerPeriodMs = 33;

  // A hidden window. Its client area is drawn through the renderer kind given (an OpenGL window
  // gets the visual the OpenGL back-end needs). `className` names the window's kind; the main
  // window's placement is kept under it. The back-ends are registered before the first window.
  static OSWindow *Create(const Platform::WindowOptions &options, int32_t rendererType, const WString &className);

  // The main window's way: a renderer of the kind for this window, the 33 ms timer, then
  // CreateRootWindow with it. 0, or the failure of CreateRootWindow.
  BVRESULT CreateRenderer(int32_t rendererType);
  // A further window's way, sharing the renderer of the window that owns it: the render context
  // on this window, a root window drawing through the renderer into it, registered with the
  // application. 0, or E_FAIL when the renderer gives no context.
  BVRESULT CreateRootWindow(const RCPtr<LRenderer> &renderer);
  // Shows or hides the window; whether it was visible.
  int32_t Show(bool show);

  const RCPtr<LRootWindow> &GetRootWindow() const { return mRootWindow; }
  // The main window's placement under "WP" in the application's profile, as the window last
  // reported it: it asks nothing of the window system.
  void SavePlacement() const;
  const RCPtr<LRenderer> &GetRenderer() const { return mRenderer; }

  // --- IWindowOSServices ---
  BVRESULT SetTitle(const WString &title) override;
  BVRESULT Invalidate() override;
  BVRESULT InvalidateRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
  BVRESULT GetClientRect(int32_t &x, int32_t &y, int32_t &width, int32_t &height) override;
  BVRESULT ScreenToClient(PointT<int32_t> &clientPoint, const PointT<int32_t> &screenPoint) override;
  BVRESULT ClientToScreen(PointT<int32_t> &screenPoint, const PointT<int32_t> &clientPoint) override;
  BVRESULT SetWindowRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
  BVRESULT SetSizeLimits(const PointT<int32_t> &minimum, const PointT<int32_t> &maximum) override;
  bool ShowWindow(int32_t showCommand) override;
  BVRESULT RedrawNow() override;
  BVRESULT BringToTop() override;
  BVRESULT SetTopMost(bool topMost) override;
  BVRESULT EndModal(int32_t result) override;
  int32_t RunModalLoop() override;
  bool IsModal() override { return mInModalLoop; }
  bool IsActive() override;
  bool HasFocus() override;
  BVRESULT SetFocus() override;
  CursorHandle SetCursor(CursorHandle cursor) override;
  PointT<int32_t> GetCursorPos() override;
  uint32_t GetMouseButtons() override;
  WindowHandle GetHWND() override { return mWindow.get(); }
  // Nothing to do on this platform.
  BVRESULT SetTextEntryFocus(bool, int32_t) override { return S_OK; }

private:
  OSWindow(const Platform::WindowOptions &options, const WString &className);
  // Leaves the application's registry, forgets the root window's link and releases the render
  // context, the renderer and the root window, then closes the platform window.
  ~OSWindow();

  // --- Platform::WindowEvents ---
  void OnPaint(const Platform::PaintRequest &request) override;
  void OnKey(const Platform::KeyStroke &key) override;
  void OnCharacter(char16_t character, uint32_t modifiers) override;
  void OnMouseButton(Platform::MouseAction action, uint32_t button, Platform::WindowPoint point,
                     uint32_t modifiers) override;
  void OnMouseMove(Platform::WindowPoint point, uint32_t modifiers) override;
  void OnMouseWheel(Platform::WheelDirection direction, Platform::WindowPoint point, uint32_t modifiers) override;
  void OnCaptureChanged() override;
  void OnFocusChanged(bool gained) override;
  void OnSize(Platform::SizeType type, int width, int height) override;
  void OnMove() override;
  bool ConstrainClientSize(int &width, int &height) override;
  void OnCloseBox() override;
  void OnClose() override;
  // The main window ends the program as its close box does; another window closes as at its
  // close box.
  void OnDestroyed() override { OnCloseBox(); }
  void OnDisplayChanged() override;
  // The main window hands the event to the application (OnSystemEvent); every window is then
  // repainted whole.
  void OnPowerEvent(Platform::PowerEvent event) override;
  void OnDragEnter(const std::vector<std::string> &paths) override;
  bool OnDragOver(Platform::WindowPoint point) override;
  void OnDragLeave() override;
  bool OnDrop(Platform::WindowPoint point) override;

  // Ends the frame that OnPaint began; a 2D window lets go of the paint's drawing surface.
  void FinishPaint(LGDIRenderContextInfo *gdiContext);
  // Whether the window's root window is the application's first one: the main window.
  bool IsMainWindow() const;
  // The press or double-click of a button, and its release.
  void Press(Platform::MouseAction action, uint32_t button, const PointT<int32_t> &point, uint32_t modifiers);
  void Release(uint32_t button, const PointT<int32_t> &point, uint32_t modifiers);
  // A secondary window's close box: a dialog is closed with result 2 (its listeners may veto),
  // any other window's modal loop is asked to end with 0.
  void CloseSecondaryWindow();
  // Saves the main window's placement and deletes the object, closing the window.
  void Destroy();
  // The end of the modal loop: the owner the loop disabled is enabled again (and brought to the
  // top when this window was active), then the window is destroyed.
  void LeaveModalLoop(Platform::Window *disabledOwner);

  std::unique_ptr<Platform::Window> mWindow;
  WString mClassName;
  RCPtr<LRootWindow> mRootWindow;
  RCPtr<LRenderer> mRenderer;
  RCPtr<LRenderContextInfo> mRenderContext;
  PointT<int32_t> mLastPointer;
  uint32_t mPressedButtons = 0;
  int32_t mPressCount = 0;
  bool mHoldsCapture = false;
  bool mInModalLoop = false;
  bool mWasOutsideWorkArea = false;
  Platform::MessageLoop *mModalLoop = nullptr;
};

}  // namespace BV
