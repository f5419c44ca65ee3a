#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The channel through which a second instance of the program hands its command line to the
// first: a unix stream socket beside the instance lock (InstanceLock::SocketPath). One message
// per connection: the code 1125 and the byte count as native 32-bit numbers, then the UTF-8 text
// with its terminating zero (the count includes it); the first instance answers with one byte
// once it has handled the text.
namespace BV::Platform {

inline constexpr uint32_t kHandoverCode = 1125;
// The largest byte count the first instance reads: far above any command line.
inline constexpr uint32_t kMaxHandoverBytes = 256 * 1024;

// The first instance's end. A thread of its own takes the connections, drops those of other
// users and reads every message as its bytes come, waiting on no peer; a message complete within
// its time limit then waits for the thread that serves it, which Descriptor tells. So a peer
// that connects and says nothing holds up neither the others nor the serving thread.
class HandoverListener {
public:
  // Takes the text handed over and returns the byte to answer with.
  using Handler = std::function<uint8_t(const std::string &text)>;

  HandoverListener() = default;
  // Stops the thread and closes every connection; messages not served yet go unanswered.
  ~HandoverListener();
  HandoverListener(const HandoverListener &) = delete;
  HandoverListener &operator=(const HandoverListener &) = delete;

  // Listens at `path` and starts the thread (call once); a connection whose whole message has not come
  // within `messageWait` is dropped unanswered. A socket file left there by an instance that
  // ended is replaced: the caller holds the instance lock, so no live instance listens there. The
  // socket file may stay behind after the end. False, with errno set, when it cannot listen.
  bool Listen(const std::string &path, std::chrono::milliseconds messageWait);
  // Readable while whole messages wait to be served; -1 before Listen.
  int Descriptor() const { return mReadyFd; }
  // Hands each message waiting now to `handle` (its text up to its first zero, never beyond the
  // byte count) and sends the peer the byte `handle` returns; never waits for a peer. A message
  // that is not a hand-over never comes here. The number of messages handed.
  size_t ServeWaiting(const Handler &handle);

private:
  // A whole message whose peer waits for the answer.
  struct Message {
    int fd = -1;
    std::string text;
  };

  void Run(std::chrono::milliseconds messageWait);
  void Deliver(Message message);

  int mFd = -1;
  int mReadyFd = -1;  // counts messages handed to the serving thread
  int mStopFd = -1;   // ends the listening thread
  std::thread mThread;
  std::mutex mMutex;
  std::vector<Message> mReady;  // guarded by mMutex
};

enum class HandoverResult {
  NoListener,  // no process of this user listens at the path: no first instance has its main
               // window yet (a listener of another user is given nothing)
  Delivered,   // the first instance took the text and answered
  NoReply,     // connected, but the message could not be sent or no answer came within the wait
};

// The second instance's end: sends `text` to the listener at `path` and waits for its answer,
// all within `wait`.
HandoverResult SendHandover(const std::string &path, std::string_view text, std::chrono::milliseconds wait);

}  // namespace BV::Platform
