#pragma once

#include <cstdint>

namespace BV {

// What a window needs of the dialog control it shows: the dialog class (a control of a higher
// library) implements it, and the window finds it on its root control by a run-time cast.
class IDialog {
public:
  // Asks the dialog to close with `result`; its listeners may veto.
  virtual void Close(int32_t result) = 0;

protected:
  ~IDialog() = default;
};

}  // namespace BV
