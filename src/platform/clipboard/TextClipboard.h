#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace BV::Platform {

// Told when the system clipboard no longer holds what it placed there: another program took the
// clipboard, or it was written again (by the owner too).
class ClipboardOwner {
public:
  virtual void OnDestroyClipboard() = 0;

protected:
  ~ClipboardOwner() = default;
};

// The system clipboard (the X CLIPBOARD selection) for text, on GtkClipboard. What this program
// puts there is either text, offered as UTF-8 under the usual text targets, or a private marker
// target without data that stands for an object only the program itself holds. A change counter
// stands for the system's clipboard sequence number: it moves on every change of owner the window
// system reports and on every write of this program.
//
// A read asks the owner for the text and waits for the answer in a nested GTK loop; no idle pass
// of a message loop runs meanwhile, and after the read timeout it gives up as if there were no
// text. UI thread only, after the window system is initialised; without it nothing is available
// and every write fails.
class TextClipboard {
public:
  static constexpr uint32_t kDefaultReadTimeoutMs = 1000;

  // Whether the clipboard can be used at all (the window system is initialised).
  static bool IsAvailable();

  // Takes the clipboard with the UTF-8 text (invalid sequences are replaced). The owner given
  // before, if any, is told it lost the clipboard first. False when unavailable.
  static bool SetText(ClipboardOwner *owner, std::string_view utf8Text);
  // Takes the clipboard with only the private marker. False when unavailable.
  static bool SetMarker(ClipboardOwner *owner);
  // Called when `owner` goes away: it is not told of a later loss.
  static void ForgetOwner(const ClipboardOwner *owner);

  // Whether the clipboard offers text; waits like a read to learn the targets of another
  // program, once per change.
  static bool HasText();
  // Whether the marker is on the clipboard: only while this program owns it, since another
  // instance's marker stands for an object this one does not have.
  static bool HasMarker();
  // Whether this program holds the clipboard.
  static bool IsOwned();
  // The clipboard's text as UTF-8, read by its length up to a zero byte (invalid sequences are
  // replaced); false when there is no text or the owner did not answer in time.
  static bool ReadText(std::string &utf8Text);
  // The change counter.
  static uint32_t GetSequenceNumber();

  // How long a read waits for the owner's answer.
  static void SetReadTimeout(uint32_t milliseconds);
  // Hands the text this program owns to a clipboard manager, so that it outlives the program;
  // does nothing without a manager or when the program owns no text.
  static void StoreForClipboardManager();
};

}  // namespace BV::Platform
