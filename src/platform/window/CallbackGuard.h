#pragma once

#include <exception>
#include <string>

#include "platform/system/DebugOutput.h"
#include "platform/window/MessageLoop.h"

namespace BV::Platform {

// Runs the part of a GTK callback that calls out of the window layer: an exception must not
// cross into GTK's C code, so it is written to the debug output and carried to the message loop,
// which raises it once the callback has returned (MessageLoop::CarryException).
template <class Call>
void GuardCallback(const char *what, Call &&call) noexcept {
  try {
    call();
  } catch (const std::exception &error) {
    WriteDebugOutput(std::string("window layer: ") + what + ": " + error.what() + "\n");
    MessageLoop::CarryException(std::current_exception());
  } catch (...) {
    WriteDebugOutput(std::string("window layer: ") + what + ": unknown exception\n");
    MessageLoop::CarryException(std::current_exception());
  }
}

}  // namespace BV::Platform
