#pragma once

#include <string>

#include "framework/controlbase/ControlFactory.h"
#include "framework/core/Geometry.h"
#include "framework/window/OSWindow.h"

namespace BV::Test {

// A real window drawing through the 2D renderer, its client area at `client` on the screen;
// null, with a test failure, when it or its renderer cannot be made. The window owns itself.
OSWindow *OpenTestWindow(const std::string &title, const RectT<int32_t> &client);

// Makes the factory's top-level control `name` the window's root control, then shows the window
// and waits until it is active and has the keyboard focus; false, with a test failure, when a
// step fails.
bool ShowSkinControl(OSWindow &window, LControlFactory &factory, const char16_t *name);

}  // namespace BV::Test
