#pragma once

#include <chrono>

namespace BV::Test {

// Bounds the time a test's GTK dialogs (message boxes, file choosers) may stay open: once it has
// passed, every dialog still shown is closed, by its button for GTK's Cancel response where it has
// one (the file chooser, its question before replacing a file) and else by its default button (a
// message box), and the test fails. A dialog whose input got lost would otherwise keep
// gtk_dialog_run waiting for ever. It acts from the dialogs' own loops, from its making until it
// goes.
class DialogDeadline {
public:
  explicit DialogDeadline(std::chrono::milliseconds limit);
  ~DialogDeadline();
  DialogDeadline(const DialogDeadline &) = delete;
  DialogDeadline &operator=(const DialogDeadline &) = delete;

private:
  static int Check(void *self);

  std::chrono::steady_clock::time_point mEnd;
  std::chrono::milliseconds mLimit;
  unsigned mSource = 0;
};

}  // namespace BV::Test
