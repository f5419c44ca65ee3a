#include <gtest/gtest.h>

#include "SliderWindow.h"

// Xlib last: its macros clash with names above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace controlstest {
namespace {

using SliderGuiTest = SliderWindow;

// The display repeats a held key after `ms` and then every `ms`, for the object's life; the
// display's own setting comes back afterwards.
class ScopedKeyRepeat {
public:
  explicit ScopedKeyRepeat(unsigned ms) : mDisplay(XOpenDisplay(nullptr)) {
    if (!mDisplay)
      return;
    XKeyboardState state{};
    XGetKeyboardControl(mDisplay, &state);
    mWasOn = state.global_auto_repeat == AutoRepeatModeOn;
    XkbGetAutoRepeatRate(mDisplay, XkbUseCoreKbd, &mDelay, &mInterval);
    SetMode(AutoRepeatModeOn);
    XkbSetAutoRepeatRate(mDisplay, XkbUseCoreKbd, ms, ms);
    XSync(mDisplay, False);
  }
  ~ScopedKeyRepeat() {
    if (!mDisplay)
      return;
    XkbSetAutoRepeatRate(mDisplay, XkbUseCoreKbd, mDelay, mInterval);
    SetMode(mWasOn ? AutoRepeatModeOn : AutoRepeatModeOff);
    XCloseDisplay(mDisplay);
  }
  ScopedKeyRepeat(const ScopedKeyRepeat &) = delete;
  ScopedKeyRepeat &operator=(const ScopedKeyRepeat &) = delete;
  bool IsActive() const { return mDisplay != nullptr; }

private:
  void SetMode(int mode) {
    XKeyboardControl control{};
    control.auto_repeat_mode = mode;
    XChangeKeyboardControl(mDisplay, KBAutoRepeatMode, &control);
  }

  Display *mDisplay;
  bool mWasOn = true;
  unsigned mDelay = 660;
  unsigned mInterval = 40;
};

// The Down key held until the display repeated it twice is one gesture: one
// "NID_VALUE_CHANGE_KEY_DOWN", a step per key-down (three), one "NID_VALUE_CHANGE_KEY_UP".
TEST_F(SliderGuiTest, AHeldArrowKeyIsOneGestureOfSteps) {
  const RCPtr<LSlider> slider = RCPtr<LSlider>::DynamicCast(mMain->FindChild(u"slider"));
  ASSERT_TRUE(slider);
  slider->SetNormalizedValue(64.0 / 127.0);
  const RCPtr<NotificationLog> log = NotificationLog::Create();
  for (const char16_t *name : {LControl::kValueChange, LSlider::kValueChangeKeyDown, LSlider::kValueChangeKeyUp})
    log->Follow(slider, name);
  // The thumb at value 64/127: (10 + 50, 10) in the slider at (100, 100); 10 x 20.
  ClickAt(100 + 60 + 5, 100 + 10 + 10);
  ASSERT_TRUE(RunUntil([&] { return mRoot->GetFocusControl() == slider->GetThumb(); }));
  RunUntil([] { return false; }, 100);
  log->Clear();

  // Repeats far apart: the key is let go between the third step and a fourth.
  const ScopedKeyRepeat repeat(250);
  ASSERT_TRUE(repeat.IsActive());
  mInput->Key(XK_Down, true);
  const bool repeated = RunUntil([&] { return log->Count("slider:NID_VALUE_CHANGE") >= 3; }, 3000);
  mInput->Key(XK_Down, false);
  ASSERT_TRUE(repeated) << ::testing::PrintToString(log->mEntries);
  EXPECT_TRUE(RunUntil([&] { return log->Count("slider:NID_VALUE_CHANGE_KEY_UP:data") == 1; }))
      << ::testing::PrintToString(log->mEntries);
  RunUntil([] { return false; }, 100);
  EXPECT_EQ(log->mEntries,
            (std::vector<std::string>{"slider:NID_VALUE_CHANGE_KEY_DOWN:data", "slider:NID_VALUE_CHANGE",
                                      "slider:NID_VALUE_CHANGE", "slider:NID_VALUE_CHANGE",
                                      "slider:NID_VALUE_CHANGE_KEY_UP:data"}));
  EXPECT_NEAR(slider->NormalizedToValue(slider->GetValue()), 61.0, 1e-9);
}

}  // namespace
}  // namespace controlstest
