// GoogleTest first: Xlib defines macros (None, Bool) that clash with its names.
#include <gtest/gtest.h>

#include "platform/gl/GlDisplay.h"
#include "platform/gl/XErrorTrap.h"
#include "support/GLTestWindow.h"
#include "support/OpenGlDrivers.h"

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using BV::Platform::GlContext;
using BV::Platform::GlDisplay;
using BV::Platform::GlDrawable;
using BV::Platform::GlFailure;
using BV::Platform::GlPixelFormatRequest;
using BV::Platform::XErrorTrap;

// A window that was never created, or is gone.
constexpr GlDrawable kNoSuchWindow = 0x3fffff0;

// The fixture and the GlDisplay work on one X connection, which the fixture opens and closes
// itself. Windows made by plain Xlib calls are listed in mWindows and destroyed by hand;
// GLTestWindow objects are owned through mTestWindows.
class GlDisplayGuiTest : public testing::Test {
protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) {
      GTEST_SKIP() << "needs an X display (DISPLAY is unset)";
    }
    mX = XOpenDisplay(nullptr);
    ASSERT_NE(mX, nullptr) << "cannot open the display in DISPLAY";
    auto borrowed = GlDisplay::Borrow(mX);
    ASSERT_TRUE(borrowed.Ok()) << borrowed.error.text;
    mGl = std::move(borrowed.value);
  }

  // GoogleTest runs this also after SetUp skipped or failed, so mX and mGl may be null here and
  // the lists empty.
  void TearDown() override {
    for (Window window : mWindows) {
      XDestroyWindow(mX, window);
    }
    // The order matters: these windows were built on *mGl, so they go before it, and mGl goes
    // before the connection it borrowed is closed.
    mTestWindows.clear();
    mGl.reset();
    // Whatever driver the test's GLX requests loaded stays when the display closes.
    BV::Test::KeepOpenGlDriversLoaded();
    if (mX != nullptr) {
      XCloseDisplay(mX);
    }
  }

  // A failed choice is recorded but does not stop the test; the result's value is returned even
  // then.
  int Choose(const GlPixelFormatRequest &request = {}) {
    const auto chosen = mGl->ChoosePixelFormat(request);
    EXPECT_TRUE(chosen.Ok()) << chosen.error.text;
    return chosen.value;
  }

  // A mapped 64 x 64 window with the visual of the format, as the window layer makes one.
  Window CreateWindow(int format) {
    mTestWindows.push_back(std::make_unique<BV::Test::GLTestWindow>(*mGl, format, 64, 64));
    EXPECT_NE(mTestWindows.back()->Get(), 0u);
    return mTestWindows.back()->Get();
  }

  // XCreateSimpleWindow takes the visual of the parent, here the root window, and not that of a
  // chosen format.
  Window CreateDefaultVisualWindow() {
    return Keep(XCreateSimpleWindow(mX, DefaultRootWindow(mX), 0, 0, 64, 64, 0, 0, 0));
  }

  Window Keep(Window window) {
    XMapWindow(mX, window);
    // Waits until the server has handled the creation and the mapping, so an error from either
    // shows up here and not in a later call under test.
    XSync(mX, False);
    mWindows.push_back(window);
    return window;
  }

  // Needs a current context. OpenGL counts y from the bottom of the window while XGetImage counts
  // from the top, so the two agree on a point only where the colour is uniform.
  static std::array<GLubyte, 4> PixelAt(GLenum buffer, int x, int y) {
    std::array<GLubyte, 4> pixel{};
    glReadBuffer(buffer);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
  }

  Display *mX = nullptr;
  std::unique_ptr<GlDisplay> mGl;
  std::vector<Window> mWindows;
  std::vector<std::unique_ptr<BV::Test::GLTestWindow>> mTestWindows;
};

