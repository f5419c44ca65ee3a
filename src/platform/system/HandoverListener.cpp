#include "platform/system/HandoverListener.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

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

bool IsOwnUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof(peer);
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof(peer) &&
         peer.uid == ::geteuid();
}

}  // namespace

HandoverListener::~HandoverListener() {
  if (mFd >= 0)
    ::close(mFd);
}

bool HandoverListener::Listen(const std::string &path) {
  sockaddr_un address;
  if (!MakeAddress(path, address))
    return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  ::unlink(path.c_str());
  // Only this user may connect (ServeOne checks each peer as well, for the moment before the
  // mode is set).
  if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0 ||
      ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 8) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return false;
  }
  mFd = fd;
  return true;
}

bool HandoverListener::ServeOne(const Handler &handle, std::chrono::milliseconds wait) {
  if (mFd < 0)
    return false;
  const ScopedDescriptor peer(::accept4(mFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
  if (peer.Get() < 0 || !IsOwnUser(peer.Get()))
    return false;
  const Clock::time_point deadline = Clock::now() + wait;
  uint32_t header[2];
  if (!ReadAll(peer.Get(), header, sizeof(header), deadline) || header[0] != kHandoverCode || header[1] == 0 ||
      header[1] > kMaxHandoverBytes)
    return false;
  std::vector<char> bytes(header[1]);
  if (!ReadAll(peer.Get(), bytes.data(), bytes.size(), deadline))
    return false;
  const std::string text(bytes.data(), ::strnlen(bytes.data(), bytes.size()));
  const uint8_t answer = handle(text);
  // The answer only ends the sender's wait: a sender that has gone changes nothing.
  [[maybe_unused]] const ssize_t sent = ::send(peer.Get(), &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
  return true;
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
  if (::connect(fd.Get(), reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0)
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
