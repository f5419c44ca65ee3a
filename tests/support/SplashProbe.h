#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace BV::Test {

// What gui tests see of the splash window, through an X connection of their own: the top-level
// window of class "SplashWnd", its place, depth and pixels, and the work area the window manager
// would publish.
class SplashProbe {
public:
  struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int depth = 0;
  };

  // Opens the display of $DISPLAY; IsAvailable is false without one.
  SplashProbe();
  ~SplashProbe();
  SplashProbe(const SplashProbe &) = delete;
  SplashProbe &operator=(const SplashProbe &) = delete;
  bool IsAvailable() const { return mDisplay != nullptr; }

  int ScreenWidth() const;
  int ScreenHeight() const;

  // Whether a splash window is on the screen now.
  bool IsShown() const;
  // Waits until one is shown (or, given false, until none is); false when the wait ran out.
  bool WaitShown(bool shown, std::chrono::milliseconds timeout = std::chrono::milliseconds(2000)) const;
  // The shown window's place on the screen and depth; zeros without one.
  Geometry GetGeometry() const;
  // A pixel of the shown window as 0xRRGGBB (alpha dropped); 0 without one.
  uint32_t GetPixel(int x, int y) const;
  // The pixels of one row of the shown window as 0xRRGGBB.
  std::vector<uint32_t> GetRow(int y) const;

  // Publishes (or, given nothing, removes) the work areas (x, y, width, height per desktop) and
  // the current desktop on the root window, as a window manager does.
  void SetWorkAreas(const std::vector<long> &areas, long currentDesktop = -1);
  // Claims (or gives up) the compositing manager's selection of the screen.
  void ClaimCompositor(bool claim);
  // Whether the screen has a 32-bit TrueColor visual.
  bool HasArgbVisual() const;

private:
  unsigned long FindWindow() const;

  void *mDisplay = nullptr;
  void *mPreviousHandler = nullptr;
  unsigned long mSelectionWindow = 0;
};

}  // namespace BV::Test
