#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "support/TestFolders.h"

namespace BV::Test {

// A display of the test's own with a window manager on it (openbox), as a user's desktop has:
// an Xvfb server and the manager, started before the window layer so that they become the
// process's DISPLAY, and ended (SIGTERM) with the object. The shared test display stays free of
// a window manager, which the other gui tests expect.
class WindowManagerDisplay {
public:
  // Without `startManager` the display has no window manager, unless the test plays one.
  explicit WindowManagerDisplay(bool startManager = true);
  ~WindowManagerDisplay();
  WindowManagerDisplay(const WindowManagerDisplay &) = delete;
  WindowManagerDisplay &operator=(const WindowManagerDisplay &) = delete;

  // Empty once the manager runs on the display; else why it does not.
  const std::string &Problem() const { return mProblem; }

private:
  bool StartServer();
  bool WaitForManager() const;

  std::string mProblem;
  std::string mName;  // ":<number>"
  pid_t mServer = -1;
  pid_t mManager = -1;
  std::optional<ScopedVariable> mDisplay;
};

}  // namespace BV::Test
