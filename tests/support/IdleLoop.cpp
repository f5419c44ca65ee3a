/*
 * Drives the message loop from a test until a condition holds or time runs out.
 */
#include "support/IdleLoop.h"

#include <chrono>

#include "framework/core/ApplicationServices.h"
#include "platform/window/MessageLoop.h"

namespace BV::Test {

bool RunIdleLoopUntil(const std::function<bool()> &condition, int timeoutMs, int *idlePasses) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // A condition that already holds returns without a pass.
  bool held = condition();
  if (held)
    return true;
  Platform::MessageLoop loop([&](int count) {
    if (idlePasses)
      ++*idlePasses;
    IApplicationServices *application = GetApplication();
    const bool more =
        application && application->OnIdle(count == 0) && count < Platform::MessageLoop::kLastIdleCount;
    // Checked after the idle work and before the clock, so a condition met in a late pass still
    // counts as success.
    held = condition();
    if (held || std::chrono::steady_clock::now() >= end)
      loop.End(0);
    return more;
  });
  loop.Run();
  return held;
}

}  // namespace BV::Test
