#include "support/GLTestWindow.h"

#include <dlfcn.h>
#include <link.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <mutex>
#include <string>
#include <string_view>

namespace BV::Test {

namespace {

// Mesa unloads its DRI driver when the last display that uses it closes. What the driver keeps
// in its globals for the life of the process (its software renderer's records) then looks lost
// to LeakSanitizer, with no frame left that could name the driver. Each driver loaded by now is
// kept to the end of the process instead; its handle is never closed.
void KeepOpenGlDriversLoaded() {
  std::vector<std::string> drivers;
  dl_iterate_phdr(
      [](dl_phdr_info *info, size_t, void *found) {
        const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
        if (name.ends_with("_dri.so"))
          static_cast<std::vector<std::string> *>(found)->emplace_back(name);
        return 0;
      },
      &drivers);
  for (const std::string &driver : drivers)
    dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace

GLTestWindow::GLTestWindow(const Platform::GlDisplay &display, int format, int width, int height)
    : mDisplay(display), mWidth(width), mHeight(height) {
  // The pixel format was chosen on this display, so its driver is loaded.
  static std::once_flag kept;
  std::call_once(kept, KeepOpenGlDriversLoaded);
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
  attributes.colormap = XCreateColormap(x, root, visual->visual, AllocNone);
  attributes.border_pixel = 0;
  mWindow = XCreateWindow(x, root, 0, 0, unsigned(width), unsigned(height), 0, visual->depth, InputOutput,
                          visual->visual, CWColormap | CWBorderPixel, &attributes);
  XFreeColormap(x, attributes.colormap);
  XFree(visual);
  XMapWindow(x, mWindow);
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
      pixels.push_back(uint32_t(XGetPixel(image, column, row) & 0xFFFFFF));
    }
  }
  XDestroyImage(image);
  return pixels;
}

}  // namespace BV::Test
