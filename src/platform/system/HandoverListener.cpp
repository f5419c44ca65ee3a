#include "platform/system/HandoverListener.h"

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace BV::Platform {

namespace {

using Clock = std::chrono::steady_clock;

bool MakeAddress(const std::string &path, sockaddr_un &address) {
  std::memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Closes the descriptor when the scope ends.
class ScopedDescriptor {
public:
  explicit ScopedDescriptor(int fd) : mFd(fd) {}
  ~ScopedDescriptor() {
    if (mFd >= 0)
      ::close(mFd);
  }
  ScopedDescriptor(const ScopedDescriptor &) = delete;
  ScopedDescriptor &operator=(const ScopedDescriptor &) = delete;
  int Get() const { return mFd; }

private:
  int mFd;
};

// Waits until the descriptor is ready for `events` or the deadline passes.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() < 0)
      return false;
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
    if (ready > 0)
      return true;
    if (ready == 0 || errno != EINTR)
      return false;
  }
}

// Reads exactly `size` bytes from the non-blocking descriptor before the deadline.
bool ReadAll(int fd, void *data, size_t size, Clock::time_point deadline) {
  auto *bytes = static_cast<uint8_t *>(data);
  while (size > 0) {
    const ssize_t got = ::recv(fd, bytes, size, MSG_DONTWAIT);
    if (got > 0) {
      bytes += got;
      size -= static_cast<size_t>(got);
    } else if (got == 0 || (errno != EAGAIN && errno != EINTR) || !WaitFor(fd, POLLIN, deadline)) {
      return false;
    }
  }
  return true;
}

// Whether the process at the other end of the socket (for a connected socket, the one that
// listens) runs as this process's user.
bool PeerIsOwnUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof(peer);
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof(peer) &&
         peer.uid == ::geteuid();
}

constexpr size_t kHeaderSize = 2 * sizeof(uint32_t);

// A connection on the listening thread and the bytes of its message so far.
struct Pending {
  int fd;
  Clock::time_point deadline;
  std::string bytes;
};

enum class Progress { Partial, Whole, Broken };

// Takes what the peer has sent without waiting for more: Whole once the header and the bytes it
// counts have come; Broken when the peer ended early or its header is not a hand-over of a byte
// count within bounds. Nothing beyond the count is read.
Progress ReadMore(Pending &pending) {
  for (;;) {
    size_t needed = kHeaderSize;
    if (pending.bytes.size() >= kHeaderSize) {
      uint32_t header[2];
      std::memcpy(header, pending.bytes.data(), sizeof(header));
      if (header[0] != kHandoverCode || header[1] == 0 || header[1] > kMaxHandoverBytes)
        return Progress::Broken;
      needed += header[1];
      if (pending.bytes.size() == needed)
        return Progress::Whole;
    }
    char chunk[4096];
    const ssize_t got =
        ::recv(pending.fd, chunk, std::min(sizeof(chunk), needed - pending.bytes.size()), MSG_DONTWAIT);
    if (got > 0)
      pending.bytes.append(chunk, static_cast<size_t>(got));
    else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      return Progress::Partial;
    else if (got == 0 || errno != EINTR)
      return Progress::Broken;
  }
}

// The text of a whole message: up to its first zero, never beyond the byte count.
std::string TextOf(const std::string &bytes) {
  const char *text = bytes.data() + kHeaderSize;
  return std::string(text, ::strnlen(text, bytes.size() - kHeaderSize));
}

// How long poll may wait: until the first connection's time is up, or for ever without one.
int PollTimeout(const std::vector<Pending> &pending) {
  if (pending.empty())
    return -1;
  Clock::time_point first = pending.front().deadline;
  for (const Pending &connection : pending)
    first = std::min(first, connection.deadline);
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(first - Clock::now()).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

// Takes every connection waiting, keeping those of this user.
void AcceptWaiting(int listener, std::vector<Pending> &pending, Clock::time_point deadline) {
  for (;;) {
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED)
        continue;
      return;
    }
    if (PeerIsOwnUser(fd))
      pending.push_back({fd, deadline, {}});
    else
      ::close(fd);
  }
}

void Signal(int eventFd) {
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(eventFd, &one, sizeof(one));
}

void CloseIfOpen(int fd) {
  if (fd >= 0)
    ::close(fd);
}

}  // namespace

HandoverListener::~HandoverListener() {
  if (mThread.joinable()) {
    Signal(mStopFd);
    mThread.join();
  }
  for (const Message &message : mReady)
    ::close(message.fd);
  CloseIfOpen(mFd);
  CloseIfOpen(mReadyFd);
  CloseIfOpen(mStopFd);
}

