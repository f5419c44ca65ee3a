#pragma once

#include <cstdint>
#include <string_view>

namespace BV::Platform {

class Window;

// The modal message box of Windows: text, caption and a style word (MessageBoxStyle: the button
// set, the icon, the default button) in, the button pressed (MessageBoxResult) out.
class MessageBox {
public:
  // Shows the box over the owner (null: none), which takes no input meanwhile, and waits for a
  // button. Escape and the close box answer Cancel, or OK for a box with only OK; a box with
  // neither (Yes/No, Abort/Retry/Ignore) waits for a button. No idle pass of a message loop runs
  // while it is up. Without a display the caption and text go to standard error and the default
  // button is the answer. A box cancelled because the program ends (ModalDialogs::CancelAll), as
  // it runs or before it shows, answers as Escape would, or 0 where Escape has no answer; one that
  // does not show goes to standard error.
  static int Show(Window *owner, std::string_view text, std::string_view caption, uint32_t style);
};

}  // namespace BV::Platform
