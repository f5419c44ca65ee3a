#pragma once

#include <cstdint>
#include <vector>

#include "platform/gl/GlDisplay.h"

namespace BV::Test {

// A mapped X window of the pixel format's visual on a GL display, which OpenGL draws into, and
// what it shows read back from the X server.
class GLTestWindow {
public:
  // Creates and maps the window; Get() is 0 when it cannot be made.
  GLTestWindow(const Platform::GlDisplay &display, int format, int width, int height);
  ~GLTestWindow();
  GLTestWindow(const GLTestWindow &) = delete;
  GLTestWindow &operator=(const GLTestWindow &) = delete;

  Platform::GlDrawable Get() const { return mWindow; }
  int GetWidth() const { return mWidth; }
  int GetHeight() const { return mHeight; }
  // What the window shows, row by row from the top, as 0xRRGGBB.
  std::vector<uint32_t> Capture() const;

private:
  const Platform::GlDisplay &mDisplay;
  int mWidth;
  int mHeight;
  Platform::GlDrawable mWindow = 0;
};

}  // namespace BV::Test
