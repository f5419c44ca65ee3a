/*
 * Makes an X window whose visual matches a chosen GL pixel format and reads its pixels back
 * through the X server. It keeps a reference to the display, which must outlive it. If the format
 * or its visual is not found, no window is made and the handle stays 0.
 */
#include "support/GLTestWindow.h"

#include "support/OpenGlDrivers.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace BV::Test {

GLTestWindow::GLTestWindow(const Platform::GlDisplay &display, int format, int width, int height)
    : mDisplay(display), mWidth(width), mHeight(height) {
  // The pixel format was chosen on this display, so its driver is loaded.
  KeepOpenGlDriversLoaded();
  const auto described = display.DescribePixelFormat(format);
  if (!described.Ok()) {
    return;
  }
  auto *x = static_cast<Display *>(display.XDisplay());
  XVisualInfo wanted{};
  wanted.visualid = described.value.visualId;
  int count = 0;
  XVisualInfo *visual = XGetVisualInfo(x, VisualIDMask, &wanted, &count);
  if (visual == nullptr) {
    return;
  }
  const Window root = RootWindow(x, visual->screen);
  XSetWindowAttributes attributes{};
  // X refuses a window whose visual differs from its parent's unless it gets a matching colormap
  // and a border pixel.
  attributes.colormap = XCreateColormap(x, root, visual->visual, AllocNone);
  attributes.border_pixel = 0;
  mWindow = XCreateWindow(x, root, 0, 0, unsigned(width), unsigned(height), 0, visual->depth, InputOutput,
                          visual->visual, CWColormap | CWBorderPixel, &attributes);
  XFreeColormap(x, attributes.colormap);
  XFree(visual);
  XMapWindow(x, mWindow);
  // Waits until the server has handled the creation and mapping, so the window exists there when
  // the constructor returns.
  XSync(x, False);
}

GLTestWindow::~GLTestWindow() {
  if (mWindow != 0) {
    XDestroyWindow(static_cast<Display *>(mDisplay.XDisplay()), mWindow);
    XSync(static_cast<Display *>(mDisplay.XDisplay()), False);
  }
}

std::vector<uint32_t> GLTestWindow::Capture() const {
  std::vector<uint32_t> pixels;
  auto *x = static_cast<Display *>(mDisplay.XDisplay());
  XSync(x, False);
  XImage *image = XGetImage(x, mWindow, 0, 0, unsigned(mWidth), unsigned(mHeight), AllPlanes, ZPixmap);
  if (image == nullptr) {
    return pixels;
  }
  pixels.reserve(size_t(mWidth) * size_t(mHeight));
  for (int row = 0; row < mHeight; ++row) {
    for (int column = 0; column < mWidth; ++column) {
      // Keeps the low 24 bits: 0xFF102030 is stored as 0x102030.
      pixels.push_back(uint32_t(XGetPixel(image, column, row) & 0xFFFFFF));
    }
  }
  XDestroyImage(image);
  return pixels;
}

}  // namespace BV::Test
