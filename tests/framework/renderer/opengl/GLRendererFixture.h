#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "framework/core/StringTable.h"
#include "framework/renderer/fonts/FontRenderer.h"
#include "framework/renderer/opengl/GLRenderer.h"
#include "support/GLTestWindow.h"
#include "support/MeasuringApplication.h"

// An OpenGL renderer on a mapped window of its own, the application giving the framework's
// OpenGL texts and measuring with the renderer, and the renderer's clock set by the test.
class GLRendererFixture : public testing::Test {
public:
  static constexpr int kWidth = 100;
  static constexpr int kHeight = 80;

protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr)
      GTEST_SKIP() << "needs an X display (DISPLAY is unset)";
    auto opened = BV::Platform::GlDisplay::Open("");
    ASSERT_TRUE(opened.Ok()) << opened.error.text;
    display = std::move(opened.value);
    const auto format = BV::LGLRenderer::ChooseWindowFormat(*display);
    ASSERT_TRUE(format.Ok()) << format.error.text;
    window = std::make_unique<BV::Test::GLTestWindow>(*display, format.value, kWidth, kHeight);
    ASSERT_NE(window->Get(), 0u);
    application = BV::Test::MeasuringApplication::Create(BV::RCPtr<BV::LMeasurementRenderer>(), FrameworkTexts());
  }

  static BV::RCPtr<BV::LStringTable> FrameworkTexts() {
    BV::RCPtr<BV::LStringTable> texts = BV::LStringTable::Create();
    texts->SetString(u"GL_ERROR_CAPTION", u"OpenGL Error");
    texts->SetString(u"GL_ERROR_MESSAGE_CHOOSE_PIXEL_FORMAT", u"ChoosePixelFormat failed.");
    texts->SetString(u"GL_ERROR_MESSAGE_SET_PIXEL_FORMAT", u"SetPixelFormat failed.");
    texts->SetString(u"GL_ERROR_MESSAGE_CREATE_CONTEXT", u"wglCreateContext failed.");
    texts->SetString(u"GL_ERROR_UPDATE_DRIVER", u" Update the driver.");
    return texts;
  }

  // The window handle the renderer is made for: the test window, by the fixture's address.
  BV::WindowHandle Handle() const { return reinterpret_cast<BV::WindowHandle>(const_cast<GLRendererFixture *>(this)); }

  // Gives the test window's target for the fixture's handle and none for any other.
  BV::LGLRenderer::WindowResolver Resolver(const BV::Test::GLTestWindow &target) const {
    const BV::Platform::GlDisplay *gl = display.get();
    const BV::Platform::GlDrawable drawable = target.Get();
    const BV::WindowHandle handle = Handle();
    return [gl, drawable, handle](BV::WindowHandle asked) {
      return asked == handle ? BV::GLWindowTarget{gl, drawable} : BV::GLWindowTarget{};
    };
  }

  // A renderer on the test window with a context for its whole area.
  void MakeRenderer(const BV::RCPtr<BV::LFontRenderer> &text = BV::RCPtr<BV::LFontRenderer>()) {
    renderer = BV::LGLRenderer::Create(text, Handle(), Resolver(*window), [this] { return now; });
    application->SetMeasurer(renderer);
    ASSERT_EQ(renderer->InitRenderContextInfo({0, 0, kWidth, kHeight}, Handle(), 0, context), S_OK);
  }

  // One frame: the context started and clipped to the whole window, the drawing, the frame shown.
  void Frame(const std::function<void()> &draw) { FrameOf(context, draw); }
  void FrameOf(const BV::RCPtr<BV::LRenderContextInfo> &of, const std::function<void()> &draw) {
    renderer->RenderStart(of);
    const BV::RectT<double> all{0, 0, double(of->GetViewport().width), double(of->GetViewport().height)};
    renderer->PushClip(all, all, BV::RCPtr<BV::LStencil>(), false);
    draw();
    renderer->PopState();
    renderer->RenderFinish(of);
  }

  // What the window shows at (x, y), as 0xRRGGBB.
  uint32_t Shown(int x, int y) const { return window->Capture()[size_t(y) * kWidth + size_t(x)]; }

  std::unique_ptr<BV::Platform::GlDisplay> display;
  std::unique_ptr<BV::Test::GLTestWindow> window;
  BV::RCPtr<BV::Test::MeasuringApplication> application;
  BV::RCPtr<BV::LGLRenderer> renderer;
  BV::RCPtr<BV::LRenderContextInfo> context;
  uint32_t now = 1000;
};

inline BV::RGBAColor Argb(uint32_t argb) {
  BV::RGBAColor color;
  color.SetARGB(argb);
  return color;
}
