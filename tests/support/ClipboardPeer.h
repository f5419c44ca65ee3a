#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace BV::Test {

// Another program on the clipboard: a second X client on a connection of its own, served by a
// thread of its own, so that it answers the program under test while that waits in its loop.
// It can own the CLIPBOARD selection with a text (offered as UTF8_STRING) or with an image only
// (image/png), and read the CLIPBOARD as UTF8_STRING.
class ClipboardPeer {
public:
  // Connects to the display of DISPLAY; IsOpen is false when there is none.
  ClipboardPeer();
  ~ClipboardPeer();
  ClipboardPeer(const ClipboardPeer &) = delete;
  ClipboardPeer &operator=(const ClipboardPeer &) = delete;

  bool IsOpen() const { return mDisplay != nullptr; }

  // Takes the CLIPBOARD with the text, with an image and no text, or answering no request at
  // all; true once it owns it.
  bool OwnText(const std::string &utf8);
  bool OwnImage();
  bool OwnSilently();
  // Whether the peer still owns the CLIPBOARD (it is told when another client takes it).
  bool OwnsClipboard();

  // Asks the CLIPBOARD's owner for UTF8_STRING. The answer comes in while the caller lets the
  // owner run; `answered` tells when it is there: the text, or none when the owner refused.
  void RequestText();
  bool IsAnswered();
  std::optional<std::string> GetAnswer();

private:
  enum class Offer { kNone, kText, kImage, kSilent };

  void Serve();
  // Runs `work` on the peer's thread and waits until it has run.
  void RunOnPeer(const std::function<void()> &work);
  void Own(Offer offer, const std::string &text);
  void HandleEvent(void *event);
  void Answer(void *request);
  void TakeReply(void *notify);

  void *mDisplay = nullptr;  // the peer's own Xlib Display
  unsigned long mWindow = 0;
  unsigned long mClipboard = 0, mTargets = 0, mUtf8 = 0, mPng = 0, mProperty = 0;

  std::mutex mLock;
  std::condition_variable mChanged;
  std::vector<std::function<void()>> mWork;
  bool mStop = false;
  Offer mOffer = Offer::kNone;
  std::string mText;
  bool mOwns = false;
  bool mAnswered = false;
  std::optional<std::string> mAnswer;
  std::thread mThread;
};

}  // namespace BV::Test
