/*
 * Answers a root window's calls to the operating system from plain fields and logs the requests,
 * so a test can steer one side and check the other. Some requests also change the state that later
 * queries report: SetWindowRect moves the area used for point conversion, SetFocus makes the
 * window active and focused, and EndModal clears the modal flag.
 */
#include "support/FakeWindowOSServices.h"

namespace BV::Test {

BVRESULT FakeWindowOSServices::SetTitle(const WString &title) {
  mTitles.push_back(title);
  return S_OK;
}

BVRESULT FakeWindowOSServices::Invalidate() {
  ++mWholeInvalidations;
  return S_OK;
}

BVRESULT FakeWindowOSServices::InvalidateRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  mInvalidated.push_back({x, y, width, height});
  return S_OK;
}

// Client coordinates start at the window's own corner, so the origin is 0, 0 whatever the screen
// position in mClientRect.
BVRESULT FakeWindowOSServices::GetClientRect(int32_t &x, int32_t &y, int32_t &width, int32_t &height) {
  x = 0;
  y = 0;
  width = mClientRect.width;
  height = mClientRect.height;
  return S_OK;
}

// With the default area at (200, 100), screen point (250, 130) becomes client point (50, 30);
// ClientToScreen turns it back.
BVRESULT FakeWindowOSServices::ScreenToClient(PointT<int32_t> &clientPoint, const PointT<int32_t> &screenPoint) {
  clientPoint = {screenPoint.x - mClientRect.x, screenPoint.y - mClientRect.y};
  return S_OK;
}

BVRESULT FakeWindowOSServices::ClientToScreen(PointT<int32_t> &screenPoint, const PointT<int32_t> &clientPoint) {
  screenPoint = {clientPoint.x + mClientRect.x, clientPoint.y + mClientRect.y};
  return S_OK;
}

BVRESULT FakeWindowOSServices::SetWindowRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  mWindowRects.push_back({x, y, width, height});
  mClientRect = {x, y, width, height};
  return S_OK;
}

BVRESULT FakeWindowOSServices::SetSizeLimits(const PointT<int32_t> &minimum, const PointT<int32_t> &maximum) {
  mSizeLimits.push_back({minimum, maximum});
  return S_OK;
}

// The answer is true whatever the command, and showing or hiding leaves mActive and mHasFocus as
// they were.
bool FakeWindowOSServices::ShowWindow(int32_t showCommand) {
  mShowCommands.push_back(showCommand);
  return true;
}

BVRESULT FakeWindowOSServices::RedrawNow() {
  ++mRedraws;
  return S_OK;
}

BVRESULT FakeWindowOSServices::EndModal(int32_t result) {
  mEndModalResults.push_back(result);
  mModal = false;
  return S_OK;
}

BVRESULT FakeWindowOSServices::SetFocus() {
  ++mFocusRequests;
  mActive = true;
  mHasFocus = true;
  return S_OK;
}

CursorHandle FakeWindowOSServices::SetCursor(CursorHandle cursor) {
  mCursors.push_back(cursor);
  const CursorHandle previous = mCursor;
  mCursor = cursor;
  return previous;
}

BVRESULT FakeWindowOSServices::SetTextEntryFocus(bool gained, int32_t extra) {
  mTextEntryFocus.push_back({gained, extra});
  return S_OK;
}

}  // namespace BV::Test
