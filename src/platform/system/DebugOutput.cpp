/*
 * Writes diagnostics to standard error and sends datagrams over a connected IPv4 UDP socket.
 * UdpSender must be opened before it sends; Open first closes the old socket and stores the new
 * one only after resolving and connecting have succeeded, so a failed Open leaves the object
 * closed. Failing calls record their reason through Fail.
 */
#include "platform/system/DebugOutput.h"

#include "platform/system/Files.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace BV::Platform {

namespace {

std::string SystemErrorText(int error) { return std::system_category().message(error); }

}  // namespace

void WriteDebugOutput(std::string_view text) { WriteFile(STDERR_FILENO, text.data(), text.size()); }

std::string GetLocalHostName() {
  char name[256] = {};
  // The last byte stays zero, so a truncated name still ends.
  if (::gethostname(name, sizeof name - 1) != 0)
    return {};
  return name;
}

UdpSender::~UdpSender() { Close(); }

bool UdpSender::Fail(std::string reason) {
  mError = std::move(reason);
  return false;
}

bool UdpSender::Open(const std::string &host, int port) {
  Close();
  if (port < 1 || port > 65535)
    return Fail("port " + std::to_string(port) + " is out of range");

  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_protocol = IPPROTO_UDP;
  addrinfo *found = nullptr;
  if (const int error = ::getaddrinfo(host.c_str(), nullptr, &hints, &found); error != 0)
    return Fail(host + ": " + (error == EAI_SYSTEM ? SystemErrorText(errno) : ::gai_strerror(error)));
  // Copied because freeaddrinfo releases the list; the AF_INET hint makes the cast valid.
  sockaddr_in target = *reinterpret_cast<const sockaddr_in *>(found->ai_addr);
  ::freeaddrinfo(found);
  target.sin_port = htons(static_cast<uint16_t>(port));

  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  if (fd < 0)
    return Fail(SystemErrorText(errno));
  // Connecting a UDP socket sends nothing; it fixes the peer, so Send needs no address.
  if (::connect(fd, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0) {
    // Saved first, as close may change errno.
    const int error = errno;
    ::close(fd);
    return Fail(SystemErrorText(error));
  }
  char dotted[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &target.sin_addr, dotted, sizeof dotted);
  mSocket = fd;
  mAddress = dotted;
  mError.clear();
  return true;
}

bool UdpSender::Send(std::string_view datagram) {
  if (mSocket < 0)
    return Fail("the socket is not open");
  ssize_t sent;
  do {
    sent = ::send(mSocket, datagram.data(), datagram.size(), 0);
  } while (sent < 0 && errno == EINTR);
  if (sent < 0)
    return Fail(SystemErrorText(errno));
  // Success means the system accepted the datagram, not that it arrived.
  return true;
}

void UdpSender::Close() {
  if (mSocket >= 0)
    ::close(mSocket);
  mSocket = -1;
  mAddress.clear();
}

}  // namespace BV::Platform
