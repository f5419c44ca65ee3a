#pragma once

namespace BV::Platform {

// The splash window's progress bar: hidden until its first position, then 0 to 100, advanced
// in steps by an animation that the window's timer drives.
class SplashProgress {
public:
  // Shows the bar at `position`, clamped to 0 to 100; a running animation goes on from there.
  void SetPosition(int position);
  // Shows the bar at `start` and steps it towards `end` on each of the next seconds × 4 ticks,
  // by (end - start) / (seconds × 4) each (integer division). No ticks for seconds of 0 or less.
  void Animate(int start, int end, int seconds);
  // One timer tick: the next step, as long as the animation runs.
  void Tick();

  bool IsVisible() const { return mVisible; }
  bool IsAnimating() const { return mTicks > 0; }
  int GetPosition() const { return mPosition; }

private:
  bool mVisible = false;
  int mPosition = 0;
  int mStep = 0;
  int mTicks = 0;
};

}  // namespace BV::Platform
