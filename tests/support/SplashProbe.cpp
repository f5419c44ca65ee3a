/*
 * Watches the splash window from outside through a separate X connection, and plays the parts of
 * window manager and compositing manager on the root window. Each query searches the root's
 * children afresh and keeps no window ID, so a splash that closes and reopens is found again. The
 * members that touch the display need an open connection, so a test has to ask IsAvailable first.
 * What the probe published is withdrawn when it is destroyed.
 */
#include "support/SplashProbe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <thread>

namespace BV::Test {

namespace {

Display *AsX(void *display) { return static_cast<Display *>(display); }

// A window that went between finding it and reading it is no failure of the test: the default
// handler would end the process.
int IgnoreError(Display *, XErrorEvent *) { return 0; }

}  // namespace

SplashProbe::SplashProbe() : mDisplay(XOpenDisplay(nullptr)) {
  // Xlib keeps one error handler for the whole process, not one per display, so the previous one
  // is kept for the destructor to put back.
  if (mDisplay)
    mPreviousHandler = reinterpret_cast<void *>(XSetErrorHandler(IgnoreError));
}

SplashProbe::~SplashProbe() {
  if (!mDisplay)
    return;
  // Cleanup still sends requests, so it comes before the display is closed, and the tolerant error
  // handler stays in place until the end.
  ClaimCompositor(false);
  SetWorkAreas({});
  XCloseDisplay(AsX(mDisplay));
  XSetErrorHandler(reinterpret_cast<XErrorHandler>(mPreviousHandler));
}

int SplashProbe::ScreenWidth() const { return DisplayWidth(AsX(mDisplay), DefaultScreen(AsX(mDisplay))); }

int SplashProbe::ScreenHeight() const { return DisplayHeight(AsX(mDisplay), DefaultScreen(AsX(mDisplay))); }

unsigned long SplashProbe::FindWindow() const {
  Display *display = AsX(mDisplay);
  // The round trip makes the server handle all earlier requests of this connection before the tree
  // is read.
  XSync(display, False);
  Window root = 0;
  Window parent = 0;
  Window *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    return 0;
  Window found = 0;
  // Only direct children of the root are looked at, so a window placed inside a window manager's
  // frame would not be found. The search ends at the first match.
  for (unsigned i = 0; i < count && !found; ++i) {
    XClassHint hint{};
    XWindowAttributes attributes{};
    if (XGetClassHint(display, children[i], &hint)) {
      // A window that exists but is not mapped does not count as shown.
      if (hint.res_class && std::strcmp(hint.res_class, "SplashWnd") == 0 &&
          XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
        found = children[i];
      // Xlib hands both strings over to the caller, whether or not the class matched.
      XFree(hint.res_name);
      XFree(hint.res_class);
    }
  }
  if (children)
    XFree(children);
  return found;
}

bool SplashProbe::IsShown() const { return FindWindow() != 0; }

bool SplashProbe::WaitShown(bool shown, std::chrono::milliseconds timeout) const {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // The state is tested before the clock, so one that already holds returns true even with a zero
  // timeout.
  while (IsShown() != shown) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

SplashProbe::Geometry SplashProbe::GetGeometry() const {
  const Window window = FindWindow();
  XWindowAttributes attributes{};
  if (!window || !XGetWindowAttributes(AsX(mDisplay), window, &attributes))
    return {};
  // X gives the position relative to the parent; the parent here is the root, so these are screen
  // coordinates.
  return {attributes.x, attributes.y, attributes.width, attributes.height, attributes.depth};
}

std::vector<uint32_t> SplashProbe::GetRow(int y) const {
  const Window window = FindWindow();
  const Geometry geometry = GetGeometry();
  std::vector<uint32_t> row;
  if (!window)
    return row;
  XImage *image = XGetImage(AsX(mDisplay), window, 0, y, static_cast<unsigned>(geometry.width), 1, AllPlanes, ZPixmap);
  if (!image)
    return row;
  // The mask drops the top byte: 0xFF102030 becomes 0x102030.
  for (int x = 0; x < geometry.width; ++x)
    row.push_back(static_cast<uint32_t>(XGetPixel(image, x, 0)) & 0xFFFFFF);
  XDestroyImage(image);
  return row;
}

// Fetches the whole row for one pixel, so GetRow is cheaper for several pixels of a row. An x
// outside the row gives 0, which a black pixel gives too.
uint32_t SplashProbe::GetPixel(int x, int y) const {
  const std::vector<uint32_t> row = GetRow(y);
  return x >= 0 && static_cast<size_t>(x) < row.size() ? row[static_cast<size_t>(x)] : 0;
}

void SplashProbe::SetWorkAreas(const std::vector<long> &areas, long currentDesktop) {
  Display *display = AsX(mDisplay);
  const Window root = DefaultRootWindow(display);
  const Atom workArea = XInternAtom(display, "_NET_WORKAREA", False);
  const Atom desktop = XInternAtom(display, "_NET_CURRENT_DESKTOP", False);
  // Xlib takes format 32 data as an array of long, even where long has 64 bits, hence the element
  // type. The count is in values, not bytes: two desktops give 8.
  if (areas.empty())
    XDeleteProperty(display, root, workArea);
  else
    XChangeProperty(display, root, workArea, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(areas.data()), static_cast<int>(areas.size()));
  if (currentDesktop < 0)
    XDeleteProperty(display, root, desktop);
  else
    XChangeProperty(display, root, desktop, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&currentDesktop), 1);
  XSync(display, False);
}

void SplashProbe::ClaimCompositor(bool claim) {
  Display *display = AsX(mDisplay);
  // The selection is named per screen: screen 0 gives "_NET_WM_CM_S0".
  const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
  const Atom selection = XInternAtom(display, name.c_str(), False);
  // A selection needs a window as its owner; this one is never mapped, and repeated claims reuse
  // it.
  if (claim && !mSelectionWindow)
    mSelectionWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, selection, claim ? mSelectionWindow : None, CurrentTime);
  if (!claim && mSelectionWindow) {
    XDestroyWindow(display, mSelectionWindow);
    mSelectionWindow = 0;
  }
  XSync(display, False);
}

bool SplashProbe::HasArgbVisual() const {
  XVisualInfo info{};
  return XMatchVisualInfo(AsX(mDisplay), DefaultScreen(AsX(mDisplay)), 32, TrueColor, &info) != 0;
}

}  // namespace BV::Test
