#include "platform/gl/XErrorTrap.h"

namespace BV::Platform {

namespace {

// The innermost trap set; Xlib has one error handler for the whole process.
XErrorTrap *sInnermost = nullptr;

}  // namespace

XErrorTrap::XErrorTrap(Display *display)
    : mDisplay(display), mFirstSerial(NextRequest(display)), mPrevious(XSetErrorHandler(&Handle)),
      mOuter(sInnermost) {
  sInnermost = this;
}

XErrorTrap::~XErrorTrap() {
  // Errors of our requests still on their way must reach this trap, not the previous handler.
  if (!mFinished) {
    XSync(mDisplay, False);
  }
  sInnermost = mOuter;
  XSetErrorHandler(mPrevious);
}

int XErrorTrap::Finish() {
  XSync(mDisplay, False);
  mFinished = true;
  return mError.error_code;
}

std::string XErrorTrap::ErrorText() const {
  if (mError.error_code == 0) {
    return {};
  }
  char text[256] = {};
  XGetErrorText(mDisplay, mError.error_code, text, sizeof text);
  return std::string(text) + " (X request " + std::to_string(mError.request_code) + "." +
         std::to_string(mError.minor_code) + ")";
}

int XErrorTrap::Handle(Display *display, XErrorEvent *event) {
  XErrorTrap *trap = sInnermost;
  for (; trap != nullptr; trap = trap->mOuter) {
    if (trap->mDisplay == display && event->serial >= trap->mFirstSerial) {
      if (trap->mError.error_code == 0) {
        trap->mError = *event;
      }
      return 0;
    }
    if (trap->mOuter == nullptr) {
      break;
    }
  }
  // Not ours: the handler that was there before the outermost trap decides.
  if (trap != nullptr && trap->mPrevious != nullptr) {
    return trap->mPrevious(display, event);
  }
  return 0;
}

}  // namespace BV::Platform
