#pragma once

#include <functional>

namespace BV::Test {

// Runs the window layer's message loop with the application's idle passes (none without an
// application) until the condition holds; false when the time-out passed first. `idlePasses`,
// when given, counts the passes.
bool RunIdleLoopUntil(const std::function<bool()> &condition, int timeoutMs = 3000, int *idlePasses = nullptr);

}  // namespace BV::Test