bool HandoverListener::Listen(const std::string &path, std::chrono::milliseconds messageWait) {
  sockaddr_un address;
  if (!MakeAddress(path, address))
    return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  ::unlink(path.c_str());
  // Only this user may connect (each peer is checked as well, for the moment before the mode is
  // set).
  if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0 ||
      ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 8) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return false;
  }
  mFd = fd;
  mReadyFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  mStopFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (mReadyFd < 0 || mStopFd < 0)
    return false;
  mThread = std::thread([this, messageWait] { Run(messageWait); });
  return true;
}

void HandoverListener::Run(std::chrono::milliseconds messageWait) {
  std::vector<Pending> pending;
  for (;;) {
    std::vector<pollfd> entries{{mStopFd, POLLIN, 0}, {mFd, POLLIN, 0}};
    for (const Pending &connection : pending)
      entries.push_back({connection.fd, POLLIN, 0});
    if (::poll(entries.data(), entries.size(), PollTimeout(pending)) < 0 && errno != EINTR)
      break;
    if (entries[0].revents != 0)
      break;
    const Clock::time_point now = Clock::now();
    std::vector<Pending> unfinished;
    for (size_t i = 0; i < pending.size(); ++i) {
      Pending &connection = pending[i];
      const Progress progress = entries[i + 2].revents != 0 ? ReadMore(connection) : Progress::Partial;
      if (progress == Progress::Whole)
        Deliver({connection.fd, TextOf(connection.bytes)});
      else if (progress == Progress::Partial && now < connection.deadline)
        unfinished.push_back(std::move(connection));
      else
        ::close(connection.fd);
    }
    pending = std::move(unfinished);
    if (entries[1].revents != 0)
      AcceptWaiting(mFd, pending, now + messageWait);
  }
  for (const Pending &connection : pending)
    ::close(connection.fd);
}

void HandoverListener::Deliver(Message message) {
  {
    const std::lock_guard lock(mMutex);
    mReady.push_back(std::move(message));
  }
  Signal(mReadyFd);
}

size_t HandoverListener::ServeWaiting(const Handler &handle) {
  uint64_t count = 0;
  [[maybe_unused]] const ssize_t got = ::read(mReadyFd, &count, sizeof(count));
  size_t served = 0;
  for (;;) {
    Message message;
    {
      const std::lock_guard lock(mMutex);
      if (mReady.empty())
        return served;
      message = std::move(mReady.front());
      mReady.erase(mReady.begin());
    }
    const ScopedDescriptor peer(message.fd);
    const uint8_t answer = handle(message.text);
    // The answer only ends the sender's wait: a sender that has gone changes nothing.
    [[maybe_unused]] const ssize_t sent = ::send(peer.Get(), &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    ++served;
  }
}

HandoverResult SendHandover(const std::string &path, std::string_view text, std::chrono::milliseconds wait) {
  const Clock::time_point deadline = Clock::now() + wait;
  sockaddr_un address;
  if (!MakeAddress(path, address))
    return HandoverResult::NoListener;
  const ScopedDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.Get() < 0)
    return HandoverResult::NoListener;
  // Connecting and sending wait at most this long when the listener's queue is full.
  timeval timeout{};
  timeout.tv_sec = static_cast<time_t>(wait.count() / 1000);
  timeout.tv_usec = static_cast<suseconds_t>(wait.count() % 1000 * 1000);
  ::setsockopt(fd.Get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
  // A listener of another user (the folder is shared, or its socket was put there) gets nothing.
  if (::connect(fd.Get(), reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0 ||
      !PeerIsOwnUser(fd.Get()))
    return HandoverResult::NoListener;

  std::string message(8, '\0');
  const uint32_t header[2] = {kHandoverCode, static_cast<uint32_t>(text.size() + 1)};
  std::memcpy(message.data(), header, sizeof(header));
  message.append(text);
  message.push_back('\0');
  for (size_t done = 0; done < message.size();) {
    const ssize_t sent = ::send(fd.Get(), message.data() + done, message.size() - done, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR)
      continue;
    if (sent <= 0)
      return HandoverResult::NoReply;
    done += static_cast<size_t>(sent);
  }
  uint8_t answer = 0;
  return ReadAll(fd.Get(), &answer, 1, deadline) ? HandoverResult::Delivered : HandoverResult::NoReply;
}

}  // namespace BV::Platform
