/*
 * Checks a GL render context object against the live context: the viewport limit it reports and
 * whether swapping its buffers reaches the window. The fixture's context must be current, as the
 * tests also call GL directly.
 */
#include "framework/renderer/opengl/GLRenderContextInfo.h"

// After our headers: it brings in Xlib.
#include "GLContextFixture.h"

namespace {

using BV::LGLRenderContextInfo;
using BV::RCPtr;

using GLRenderContextInfoGuiTest = GLContextFixture;

TEST_F(GLRenderContextInfoGuiTest, KnowsTheLargestViewportOfTheCurrentContext) {
  GLint dims[2] = {};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
  const RCPtr<LGLRenderContextInfo> info(
      new LGLRenderContextInfo({0, 0, kSize, kSize}, nullptr, 0, GlDisplay(), GetWindow()));
  int32_t width = 0;
  int32_t height = 0;
  info->GetMaxViewportSize(width, height);
  EXPECT_GT(width, 0);
  EXPECT_EQ(width, dims[0]);
  EXPECT_EQ(height, dims[1]);
}

TEST_F(GLRenderContextInfoGuiTest, SwapsOnlyAWindowContext) {
  // The third argument is all that differs between the two: 1 makes an offscreen context, 0 a
  // window one.
  const RCPtr<LGLRenderContextInfo> offscreen(
      new LGLRenderContextInfo({0, 0, kSize, kSize}, nullptr, 1, GlDisplay(), GetWindow()));
  const RCPtr<LGLRenderContextInfo> onscreen(
      new LGLRenderContextInfo({0, 0, kSize, kSize}, nullptr, 0, GlDisplay(), GetWindow()));
  // What the window shows at its centre, as 0xRRGGBB.
  const auto shown = [this] {
    glFinish();
    return TestWindow().Capture()[size_t(kSize / 2) * kSize + kSize / 2];
  };
  onscreen->SwapBuffers();
  EXPECT_EQ(shown(), 0x000000u);

  // Green goes to the back buffer, so it stays unseen until the window context swaps.
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  offscreen->SwapBuffers();
  EXPECT_EQ(shown(), 0x000000u) << "an offscreen context never shows";
  onscreen->SwapBuffers();
  EXPECT_EQ(shown(), 0x00FF00u);
}

}  // namespace
