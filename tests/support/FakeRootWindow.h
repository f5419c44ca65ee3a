#pragma once

#include <cstdint>
#include <vector>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/GlobalHotKeyManager.h"
#include "framework/controlbase/IRootWindow.h"
#include "framework/controlbase/KeyParam.h"
#include "framework/core/ApplicationServices.h"
#include "framework/core/Geometry.h"
#include "framework/core/RCPtr.h"
#include "framework/core/StringT.h"
#include "framework/notification/NotificationQueue.h"

namespace BV::Test {

// A root window without a real window: it records what its controls ask of it (invalidated
// rectangles, titles, window rectangles, hover, focus and capture changes, cursors) and answers
// from fields the test sets. Like the real one it holds its root control, counts the control's
// reference back as internal and tears the control down when it is released; it keeps the
// capture, focus and last-focused controls by the same rules, and it has a real distributor, a
// queue that delivers through it (RunIdle) and a shortcut manager posting into that queue.
class FakeRootWindow : public IRootWindow {
public:
  // The client area starts at (100, 50) on the screen, 1024 x 768 pixels.
  static RCPtr<FakeRootWindow> Create();

  // Installs the root control (empty: none), tearing the old one down, attaches it and lays it
  // out against the window.
  void SetRootControl(const RCPtr<LControl> &control);
  // One idle pass of the window's queue: its queued notifications (window shortcuts among
  // them), then "NID_IDLE" when `firstPass` is set. Whether notifications remain queued.
  bool RunIdle(bool firstPass = true) { return mQueue->DispatchPending(firstPass); }

  RCPtr<LControl> GetRootControl() override { return mRootControl; }
  RectT<int32_t> GetWindowRect() override { return mWindowRect; }
  PointT<int32_t> GetClientSize() override { return {mWindowRect.width, mWindowRect.height}; }
  void SetWindowRect(const RectT<int32_t> &rect) override;
  PointT<int32_t> GetClientOriginOnScreen() override { return {mWindowRect.x, mWindowRect.y}; }
  void InvalidateRect(const RectT<int32_t> &rect) override { mInvalidated.push_back(rect); }
  void RedrawAll() override { ++mRedrawAlls; }
  BVRESULT RequestEndModal(int32_t result) override {
    mEndModalRequests.push_back(result);
    return S_OK;
  }
  void SetTitle(const WString &title) override { mTitles.push_back(title); }

  PointT<int32_t> GetCursorPos() override { return mCursorPos; }
  uint32_t GetMouseButtons() override { return mMouseButtons; }
  // Records the point; finds no control.
  RCPtr<LControl> HitTest(const PointT<int32_t> &point, PointT<int32_t> &localPoint, bool updateHover) override;
  RCPtr<LControl> GetHoverControl() override { return mHoverControl; }
  // Records and stores the control; calls nobody.
  void SetHoverControl(const RCPtr<LControl> &control) override;
  // As the real window: the control that held the capture (the same one too) first gets
  // OnCaptureLost. E_INVALIDARG for none.
  BVRESULT SetCapture(const RCPtr<LControl> &control) override;
  BVRESULT ReleaseCapture(const RCPtr<LControl> &control) override;
  RCPtr<LControl> GetCaptureControl() override { return mCaptureControl; }
  // Records the cursor; returns the one set before.
  CursorHandle SetCursor(CursorHandle cursor) override;

  void SetFocusControl(const RCPtr<LControl> &control) override { mFocusControl = control; }
  // As the real window: the focus control becomes the last-focused one.
  void ClearFocusControl(const RCPtr<LControl> &control) override;
  RCPtr<LControl> GetFocusControl() override { return mFocusControl; }
  RCPtr<LControl> GetLastFocusControl() override { return mLastFocusControl; }
  // Records the key; moves no focus.
  void CycleFocus(const RCPtr<LKeyParam> &tabKey) override { mCycledKeys.push_back(tabKey); }
  void NotifyTextEntryFocus(bool gained, const RCPtr<LControl> &control, int32_t extra) override;
  RCPtr<LGlobalHotKeyManager> GetHotKeyManager() override { return mHotKeys; }
  RCPtr<LNotificationQueue> GetNotificationQueue() override { return mQueue; }

  BVRESULT ReleaseInternalReferences() override;

  // Forgets what was recorded.
  void ClearRecords();

  // What the test sets: the client area as the user or the system left it, without recording;
  // the pointer and the buttons held; the control under the pointer.
  RectT<int32_t> mWindowRect{100, 50, 1024, 768};
  PointT<int32_t> mCursorPos;
  uint32_t mMouseButtons = 0;
  RCPtr<LControl> mHoverControl;

  // The window's state as its controls left it.
  RCPtr<LControl> mCaptureControl;
  RCPtr<LControl> mFocusControl;
  RCPtr<LControl> mLastFocusControl;
  CursorHandle mCursor = nullptr;

  // What the controls asked for, in order.
  struct TextEntryFocus {
    bool gained;
    RCPtr<LControl> control;
    int32_t extra;
  };
  std::vector<RectT<int32_t>> mInvalidated;
  int32_t mRedrawAlls = 0;
  std::vector<int32_t> mEndModalRequests;
  std::vector<WString> mTitles;
  std::vector<RectT<int32_t>> mWindowRects;
  std::vector<PointT<int32_t>> mHitTests;
  std::vector<RCPtr<LControl>> mHoverControls;
  std::vector<RCPtr<LControl>> mCaptures;
  int32_t mCaptureReleases = 0;
  std::vector<CursorHandle> mCursors;
  std::vector<RCPtr<LKeyParam>> mCycledKeys;
  std::vector<TextEntryFocus> mTextEntryFocus;

protected:
  // Completes a new window of this class or a derived one: its queue delivers through it, a
  // reference of the window's own part.
  template <class Window>
  static RCPtr<Window> Complete(Window *window) {
    const RCPtr<Window> held(window);
    window->ConnectQueue();
    return held;
  }
  FakeRootWindow();
  ~FakeRootWindow() override = default;

private:
  void ConnectQueue();
  RCPtr<LControl> mRootControl;
  RCPtr<LNotificationQueue> mQueue;
  RCPtr<LGlobalHotKeyManager> mHotKeys;
};

}  // namespace BV::Test
