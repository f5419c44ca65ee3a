/*
 * Wraps GLX on one X display: it picks framebuffer configurations, creates windows and contexts to
 * match, makes contexts current and swaps buffers. A pixel format passes between the methods as a
 * plain configuration id, which FindConfig looks up again when needed, so no configuration handle
 * is stored. Calls that create, destroy, bind or swap run under an XErrorTrap, whose first error
 * becomes the GlError result. The usual order is Open or Borrow, ChoosePixelFormat, a window and a
 * context of that format, then MakeCurrent and SwapBuffers.
 */
#include "platform/gl/GlDisplay.h"

#include "platform/gl/XErrorTrap.h"

#include <GL/glx.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

namespace BV::Platform {

namespace {

Display *AsX(void *display) { return static_cast<Display *>(display); }

GLXContext AsGlx(GlContext context) { return reinterpret_cast<GLXContext>(context); }

GlError Failure(GlFailure failure, std::string text) { return {failure, 0, std::move(text)}; }

// Takes the code as an argument so that it serves both Finish, which waits for the server, and
// Received, which does not.
GlError ErrorOf(const XErrorTrap &trap, int code) {
  if (code == 0) {
    return {};
  }
  return {GlFailure::XError, code, trap.ErrorText()};
}

// The trap's error, if the server refused one of the requests.
GlError TrapResult(XErrorTrap &trap) { return ErrorOf(trap, trap.Finish()); }

bool HasWord(std::string_view list, std::string_view word) {
  // An empty word is found at every position and would never move the search forward, so the loop
  // below could run forever.
  if (word.empty()) {
    return false;
  }
  size_t at = 0;
  while ((at = list.find(word, at)) != std::string_view::npos) {
    const size_t end = at + word.size();
    // A hit counts only between blanks or the ends of the list. Looking for "GLX_EXT_swap_control"
    // in "GLX_EXT_swap_control_tear GLX_EXT_swap_control", the hit at 0 ends at 20, before "_",
    // and is passed over; the hit at 26 ends with the list and counts.
    if ((at == 0 || list[at - 1] == ' ') && (end == list.size() || list[end] == ' ')) {
      return true;
    }
    // Skipping the whole hit loses nothing while the word has no blank in it, since a valid match
    // must follow a blank.
    at = end;
  }
  return false;
}

std::string Hex(unsigned long value) {
  // The longest 64-bit value needs 19 bytes: "0x", 16 digits and the terminator.
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", value);
  return text;
}

int Attribute(Display *display, GLXFBConfig config, int attribute) {
  int value = 0;
  // A failed query reads as 0, which callers take as no bits, false or no match.
  if (glXGetFBConfigAttrib(display, config, attribute, &value) != Success) {
    return 0;
  }
  return value;
}

// The configuration a format number names, or null.
GLXFBConfig FindConfig(Display *display, int screen, int format) {
  int count = 0;
  GLXFBConfig *configs = glXGetFBConfigs(display, screen, &count);
  GLXFBConfig found = nullptr;
  for (int i = 0; i < count && found == nullptr; ++i) {
    if (Attribute(display, configs[i], GLX_FBCONFIG_ID) == format) {
      found = configs[i];
    }
  }
  // Only the array is freed; the configuration handle in found belongs to GLX and stays usable.
  if (configs != nullptr) {
    XFree(configs);
  }
  return found;
}

GlError UnknownFormat(int format) {
  return Failure(GlFailure::UnknownFormat,
                 "There is no pixel format " + Hex(static_cast<unsigned long>(format)));
}

}  // namespace

GlResult<std::unique_ptr<GlDisplay>> GlDisplay::Open(const std::string &name) {
  Display *display = XOpenDisplay(name.empty() ? nullptr : name.c_str());
  if (display == nullptr) {
    // XDisplayName gives the name Xlib really tried, so the message shows the value of $DISPLAY
    // when no name was passed.
    const char *shown = XDisplayName(name.empty() ? nullptr : name.c_str());
    return {nullptr, Failure(GlFailure::NoDisplay,
                             std::string("Cannot open the X display \"") + (shown ? shown : "") + "\"")};
  }
  // Borrow never takes ownership. On success the new object is told to close the connection; on
  // failure there is no object to do so, and it is closed here.
  auto result = Borrow(display);
  if (result.Ok()) {
    result.value->mOwned = true;
  } else {
    XCloseDisplay(display);
  }
  return result;
}

GlResult<std::unique_ptr<GlDisplay>> GlDisplay::Borrow(void *xDisplay) {
  if (xDisplay == nullptr) {
    return {nullptr, Failure(GlFailure::NoDisplay, "No X display")};
  }
  int major = 0;
  int minor = 0;
  // The framebuffer configuration calls used throughout came with GLX 1.3, so 1.2 is turned down
  // while 1.4 passes.
  if (!glXQueryVersion(AsX(xDisplay), &major, &minor) || major < 1 || (major == 1 && minor < 3)) {
    return {nullptr, Failure(GlFailure::NoGlx, "The X display does not offer GLX 1.3")};
  }
  return {std::unique_ptr<GlDisplay>(new GlDisplay(xDisplay, false)), {}};
}

GlDisplay::GlDisplay(void *xDisplay, bool owned)
    : mDisplay(xDisplay), mOwned(owned), mScreen(DefaultScreen(AsX(xDisplay))) {}

// Windows and contexts are not tracked here: on a borrowed connection, those not deleted by the
// caller live on after this object.
GlDisplay::~GlDisplay() {
  if (mOwned) {
    XCloseDisplay(AsX(mDisplay));
  }
}

void *GlDisplay::XDisplay() const { return mDisplay; }

GlResult<int> GlDisplay::ChoosePixelFormat(const GlPixelFormatRequest &request) const {
  // Without the extension GLX does not know the swap method attribute, so the request fails before
  // the attribute is used.
  if (request.swapCopy && !HasExtension("GLX_OML_swap_method")) {
    return {0, Failure(GlFailure::NoMatchingFormat, "The display has no pixel format that swaps by copying")};
  }
  // Integer division, then a clamp to what one channel can hold: 32 / 3 is 10 and becomes 8, 16 /
  // 3 is 5, and a negative request becomes 0.
  const int channelBits = std::clamp(request.colorBits / 3, 0, 8);
  // Attribute and value pairs. The sizes are minimums, but GLX_DOUBLEBUFFER must match exactly:
  // asking for False excludes double-buffered formats.
  std::vector<int> attributes = {
      GLX_X_RENDERABLE,  True,
      GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
      GLX_RENDER_TYPE,   GLX_RGBA_BIT,
      GLX_X_VISUAL_TYPE, GLX_TRUE_COLOR,
      GLX_DOUBLEBUFFER,  request.doubleBuffer ? True : False,
      GLX_RED_SIZE,      channelBits,
      GLX_GREEN_SIZE,    channelBits,
      GLX_BLUE_SIZE,     channelBits,
      GLX_ALPHA_SIZE,    request.alphaBits,
      GLX_DEPTH_SIZE,    request.depthBits,
      GLX_STENCIL_SIZE,  request.stencilBits,
  };
  if (request.swapCopy) {
    attributes.insert(attributes.end(), {GLX_SWAP_METHOD_OML, GLX_SWAP_COPY_OML});
  }
  // GLX reads the pairs up to None, so the optional swap method pair has to go in before it.
  attributes.push_back(None);

  Display *display = AsX(mDisplay);
  XErrorTrap trap(display);
  int count = 0;
  GLXFBConfig *configs = glXChooseFBConfig(display, mScreen, attributes.data(), &count);
  // GLX sorts the matches best first: fast before slow, then by colour depth.
  const int format = count > 0 ? Attribute(display, configs[0], GLX_FBCONFIG_ID) : 0;
  if (configs != nullptr) {
    XFree(configs);
  }
  // Checked before the count, so that a request the server refused is reported as an X error and
  // not as a lack of matching formats.
  if (GlError error = TrapResult(trap)) {
    return {0, error};
  }
  if (count <= 0) {
    return {0, Failure(GlFailure::NoMatchingFormat, "No pixel format meets the request")};
  }
  return {format, {}};
}

GlResult<GlPixelFormat> GlDisplay::DescribePixelFormat(int format) const {
  Display *display = AsX(mDisplay);
  GLXFBConfig config = FindConfig(display, mScreen, format);
  if (config == nullptr) {
    return {{}, UnknownFormat(format)};
  }
  GlPixelFormat described;
  described.doubleBuffer = Attribute(display, config, GLX_DOUBLEBUFFER) != 0;
  described.swapCopy = HasExtension("GLX_OML_swap_method") &&
                       Attribute(display, config, GLX_SWAP_METHOD_OML) == GLX_SWAP_COPY_OML;
  described.slow = Attribute(display, config, GLX_CONFIG_CAVEAT) == GLX_SLOW_CONFIG;
  described.redBits = Attribute(display, config, GLX_RED_SIZE);
  described.greenBits = Attribute(display, config, GLX_GREEN_SIZE);
  described.blueBits = Attribute(display, config, GLX_BLUE_SIZE);
  described.alphaBits = Attribute(display, config, GLX_ALPHA_SIZE);
  described.depthBits = Attribute(display, config, GLX_DEPTH_SIZE);
  described.stencilBits = Attribute(display, config, GLX_STENCIL_SIZE);
  // A configuration that cannot draw to windows has no visual. Its visualId stays 0, which
  // CheckWindowFormat and CreateHiddenWindow then fail to match.
  if (XVisualInfo *visual = glXGetVisualFromFBConfig(display, config)) {
    described.visualId = visual->visualid;
    described.visualDepth = visual->depth;
    XFree(visual);
  }
  return {described, {}};
}

GlError GlDisplay::CheckWindowFormat(GlDrawable window, int format) const {
  const auto described = DescribePixelFormat(format);
  if (!described.Ok()) {
    return described.error;
  }
  XWindowAttributes attributes{};
  {
    // A window id that no longer exists raises an X error, which the trap turns into the result;
    // the status test below covers a failure without one.
    XErrorTrap trap(AsX(mDisplay));
    const Status got = XGetWindowAttributes(AsX(mDisplay), window, &attributes);
    if (GlError error = TrapResult(trap)) {
      return error;
    }
    if (!got) {
      return Failure(GlFailure::Refused, "The window " + Hex(window) + " cannot be queried");
    }
  }
  // The window gives a pointer to its visual and the format an id, so the ids are compared.
  const VisualID visual = XVisualIDFromVisual(attributes.visual);
  if (visual != described.value.visualId) {
    return Failure(GlFailure::VisualMismatch, "The window's visual " + Hex(visual) +
                                                  " is not the pixel format's visual " +
                                                  Hex(described.value.visualId));
  }
  return {};
}

GlResult<GlDrawable> GlDisplay::CreateHiddenWindow(int format) const {
  const auto described = DescribePixelFormat(format);
  if (!described.Ok()) {
    return {0, described.error};
  }
  Display *display = AsX(mDisplay);
  XVisualInfo wanted{};
  wanted.visualid = described.value.visualId;
  int count = 0;
  // Turns the id back into the visual pointer and depth that XCreateWindow needs; the mask makes
  // visualid the only field compared.
  XVisualInfo *visual = XGetVisualInfo(display, VisualIDMask, &wanted, &count);
  if (visual == nullptr) {
    return {0, Failure(GlFailure::Refused, "The pixel format " + Hex(static_cast<unsigned long>(format)) +
                                               " has no window visual")};
  }
  XErrorTrap trap(display);
  const Window root = RootWindow(display, visual->screen);
  XSetWindowAttributes attributes{};
  // The format's visual may differ from the root window's. A colormap and border inherited from
  // the parent would then make the server refuse the window with BadMatch, so both are set
  // explicitly.
  attributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
  attributes.border_pixel = 0;
  const Window window = XCreateWindow(display, root, 0, 0, 1, 1, 0, visual->depth, InputOutput, visual->visual,
                                      CWColormap | CWBorderPixel, &attributes);
  // The window holds its own reference to the colormap.
  XFreeColormap(display, attributes.colormap);
  XFree(visual);
  if (GlError error = TrapResult(trap)) {
    return {0, error};
  }
  return {window, {}};
}

GlError GlDisplay::DestroyWindow(GlDrawable window) const {
  XErrorTrap trap(AsX(mDisplay));
  XDestroyWindow(AsX(mDisplay), window);
  return TrapResult(trap);
}

GlResult<GlContext> GlDisplay::CreateContext(int format) const {
  Display *display = AsX(mDisplay);
  GLXFBConfig config = FindConfig(display, mScreen, format);
  if (config == nullptr) {
    return {nullptr, UnknownFormat(format)};
  }
  // A context made without attributes is a legacy one: the fixed-function pipeline and every
  // compatibility feature stay available.
  XErrorTrap trap(display);
  // The null share list means the context shares no textures or display lists with another; True
  // asks for direct rendering.
  GLXContext context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
  GlError error = TrapResult(trap);
  // GLX may hand back a context although the server refused the request. It is destroyed here, so
  // a result with an error always carries a null context.
  if (error && context != nullptr) {
    glXDestroyContext(display, context);
    context = nullptr;
  }
  if (!error && context == nullptr) {
    error = Failure(GlFailure::Refused, "GLX cannot create a rendering context for pixel format " +
                                            Hex(static_cast<unsigned long>(format)));
  }
  return {reinterpret_cast<GlContext>(context), error};
}

GlError GlDisplay::DeleteContext(GlContext context) const {
  // Deleting no context succeeds, so callers need not check first.
  if (context == nullptr) {
    return {};
  }
  XErrorTrap trap(AsX(mDisplay));
  glXDestroyContext(AsX(mDisplay), AsGlx(context));
  return TrapResult(trap);
}

GlError GlDisplay::MakeCurrent(GlDrawable drawable, GlContext context) const {
  if (context == nullptr || drawable == 0) {
    return Failure(GlFailure::Refused, "A context is made current on a drawable, and both are needed");
  }
  Display *display = AsX(mDisplay);
  XErrorTrap trap(display);
  // GLX keeps what it sets up for a drawable even when the drawable does not exist, and its
  // clean-up then fails inside a later call; so a missing drawable stops here.
  Window root = 0;
  int x = 0;
  int y = 0;
  unsigned int width = 0;
  unsigned int height = 0;
  unsigned int border = 0;
  unsigned int depth = 0;
  // The geometry itself is ignored. A missing drawable shows up as an X error in the trap, which
  // is why the returned status is not looked at.
  XGetGeometry(display, drawable, &root, &x, &y, &width, &height, &border, &depth);
  // The call waited for its reply, so the server's answer to every request before it is in: a
  // frame needs no second round trip to the server here.
  if (GlError error = ErrorOf(trap, trap.Received())) {
    return error;
  }
  const Bool made = glXMakeCurrent(display, drawable, AsGlx(context));
  if (GlError error = TrapResult(trap)) {
    return error;
  }
  // GLX can also refuse without any X error, and then only this return value tells.
  if (!made) {
    return Failure(GlFailure::Refused, "GLX cannot make the context current on the drawable " + Hex(drawable));
  }
  return {};
}

GlError GlDisplay::ReleaseCurrent() const {
  XErrorTrap trap(AsX(mDisplay));
  // GLX accepts a missing drawable only together with a null context; the pair detaches the
  // calling thread's current context.
  const Bool released = glXMakeCurrent(AsX(mDisplay), None, nullptr);
  if (GlError error = TrapResult(trap)) {
    return error;
  }
  if (!released) {
    return Failure(GlFailure::Refused, "GLX cannot release the current context");
  }
  return {};
}

GlError GlDisplay::SwapBuffers(GlDrawable drawable) const {
  XErrorTrap trap(AsX(mDisplay));
  // Returns nothing, so the trap is the only source of a failure. Reading it waits for the server,
  // which costs a round trip on each swap.
  glXSwapBuffers(AsX(mDisplay), drawable);
  return TrapResult(trap);
}

std::string GlDisplay::ExtensionString() const {
  const char *extensions = glXQueryExtensionsString(AsX(mDisplay), mScreen);
  // A null answer becomes an empty list, in which HasExtension finds nothing.
  return extensions != nullptr ? extensions : "";
}

// The list is queried again on each call; the temporary string lives until HasWord has returned,
// so the view into it holds.
bool GlDisplay::HasExtension(std::string_view name) const { return HasWord(ExtensionString(), name); }

void (*GlDisplay::GetProcAddress(const char *name))() {
  if (name == nullptr || *name == '\0') {
    return nullptr;
  }
  return glXGetProcAddressARB(reinterpret_cast<const GLubyte *>(name));
}

}  // namespace BV::Platform
