#pragma once

// GoogleTest and our headers first: Xlib defines macros (None, Bool) that clash with their names.
#include <gtest/gtest.h>

#include "platform/gl/GlDisplay.h"
#include "support/GLTestWindow.h"

#include <GL/gl.h>
#include <X11/Xlib.h>

#include <array>
#include <cstdlib>
#include <memory>

// A current legacy OpenGL context on a mapped 64 x 64 window, with coordinates in window pixels
// from the top-left corner.
class GLContextFixture : public testing::Test {
public:
  static constexpr int kSize = 64;

  static void Clear() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  // The RGB of the pixel at (x, y) from the top-left corner.
  static std::array<int, 3> PixelAt(int x, int y) {
    glFinish();
    std::array<GLubyte, 4> pixel{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, kSize - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return {pixel[0], pixel[1], pixel[2]};
  }

protected:

  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) {
      GTEST_SKIP() << "needs an X display (DISPLAY is unset)";
    }
    auto opened = BV::Platform::GlDisplay::Open("");
    ASSERT_TRUE(opened.Ok()) << opened.error.text;
    mGl = std::move(opened.value);
    const auto format = mGl->ChoosePixelFormat({});
    ASSERT_TRUE(format.Ok()) << format.error.text;
    mTestWindow = std::make_unique<BV::Test::GLTestWindow>(*mGl, format.value, kSize, kSize);
    mWindow = mTestWindow->Get();
    ASSERT_NE(mWindow, 0u);
    const auto context = mGl->CreateContext(format.value);
    ASSERT_TRUE(context.Ok()) << context.error.text;
    mContext = context.value;
    ASSERT_FALSE(mGl->MakeCurrent(mWindow, mContext));

    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kSize, kSize, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    Clear();
  }

  void TearDown() override {
    if (mContext != nullptr) {
      mGl->ReleaseCurrent();
      mGl->DeleteContext(mContext);
    }
    mTestWindow.reset();
    mGl.reset();
  }

  // Leaves no context current, as outside a frame; MakeCurrent makes the fixture's current again.
  void ReleaseCurrent() const { mGl->ReleaseCurrent(); }
  void MakeCurrent() const { ASSERT_FALSE(mGl->MakeCurrent(mWindow, mContext)); }

  const BV::Platform::GlDisplay &GlDisplay() const { return *mGl; }
  Window GetWindow() const { return mWindow; }
  const BV::Test::GLTestWindow &TestWindow() const { return *mTestWindow; }

private:
  std::unique_ptr<BV::Platform::GlDisplay> mGl;
  std::unique_ptr<BV::Test::GLTestWindow> mTestWindow;
  Window mWindow = 0;
  BV::Platform::GlContext mContext = nullptr;
};
