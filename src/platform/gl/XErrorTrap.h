#pragma once

#include <X11/Xlib.h>

#include <string>

namespace BV::Platform {

// Catches the X errors of the requests a display is sent while the trap lives, instead of letting
// Xlib's default handler end the process. Errors of earlier requests and of other displays still
// go to the handler that was installed before. Traps nest; use them from one thread.
class XErrorTrap {
public:
  explicit XErrorTrap(Display *display);
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap &) = delete;
  XErrorTrap &operator=(const XErrorTrap &) = delete;

  // Waits until the server has handled every request sent so far and gives the X error code of
  // the first one it refused since the trap was set, 0 when none.
  int Finish();
  // The X error code of the first refused request seen so far, without waiting: complete right
  // after a call that waited for a reply of the server, since the server answers in order.
  int Received() const { return mError.error_code; }
  // The first error in words, with the request that caused it.
  std::string ErrorText() const;

private:
  static int Handle(Display *display, XErrorEvent *event);

  Display *mDisplay;
  unsigned long mFirstSerial;
  XErrorHandler mPrevious;
  XErrorTrap *mOuter;
  bool mFinished = false;
  XErrorEvent mError{};
};

}  // namespace BV::Platform
