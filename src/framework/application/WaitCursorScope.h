#pragma once

#include "framework/core/ApplicationServices.h"
#include "framework/core/RCPtr.h"
#include "framework/core/StringT.h"
#include "framework/window/RootWindow.h"

namespace BV {

class LFrameworkApp;

// Shows the wait cursor and a status text while one long step runs: on the active root window,
// else on the first registered one. Beginning runs one idle pass, so what was queued is delivered
// before the step starts; ending gives the window its cursor back and posts the status bar's own
// text. Without a registered root window only the status texts are asked for. UI thread only.
class LWaitCursorScope {
public:
  LWaitCursorScope(LFrameworkApp &application, const WString &statusText);
  ~LWaitCursorScope();
  LWaitCursorScope(const LWaitCursorScope &) = delete;
  LWaitCursorScope &operator=(const LWaitCursorScope &) = delete;

private:
  LFrameworkApp &mApplication;
  RCPtr<LRootWindow> mWindow;
  CursorHandle mPreviousCursor = nullptr;
};

}  // namespace BV
