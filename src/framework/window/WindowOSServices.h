#pragma once

#include <cstdint>

#include "framework/core/ApplicationServices.h"
#include "framework/core/Geometry.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/renderer/RenderContextInfo.h"

namespace BV {

// What a root window asks of the operating-system window it lives in. Every operation that
// returns a result gives 0, or E_FAIL when it needs a window that is not there. UI thread only,
// but for the invalidations, which may come from any thread.
class IWindowOSServices {
public:
  // Sets the window's title (and its frame's, for a window inside a frame).
  virtual BVRESULT SetTitle(const WString &title) = 0;
  // Marks the whole client area for repainting.
  virtual BVRESULT Invalidate() = 0;
  virtual BVRESULT InvalidateRect(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  // The client rectangle (x, y, width, height); left untouched when the system reports a
  // negative size.
  virtual BVRESULT GetClientRect(int32_t &x, int32_t &y, int32_t &width, int32_t &height) = 0;
  virtual BVRESULT ScreenToClient(PointT<int32_t> &clientPoint, const PointT<int32_t> &screenPoint) = 0;
  virtual BVRESULT ClientToScreen(PointT<int32_t> &screenPoint, const PointT<int32_t> &clientPoint) = 0;
  // Moves and sizes the window so that its client area gets this origin on the screen and size.
  virtual BVRESULT SetWindowRect(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  // The smallest and largest client sizes (width in x, height in y) the user may give the window:
  // the window manager keeps a dragged or maximised window within them.
  virtual BVRESULT SetSizeLimits(const PointT<int32_t> &minimum, const PointT<int32_t> &maximum) = 0;
  // Shows, hides, minimises or maximises the window by show command; whether it was visible.
  virtual bool ShowWindow(int32_t showCommand) = 0;
  // Paints what is marked before it returns.
  virtual BVRESULT RedrawNow() = 0;
  virtual BVRESULT BringToTop() = 0;
  // Keeps the window above the others, or not.
  virtual BVRESULT SetTopMost(bool topMost) = 0;
  // Inside the window's modal loop: ends it with the result. Outside it: closes the window.
  virtual BVRESULT EndModal(int32_t result) = 0;
  // Runs the window's modal loop; its end result, -1 when the application quit inside it.
  virtual int32_t RunModalLoop() = 0;
  // Whether the window's modal loop is running.
  virtual bool IsModal() = 0;
  // Whether the window is the active one (the main window: also when its parent is).
  virtual bool IsActive() = 0;
  // Whether the window has the keyboard focus.
  virtual bool HasFocus() = 0;
  // Gives the window the keyboard focus.
  virtual BVRESULT SetFocus() = 0;
  // Shows the cursor over the window; one cursor for the whole process. Returns the one shown
  // before.
  virtual CursorHandle SetCursor(CursorHandle cursor) = 0;
  // The pointer in client coordinates.
  virtual PointT<int32_t> GetCursorPos() = 0;
  // The mouse buttons held down: 1 left, 2 middle, 4 right.
  virtual uint32_t GetMouseButtons() = 0;
  virtual WindowHandle GetHWND() = 0;
  // A text-entry control gained or lost the keyboard focus.
  virtual BVRESULT SetTextEntryFocus(bool gained, int32_t extra) = 0;

protected:
  IWindowOSServices() = default;
  IWindowOSServices(const IWindowOSServices &) = delete;
  IWindowOSServices &operator=(const IWindowOSServices &) = delete;
  ~IWindowOSServices() = default;
};

}  // namespace BV
