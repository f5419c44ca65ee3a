/*
 * Holds a counted reference to the window picked at the start, so the cursor returns to that
 * window even if another has become active.
 */
#include "framework/application/WaitCursorScope.h"

#include "framework/application/FrameworkApp.h"
#include "framework/core/Statics.h"

namespace BV {

LWaitCursorScope::LWaitCursorScope(LFrameworkApp &application, const WString &statusText)
    : mApplication(application), mWindow(application.GetActiveRootWindow()) {
  if (!mWindow && application.GetRootWindows().GetCount() != 0)
    mWindow = application.GetRootWindows().ElementAt(0);
  // SetCursor hands back the cursor it replaces, which the destructor needs.
  if (mWindow)
    mPreviousCursor = mWindow->SetCursor(application.GetCursor(kCursorWait));
  application.SetStatusText(statusText, true);
  application.OnIdle(true);
}

LWaitCursorScope::~LWaitCursorScope() {
  if (mWindow)
    mWindow->SetCursor(mPreviousCursor);
  mApplication.RestoreStatusText(false);
}

}  // namespace BV