TEST_F(GlDisplayGuiTest, DrawsIntoAWindowWithTheChosenFormatAndSwaps) {
  const int format = Choose();
  const auto described = mGl->DescribePixelFormat(format);
  ASSERT_TRUE(described.Ok()) << described.error.text;
  EXPECT_TRUE(described.value.doubleBuffer);
  EXPECT_GE(described.value.redBits, 8);
  EXPECT_GE(described.value.greenBits, 8);
  EXPECT_GE(described.value.blueBits, 8);
  EXPECT_NE(described.value.visualId, 0u);

  const Window window = CreateWindow(format);
  // An error result counts as true when something failed, so ASSERT_FALSE and EXPECT_FALSE on
  // these calls demand success.
  ASSERT_FALSE(mGl->CheckWindowFormat(window, format));
  const auto context = mGl->CreateContext(format);
  ASSERT_TRUE(context.Ok()) << context.error.text;
  ASSERT_FALSE(mGl->MakeCurrent(window, context.value));

  using GetCurrentContext = void *(*)();
  const auto current = reinterpret_cast<GetCurrentContext>(GlDisplay::GetProcAddress("glXGetCurrentContext"));
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current(), static_cast<void *>(context.value));

  // Multiples of 1/255 come back from an 8-bit channel as the same whole numbers: 51, 102 and 153,
  // or 0x33, 0x66 and 0x99. Alpha reads as 255 even if the format stores none, because a missing
  // alpha counts as 1.
  glClearColor(51 / 255.0f, 102 / 255.0f, 153 / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
  const std::array<GLubyte, 4> expected = {51, 102, 153, 255};
  EXPECT_EQ(PixelAt(GL_BACK, 10, 20), expected);

  EXPECT_FALSE(mGl->SwapBuffers(window));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // XGetImage goes through the X connection and not through OpenGL's command stream, so the swap
  // has to be finished before the window is read.
  glFinish();
  // What was drawn into the back buffer is now on show in the window.
  XImage *shown = XGetImage(mX, window, 10, 20, 1, 1, AllPlanes, ZPixmap);
  ASSERT_NE(shown, nullptr);
  // The mask drops the bits above the three colour bytes, which may hold padding or alpha;
  // 0x336699 is the clear colour with red in the highest byte.
  EXPECT_EQ(XGetPixel(shown, 0, 0) & 0xffffff, 0x336699u);
  XDestroyImage(shown);

  // GLX puts off destroying a context that is still current, so it is released first.
  EXPECT_FALSE(mGl->ReleaseCurrent());
  EXPECT_EQ(current(), nullptr);
  EXPECT_FALSE(mGl->DeleteContext(context.value));
}

TEST_F(GlDisplayGuiTest, SwapCopyFormatIsOfferedOnlyWhereTheDisplayCanSwapByCopying) {
  GlPixelFormatRequest request;
  request.swapCopy = true;
  const auto chosen = mGl->ChoosePixelFormat(request);
  // Without the extension the request has to fail outright; a format that swaps in another way is
  // not accepted in its place.
  if (mGl->ExtensionString().find("GLX_OML_swap_method") == std::string::npos) {
    EXPECT_EQ(chosen.error.failure, GlFailure::NoMatchingFormat);
    return;
  }
  ASSERT_TRUE(chosen.Ok()) << chosen.error.text;
  const auto described = mGl->DescribePixelFormat(chosen.value);
  EXPECT_TRUE(described.value.swapCopy);
  EXPECT_TRUE(described.value.doubleBuffer);
}

