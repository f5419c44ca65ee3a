// GoogleTest first: Xlib's macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "GLRendererFixture.h"
#include "framework/renderer/opengl/GLRenderer.h"
#include "platform/window/Window.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/RecordingWindowEvents.h"
#include "support/MeasuringApplication.h"
#include "support/XTestInput.h"

namespace {

// The back-end as the program registers it, without a resolver, draws into a window of the
// window layer: the window itself gives the GL target.
TEST(GLRendererWindowGuiTest, TheRegisteredBackEndDrawsIntoAWindowOfTheWindowLayer) {
  // A skip returns from the test at once, so a machine without X or without GLX reports a skip and
  // not a failure.
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (DISPLAY is unset)";
  std::string error;
  ASSERT_TRUE(BV::Platform::WindowSystem::Init(error)) << error;
  const BV::Platform::GlDisplay *gl = BV::Platform::WindowSystem::GetGlDisplay();
  if (gl == nullptr) GTEST_SKIP() << "the display has no GLX";
  // The format is chosen before the window exists because the window takes it from its options at
  // construction.
  const auto format = BV::LGLRenderer::ChooseWindowFormat(*gl);
  ASSERT_TRUE(format.Ok()) << format.error.text;
  const auto application = BV::Test::MeasuringApplication::Create();

  BV::Test::RecordingWindowEvents events;
  BV::Platform::WindowOptions options;
  options.glPixelFormat = format.value;
  options.clientRect = {100, 100, 120, 90};
  BV::Platform::Window window(options, events);
  BV::RegisterGLRenderer();
  const BV::RCPtr<BV::LRenderer> renderer = BV::LRenderer::Create(BV::LRenderer::kTypeOpenGL, {0, 0, 120, 90}, &window);
  ASSERT_TRUE(renderer);
  BV::RCPtr<BV::LRenderContextInfo> context;
  ASSERT_EQ(renderer->InitRenderContextInfo({0, 0, 120, 90}, &window, 0, context), S_OK);
  // Set before Show, so the first paint already runs it. It captures the renderer and the context
  // by reference, so both must live as long as paints can arrive.
  events.paintHook = [&](const BV::Platform::PaintRequest &) {
    renderer->RenderStart(context);
    const BV::RectT<double> all{0, 0, 120, 90};
    renderer->PushClip(all, all, BV::RCPtr<BV::LStencil>(), false);
    renderer->FillRect({0, 0, 120, 90}, Argb(0xFF0000FF), false);
    // Drawn after the blue fill, so green covers it here: (20, 20) lies inside this rectangle and
    // (100, 70) outside it.
    renderer->FillRect({10, 10, 50, 40}, Argb(0xFF00FF00), false);
    renderer->PopState();
    renderer->RenderFinish(context);
  };
  window.Show(BV::Platform::kShowNormal);
  ASSERT_TRUE(BV::Test::XTestInput::PumpUntil([&] { return !events.paints.empty(); }));
  window.RedrawNow();
  const BV::Test::XTestInput screen;
  // The client area starts at (100, 100) on the screen, hence the added 100s. Captured pixels
  // carry no alpha, so 0xFF00FF00 is expected back as 0x00FF00.
  EXPECT_EQ(screen.Capture(100 + 20, 100 + 20, 1, 1).front(), 0x00FF00u);
  EXPECT_EQ(screen.Capture(100 + 100, 100 + 70, 1, 1).front(), 0x0000FFu);
}

}  // namespace
