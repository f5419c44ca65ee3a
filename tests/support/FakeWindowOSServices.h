#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/ApplicationServices.h"
#include "framework/core/Geometry.h"
#include "framework/core/StringT.h"
#include "framework/window/WindowOSServices.h"

namespace BV::Test {

// The services of an operating-system window that is not there: they answer from fields the
// test sets (activity, focus, modal loop, buttons held, pointer, client area) and record what the
// root window asked for. The client area's origin on the screen converts between client and
// screen points.
class FakeWindowOSServices : public IWindowOSServices {
public:
  FakeWindowOSServices() = default;

  BVRESULT SetTitle(const WString &title) override;
  BVRESULT Invalidate() override;
  BVRESULT InvalidateRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
  BVRESULT GetClientRect(int32_t &x, int32_t &y, int32_t &width, int32_t &height) override;
  BVRESULT ScreenToClient(PointT<int32_t> &clientPoint, const PointT<int32_t> &screenPoint) override;
  BVRESULT ClientToScreen(PointT<int32_t> &screenPoint, const PointT<int32_t> &clientPoint) override;
  // Records the rectangle and takes it as the new client area.
  BVRESULT SetWindowRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
  // Records the limits.
  BVRESULT SetSizeLimits(const PointT<int32_t> &minimum, const PointT<int32_t> &maximum) override;
  bool ShowWindow(int32_t showCommand) override;
  BVRESULT RedrawNow() override;
  BVRESULT BringToTop() override { return S_OK; }
  BVRESULT SetTopMost(bool) override { return S_OK; }
  // Records the result; the modal loop ends.
  BVRESULT EndModal(int32_t result) override;
  int32_t RunModalLoop() override { return 0; }
  bool IsModal() override { return mModal; }
  bool IsActive() override { return mActive; }
  bool HasFocus() override { return mHasFocus; }
  // Counts the call; the window is active and has the keyboard focus afterwards.
  BVRESULT SetFocus() override;
  // Records the cursor; returns the one set before.
  CursorHandle SetCursor(CursorHandle cursor) override;
  PointT<int32_t> GetCursorPos() override { return mCursorPos; }
  uint32_t GetMouseButtons() override { return mMouseButtons; }
  WindowHandle GetHWND() override { return mWindow; }
  BVRESULT SetTextEntryFocus(bool gained, int32_t extra) override;

  // What the test sets.
  bool mActive = true;
  // The handle it answers with; never used as a window.
  WindowHandle mWindow = nullptr;
  bool mHasFocus = true;
  bool mModal = false;
  uint32_t mMouseButtons = 0;
  PointT<int32_t> mCursorPos;
  // The client area: origin on the screen and size.
  RectT<int32_t> mClientRect{200, 100, 800, 600};

  // What the root window asked for, in order.
  struct TextEntryFocus {
    bool gained;
    int32_t extra;
  };
  std::vector<WString> mTitles;
  int32_t mWholeInvalidations = 0;
  std::vector<RectT<int32_t>> mInvalidated;
  std::vector<RectT<int32_t>> mWindowRects;
  struct SizeLimits {
    PointT<int32_t> minimum, maximum;
    friend bool operator==(const SizeLimits &, const SizeLimits &) = default;
  };
  std::vector<SizeLimits> mSizeLimits;
  std::vector<int32_t> mShowCommands;
  int32_t mRedraws = 0;
  std::vector<int32_t> mEndModalResults;
  int32_t mFocusRequests = 0;
  CursorHandle mCursor = nullptr;
  std::vector<CursorHandle> mCursors;
  std::vector<TextEntryFocus> mTextEntryFocus;
};

}  // namespace BV::Test