TEST_F(GlDisplayGuiTest, RequestedBuffersAreThereOrTheRequestFails) {
  struct Case {
    const char *name;
    GlPixelFormatRequest request;
    bool possible;
  };
  const Case cases[] = {
      {"alpha, depth and stencil", {.alphaBits = 8, .depthBits = 16, .stencilBits = 8}, true},
      {"absurd depth", {.depthBits = 1000}, false},
      {"absurd stencil", {.stencilBits = 1000}, false},
      {"absurd alpha", {.alphaBits = 64}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const auto chosen = mGl->ChoosePixelFormat(c.request);
    if (!c.possible) {
      EXPECT_EQ(chosen.error.failure, GlFailure::NoMatchingFormat);
      EXPECT_FALSE(chosen.error.text.empty());
      continue;
    }
    ASSERT_TRUE(chosen.Ok()) << chosen.error.text;
    const auto described = mGl->DescribePixelFormat(chosen.value);
    // The request gives minimums: asking for 16 depth bits may well yield a format with 24.
    EXPECT_GE(described.value.alphaBits, c.request.alphaBits);
    EXPECT_GE(described.value.depthBits, c.request.depthBits);
    EXPECT_GE(described.value.stencilBits, c.request.stencilBits);
  }
}

TEST_F(GlDisplayGuiTest, UnknownFormatNumberIsAnErrorResult) {
  constexpr int kNoSuchFormat = 0x7ffffff;
  EXPECT_EQ(mGl->DescribePixelFormat(kNoSuchFormat).error.failure, GlFailure::UnknownFormat);
  EXPECT_EQ(mGl->CreateContext(kNoSuchFormat).error.failure, GlFailure::UnknownFormat);
}

TEST_F(GlDisplayGuiTest, WindowOfAnotherVisualIsRefused) {
  const int format = Choose();
  const Window window = CreateDefaultVisualWindow();
  const VisualID defaultVisual = XVisualIDFromVisual(DefaultVisual(mX, DefaultScreen(mX)));
  // When the chosen format uses the default visual, the window fits it and there is no mismatch to
  // provoke.
  if (defaultVisual == mGl->DescribePixelFormat(format).value.visualId) {
    GTEST_SKIP() << "the display's default visual is the format's own";
  }
  EXPECT_EQ(mGl->CheckWindowFormat(window, format).failure, GlFailure::VisualMismatch);
}

TEST_F(GlDisplayGuiTest, XErrorsOfTrappedCallsBecomeErrorResults) {
  const int format = Choose();
  const auto context = mGl->CreateContext(format);
  ASSERT_TRUE(context.Ok()) << context.error.text;

  // Xlib's default handler ends the process on such an error, so merely reaching the next line
  // shows that it was caught.
  const auto checked = mGl->CheckWindowFormat(kNoSuchWindow, format);
  EXPECT_EQ(checked.failure, GlFailure::XError);
  EXPECT_EQ(checked.code, BadWindow);
  EXPECT_NE(checked.text.find("BadWindow"), std::string::npos) << checked.text;

  const auto made = mGl->MakeCurrent(kNoSuchWindow, context.value);
  EXPECT_EQ(made.failure, GlFailure::XError);
  EXPECT_EQ(made.code, BadDrawable);

  const auto swapped = mGl->SwapBuffers(kNoSuchWindow);
  EXPECT_EQ(swapped.failure, GlFailure::XError);
  EXPECT_FALSE(swapped.text.empty());

  // The display is still usable afterwards.
  const Window window = CreateWindow(format);
  const auto madeAfter = mGl->MakeCurrent(window, context.value);
  EXPECT_FALSE(madeAfter) << madeAfter.text;
  EXPECT_FALSE(mGl->ReleaseCurrent());
  EXPECT_FALSE(mGl->DeleteContext(context.value));
}

// Global because an X error handler gets no user data; the test sets it to zero before use.
int sOtherErrors = 0;

int CountError(Display *, XErrorEvent *) {
  ++sOtherErrors;
  return 0;
}

// Three requests fail with the same BadWindow, so the code alone cannot tell whose error was
// caught. The count does: the first and the last go to CountError, giving 2, and only the middle
// one to the trap.
TEST_F(GlDisplayGuiTest, TrapLeavesErrorsOfEarlierRequestsToThePreviousHandler) {
  sOtherErrors = 0;
  const XErrorHandler previous = XSetErrorHandler(&CountError);
  XMapWindow(mX, kNoSuchWindow);  // sent, not yet answered
  int trapped = 0;
  {
    // The error of the XMapWindow above may still be on its way at this point; it must reach
    // CountError although the trap is being set up.
    XErrorTrap trap(mX);
    XUnmapWindow(mX, kNoSuchWindow);
    trapped = trap.Finish();
  }
  XMapWindow(mX, kNoSuchWindow);
  // Brings in the last error while CountError is still installed; otherwise it could arrive after
  // the handler is changed and be missed in the count.
  XSync(mX, False);
  // XSetErrorHandler returns the handler it replaces, so this both checks that the trap put
  // CountError back and restores the one from before the test.
  EXPECT_EQ(XSetErrorHandler(previous), &CountError);
  EXPECT_EQ(trapped, BadWindow);
  EXPECT_EQ(sOtherErrors, 2);
}

}  // namespace
