#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/draw/DrawTypes.h"
#include "platform/gl/GlDisplay.h"
#include "platform/window/ClickCounter.h"
#include "platform/window/WheelAccumulator.h"
#include "platform/window/WindowPlacement.h"
#include "platform/window/WindowTypes.h"

typedef struct _GtkWidget GtkWidget;

namespace BV::Platform {

class FileDropTarget;
class WindowEvents;
struct PendingInvalidation;

struct WindowOptions {
  std::string title;  // UTF-8
  RectI clientRect;   // the client area on the screen
  // An owned window stays above its owner and goes with it.
  class Window *owner = nullptr;
  bool resizable = true;
  bool closeBox = true;
  bool minimizeBox = true;
  bool maximizeBox = true;
  bool dialogFrame = false;  // the frame of a dialog
  // 0 for a window drawn in 2D; else a pixel format of WindowSystem::GetGlDisplay() that the
  // client area's native X window is made with, for drawing through OpenGL.
  int glPixelFormat = 0;
};

// A top-level window whose whole client area is drawn by its owner, with the input of that area
// and of the keyboard reported in Windows terms to its WindowEvents. It is the window handle the
// renderers draw into. The window is made hidden. Destroying the object closes the window: no
// event reaches the WindowEvents after that. UI thread only, except InvalidateRect.
class Window {
public:
  Window(const WindowOptions &options, WindowEvents &events);
  ~Window();
  Window(const Window &) = delete;
  Window &operator=(const Window &) = delete;

  void SetTitle(std::string_view title);
  // Applies a show command; whether the window was visible before. A hidden window is first
  // given the client size WindowEvents::ConstrainClientSize allows, since the size it was given
  // may have been set before its owner had the content that limits it.
  bool Show(int showCommand);
  bool IsVisible() const;
  bool IsMinimized() const { return mMinimized; }
  bool IsMaximized() const { return mMaximized; }
  // Raises a shown window above the others and activates it.
  void BringToTop();
  void SetKeepAbove(bool above);
  // A disabled window takes no input.
  void SetEnabled(bool enabled);
  bool IsEnabled() const { return mEnabled; }
  bool IsActive() const { return mActive; }
  bool HasFocus() const;
  // Gives the client area the keyboard, activating a shown window.
  void SetFocus();
  Window *GetOwner() const { return mOwner; }
  // The window of ours that has the keyboard, if any.
  static Window *GetActive();
  // Reports a power event to every window, as the system tells every top-level window.
  static void BroadcastPowerEvent(PowerEvent event);

  // The client area: (0, 0, width, height).
  RectI GetClientRect() const;
  WindowPoint ClientToScreen(WindowPoint point) const;
  WindowPoint ScreenToClient(WindowPoint point) const;
  // The window with its frame on the screen.
  RectI GetFrameRect() const;
  // The widths a window manager's frame adds on each side of the client area.
  struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
  };
  // Those of the frame as it is; for a window not shown yet, those the window manager says it
  // will add (none without a window manager, or when it does not answer in time).
  FrameExtents GetFrameExtents() const;
  // Moves and sizes the window so that its client area is the rectangle of the screen; the
  // frame's widths as they are now are added around it.
  void SetClientRectOnScreen(const RectI &rect);
  // Moves the window so that its frame's top left corner (the client area's, when it has no
  // frame) is at the point of the screen. It needs no frame measured, so it places a window that
  // is not shown yet as well: the window manager puts the frame it adds there.
  void MoveFrame(WindowPoint topLeft);
  // The client sizes the window may be given by the user; the window manager is told them, and
  // each new size is checked against WindowEvents::ConstrainClientSize as well. A window the
  // user cannot resize keeps telling the window manager its one size.
  void SetSizeLimits(int minWidth, int minHeight, int maxWidth, int maxHeight);
  WindowPlacement GetPlacement() const;
  // Moves the restored window to the record's frame and minimises or maximises it as the record
  // says; it does not show the window.
  void SetPlacement(const WindowPlacement &placement);

  // Queues a paint of the whole client area.
  void Invalidate();
  // Queues a paint of the rectangle of the client area. Any thread: requests of other threads
  // are collected and handed to the UI thread together.
  void InvalidateRect(const RectI &rect);
  // Paints the whole client area before it returns, its pixels sent to the display; a hidden
  // window paints nothing.
  void RedrawNow();

  // A timer whose ticks start new idle periods of the message loop; it stops with the window.
  void StartTimer(uint32_t periodMs);
  // Has the message loop call WindowEvents::OnClose (MessageLoop::PostClose).
  void PostClose();

  // The OpenGL target of a window made with a pixel format: the display and the client area's
  // X window. Null and 0 for a 2D window.
  const GlDisplay *GetGlDisplay() const;
  GlDrawable GetGlDrawable() const;
  int GetGlPixelFormat() const { return mGlPixelFormat; }

private:
  friend class MessageLoop;
  friend class MessageBox;
  friend class GtkFileChooserUi;
  friend struct WindowSignals;

  void CreateWidgets(const WindowOptions &options);
  void ResizeClient(int width, int height);
  void FixSizeIfNotResizable(int width, int height);
  void FitBeforeShown();
  void SetUpGlArea(int pixelFormat);
  void ConnectSignals();
  void ApplyFrameFunctions(const WindowOptions &options);
  // Becomes the active window, reporting the change; the previous active window loses it.
  void Activate();
  void Deactivate();
  void DeliverClose();
  void DeliverSize();

  WindowEvents &mEvents;
  Window *mOwner;
  GtkWidget *mToplevel = nullptr;
  GtkWidget *mArea = nullptr;
  std::unique_ptr<FileDropTarget> mDrop;
  std::shared_ptr<PendingInvalidation> mPending;
  // Expires when the window goes, so that a handler can tell that its callback destroyed it.
  std::shared_ptr<int> mLife = std::make_shared<int>(0);
  ClickCounter mClicks;
  WheelAccumulator mWheel;
  unsigned mTimer = 0;
  unsigned mCorrection = 0;  // the idle source resizing the window to its limits
  int mCorrectWidth = 0;
  int mCorrectHeight = 0;
  unsigned long mMonitorsChanged = 0;
  int mGlPixelFormat = 0;
  bool mReady = false;  // constructed: sizes GTK gives while the window is made are not reported
  bool mEnabled = true;
  bool mActive = false;
  bool mMinimized = false;
  bool mMaximized = false;
  int mWidth;
  int mHeight;
  int mSizedWidth = -1;  // the size last reported by OnSize
  int mSizedHeight = -1;
  RectI mNormalFrame;
};

}  // namespace BV::Platform
