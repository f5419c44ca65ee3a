#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace BV::Test {

// Real input for gui tests: pointer and key events sent through the X server's XTest extension
// on the window layer's display, as a user would give them, and the screen read back.
class XTestInput {
public:
  // Needs the window layer initialised; IsAvailable is false without XTest.
  XTestInput();
  // What a gui test needs first: starts the window layer and makes `input`. Answers the reason
  // to skip the test when there is no display (DISPLAY unset) or no XTest, else an empty text; a
  // window layer that does not start on a display fails the test.
  static std::string Open(std::unique_ptr<XTestInput> &input);
  bool IsAvailable() const { return mDisplay != nullptr; }

  void MoveTo(int screenX, int screenY);
  // X button numbers: 1 left, 2 middle, 3 right, 4 to 7 the wheel up, down, left, right.
  void Button(unsigned button, bool press);
  void Click(unsigned button);
  void Key(unsigned long keysym, bool press);
  void Tap(unsigned long keysym);

  // Waits until the X server has carried out every request sent so far.
  void Sync() const;

  // What the screen shows in the rectangle, row by row from the top, as 0xRRGGBB.
  std::vector<uint32_t> Capture(int x, int y, int width, int height) const;

  // Sends the last visible top-level window what a window manager sends for its close box;
  // false when no window is visible.
  static bool PressCloseBox();

  // Handles the window system's events until the condition holds; false when the time-out
  // passed first.
  static bool PumpUntil(const std::function<bool()> &condition,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
  // Handles what is waiting now, without waiting for more.
  static void PumpPending();

private:
  void *mDisplay = nullptr;  // the window layer's Xlib Display
};

}  // namespace BV::Test
