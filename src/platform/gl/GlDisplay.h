#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace BV::Platform {

// Why a call of the GL layer failed.
enum class GlFailure {
  None,
  NoDisplay,         // the X display cannot be reached
  NoGlx,             // the display has no GLX 1.3
  NoMatchingFormat,  // no framebuffer configuration meets the request
  UnknownFormat,     // the format number names no configuration of the screen
  VisualMismatch,    // the window was not created with the format's visual
  XError,            // the X server refused a request; code holds the X error code
  Refused,           // GLX said no without an X error
};

// The outcome of a call: no failure, or what went wrong in words fit for a message box.
struct GlError {
  GlFailure failure = GlFailure::None;
  int code = 0;  // the X error code for GlFailure::XError, else 0
  std::string text;

  explicit operator bool() const { return failure != GlFailure::None; }
};

template <class T>
struct GlResult {
  T value{};
  GlError error;

  bool Ok() const { return !error; }
};

// What a drawing window's pixel format must offer. Sizes are minimums; 0 asks for none.
struct GlPixelFormatRequest {
  bool doubleBuffer = true;
  // Only formats whose buffer swap copies the back buffer, leaving it intact.
  bool swapCopy = false;
  // Bits of red, green and blue together, counted as a 32-bit pixel counts them: 24 and 32 both
  // ask for 8 bits a channel, 16 for 5. Alpha is asked for on its own.
  int colorBits = 32;
  int alphaBits = 0;
  int depthBits = 0;
  int stencilBits = 0;
};

// A chosen pixel format as the driver reports it.
struct GlPixelFormat {
  bool doubleBuffer = false;
  bool swapCopy = false;  // a swap copies the back buffer to the front
  bool slow = false;      // the driver marks the format as slow (a generic, unaccelerated path)
  int redBits = 0;
  int greenBits = 0;
  int blueBits = 0;
  int alphaBits = 0;
  int depthBits = 0;
  int stencilBits = 0;
  // The X visual a window needs to be drawn into with this format.
  unsigned long visualId = 0;
  int visualDepth = 0;
};

// An X window (or other GLX drawable) by its id.
using GlDrawable = unsigned long;

// A rendering context; null is none.
struct GlContextTag;
using GlContext = GlContextTag *;

// OpenGL on an X display through GLX: pixel formats, legacy (compatibility) contexts, making
// them current, swapping. Pixel formats are numbered by the configuration id GLX gives them, so a
// number stays valid for the display's lifetime. X errors raised by a call become its error
// result instead of ending the process. Use from one thread (the UI thread).
class GlDisplay {
public:
  // Opens a connection of its own to the named display ("" for $DISPLAY).
  static GlResult<std::unique_ptr<GlDisplay>> Open(const std::string &name);
  // Works on a connection someone else owns (an Xlib Display*), such as the window layer's.
  static GlResult<std::unique_ptr<GlDisplay>> Borrow(void *xDisplay);

  GlDisplay(const GlDisplay &) = delete;
  GlDisplay &operator=(const GlDisplay &) = delete;
  ~GlDisplay();

  // The Xlib Display* this layer works on.
  void *XDisplay() const;

  // The best RGBA window format that meets the request, preferring fast formats.
  GlResult<int> ChoosePixelFormat(const GlPixelFormatRequest &request) const;
  GlResult<GlPixelFormat> DescribePixelFormat(int format) const;
  // A window's visual is fixed at creation; this checks that it is the format's.
  GlError CheckWindowFormat(GlDrawable window, int format) const;

  // An unmapped 1 x 1 window with the format's visual: somewhere to make a context current before
  // any real window is touched.
  GlResult<GlDrawable> CreateHiddenWindow(int format) const;
  GlError DestroyWindow(GlDrawable window) const;

  // A direct, legacy (compatibility profile) context for drawables of the format.
  GlResult<GlContext> CreateContext(int format) const;
  GlError DeleteContext(GlContext context) const;
  GlError MakeCurrent(GlDrawable drawable, GlContext context) const;
  GlError ReleaseCurrent() const;
  GlError SwapBuffers(GlDrawable drawable) const;

  // The GLX extensions of the screen, separated by blanks.
  std::string ExtensionString() const;
  // Whether the extension string holds the name as a whole word.
  bool HasExtension(std::string_view name) const;
  // An OpenGL or GLX function by name, or null. Drivers may return a stub for any "gl" name, so
  // check the extension string before calling an extension's function.
  static void (*GetProcAddress(const char *name))();

private:
  GlDisplay(void *xDisplay, bool owned);

  void *mDisplay;
  bool mOwned;
  int mScreen;
};

}  // namespace BV::Platform
