#pragma once

// The press baseline of the window benchmark: a bare GTK window, without the project's window
// layer, that repaints a rectangle on each press of a mouse button. GTK stays inside its source
// file; the window runs on the same GTK main loop as the project's windows.

#include <memory>

namespace BV::Bench {

class BareGtkPressWindow {
public:
  struct Rect {
    int x, y, width, height;
  };

  // A window whose client area is at (left, top), width x height, shown; on each press it asks
  // for `pressed` to be repainted, and every paint fills what it repaints grey with Cairo.
  BareGtkPressWindow(int left, int top, int width, int height, Rect pressed);
  ~BareGtkPressWindow();
  BareGtkPressWindow(const BareGtkPressWindow &) = delete;
  BareGtkPressWindow &operator=(const BareGtkPressWindow &) = delete;

  // Raises the window and gives it the keyboard focus.
  void Activate();
  bool IsActive() const;
  int Paints() const;

  // The GTK side, defined in the source file.
  struct Widgets;

private:
  std::unique_ptr<Widgets> mWidgets;
};

}  // namespace BV::Bench
