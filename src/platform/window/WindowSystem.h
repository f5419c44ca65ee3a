#pragma once

#include <functional>
#include <string>

#include "platform/gl/GlDisplay.h"

namespace BV::Platform {

// The connection to the window system: GTK 3 on X11 with a window scale of 1, so that a pixel of
// a window is a pixel of the screen. The thread that initialises it is the UI thread; every
// operation of the window layer runs there unless it says otherwise.
class WindowSystem {
public:
  // Opens the display once; false, with the reason, when there is none.
  static bool Init(std::string &error);
  static bool IsInitialized();
  static bool IsUiThread();
  // Reads GTK's theme and settings, which it otherwise reads when the first window or setting is
  // asked for: the longest part of its start, which the program can do while another thread works.
  static void LoadSettings();
  // The OpenGL display on the window system's own X connection, which OpenGL windows are drawn
  // through; null before Init or when the display has no GLX.
  static const GlDisplay *GetGlDisplay();
  // What is still to be done when the connection to the display is lost, the window system of no
  // use any more; the process then ends with 1, as it does without a handler. Null: nothing.
  static void SetConnectionLostHandler(std::function<void()> handler);
};

}  // namespace BV::Platform
