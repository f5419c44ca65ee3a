#pragma once

// GoogleTest first: Xlib's macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/window/Window.h"
#include "platform/window/WindowSystem.h"
#include "support/XTestInput.h"
#include "RecordingWindowEvents.h"

namespace BV::Test {

// Gui tests of the window layer: the window system up, XTest at hand, the pointer parked in a
// corner no test window covers.
class WindowTestFixture : public testing::Test {
protected:
  void SetUp() override {
    if (const std::string skip = XTestInput::Open(mInput); !skip.empty())
      GTEST_SKIP() << skip;
    mInput->MoveTo(kParkX, kParkY);
    XTestInput::PumpPending();
  }

  // A test that stopped half-way leaves no button held for the next.
  void TearDown() override {
    if (mInput != nullptr && mInput->IsAvailable()) {
      for (unsigned button = 1; button <= 3; ++button) mInput->Button(button, false);
    }
    XTestInput::PumpPending();
  }

  // A shown window of the client rectangle, once it has had its size and first paint.
  std::unique_ptr<Platform::Window> Open(RecordingWindowEvents &events, Platform::RectI rect,
                                         Platform::WindowOptions options = {}) {
    options.title = "window test";
    options.clientRect = rect;
    auto window = std::make_unique<Platform::Window>(options, events);
    window->Show(Platform::kShowNormal);
    const std::string size = "size 0 " + std::to_string(rect.width) + "x" + std::to_string(rect.height);
    EXPECT_TRUE(XTestInput::PumpUntil([&] { return events.Has(size) && !events.paints.empty(); }))
        << "the window was not shown";
    return window;
  }

  // Shows the window, gives it the keyboard and forgets what it recorded so far.
  void Focus(Platform::Window &window, RecordingWindowEvents &events) {
    window.SetFocus();
    EXPECT_TRUE(XTestInput::PumpUntil([&] { return events.Has("focus in"); }));
    XTestInput::PumpPending();
    events.lines.clear();
  }

  static constexpr int kParkX = 1270;
  static constexpr int kParkY = 1010;
  std::unique_ptr<XTestInput> mInput;
};

}  // namespace BV::Test
