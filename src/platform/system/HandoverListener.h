#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The channel through which a second instance of the program hands its command line to the
// first: a unix stream socket beside the instance lock (InstanceLock::SocketPath). One message
// per connection: the code 1125 and the byte count as native 32-bit numbers, then the UTF-8 text
// with its terminating zero (the count includes it); the first instance answers with one byte
// once it has handled the text.
namespace BV::Platform {

inline constexpr uint32_t kHandoverCode = 1125;
// The largest byte count the first instance reads: far above any command line.
inline constexpr uint32_t kMaxHandoverBytes = 256 * 1024;

// The first instance's end. It serves on the thread that calls ServeOne, one connection at a
// time, and accepts only processes of its own user.
class HandoverListener {
public:
  // Takes the text handed over and returns the byte to answer with.
  using Handler = std::function<uint8_t(const std::string &text)>;

  HandoverListener() = default;
  ~HandoverListener();
  HandoverListener(const HandoverListener &) = delete;
  HandoverListener &operator=(const HandoverListener &) = delete;

  // Listens at `path`. A socket file left there by an instance that ended is replaced: the
  // caller holds the instance lock, so no live instance listens there. The socket file may stay
  // behind after the end. False, with errno set, when it cannot listen.
  bool Listen(const std::string &path);
  // Readable when a second instance has connected; -1 before Listen.
  int Descriptor() const { return mFd; }
  // Takes one waiting connection, if any, without blocking for it. A peer of another user, a
  // message that is not a hand-over or one that does not arrive within `wait` is dropped
  // unanswered; else `handle` gets the text (up to its first zero, never beyond the byte count)
  // and its byte is sent back. True when the text was handed to `handle`.
  bool ServeOne(const Handler &handle, std::chrono::milliseconds wait);

private:
  int mFd = -1;
};

enum class HandoverResult {
  NoListener,  // nobody listens at the path: no first instance has its main window yet
  Delivered,   // the first instance took the text and answered
  NoReply,     // connected, but the message could not be sent or no answer came within the wait
};

// The second instance's end: sends `text` to the listener at `path` and waits for its answer,
// all within `wait`.
HandoverResult SendHandover(const std::string &path, std::string_view text, std::chrono::milliseconds wait);

}  // namespace BV::Platform
