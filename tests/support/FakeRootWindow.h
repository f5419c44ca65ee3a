#pragma once

#include <cstdint>
#include <vector>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/IRootWindow.h"
#include "framework/core/Geometry.h"
#include "framework/core/RCPtr.h"
#include "framework/core/StringT.h"

namespace BV::Test {

// A root window without a real window: it records what its controls ask of it (invalidated
// rectangles, titles, window rectangles) and answers from fields the test sets. Like the real
// one it holds its root control, counts the control's reference back as internal and tears the
// control down when it is released.
class FakeRootWindow : public IRootWindow {
public:
  // The client area starts at (100, 50) on the screen, 1024 x 768 pixels.
  static RCPtr<FakeRootWindow> Create() { return RCPtr<FakeRootWindow>(new FakeRootWindow()); }

  // Installs the root control (empty: none), tearing the old one down, attaches it and lays it
  // out against the window.
  void SetRootControl(const RCPtr<LControl> &control);

  RCPtr<LControl> GetRootControl() override { return mRootControl; }
  RectT<int32_t> GetWindowRect() override { return mWindowRect; }
  PointT<int32_t> GetClientSize() override { return {mWindowRect.width, mWindowRect.height}; }
  void SetWindowRect(const RectT<int32_t> &rect) override;
  PointT<int32_t> GetClientOriginOnScreen() override { return {mWindowRect.x, mWindowRect.y}; }
  void InvalidateRect(const RectT<int32_t> &rect) override { mInvalidated.push_back(rect); }
  void SetTitle(const WString &title) override { mTitles.push_back(title); }
  PointT<int32_t> GetCursorPos() override { return mCursorPos; }
  RCPtr<LControl> GetHoverControl() override { return mHoverControl; }
  // Records the point; finds no control.
  RCPtr<LControl> HitTest(const PointT<int32_t> &point, PointT<int32_t> &localPoint, bool updateHover) override;

  BVRESULT ReleaseInternalReferences() override;

  // Forgets what was recorded.
  void ClearRecords();

  // What the test sets: the client area as the user or the system left it, without recording.
  RectT<int32_t> mWindowRect{100, 50, 1024, 768};
  PointT<int32_t> mCursorPos;
  RCPtr<LControl> mHoverControl;

  // What the controls asked for, in order.
  std::vector<RectT<int32_t>> mInvalidated;
  std::vector<WString> mTitles;
  std::vector<RectT<int32_t>> mWindowRects;
  std::vector<PointT<int32_t>> mHitTests;

protected:
  FakeRootWindow() = default;
  ~FakeRootWindow() override = default;

private:
  RCPtr<LControl> mRootControl;
};

}  // namespace BV::Test
