#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace BV::Test {

// A UDP socket on 127.0.0.1 at a free port, receiving with a short time-out.
class UdpReceiver {
public:
  UdpReceiver() {
    mSocket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    timeval timeout{2, 0};
    if (::bind(mSocket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::getsockname(mSocket, reinterpret_cast<sockaddr *>(&address), &length) == 0 &&
        ::setsockopt(mSocket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) == 0)
      mPort = ntohs(address.sin_port);
  }
  ~UdpReceiver() { ::close(mSocket); }
  UdpReceiver(const UdpReceiver &) = delete;
  UdpReceiver &operator=(const UdpReceiver &) = delete;

  // 0 when the socket could not be set up.
  int Port() const { return mPort; }

  // The next datagram; "(nothing)" when none came in time.
  std::string Receive() {
    char buffer[2048];
    const ssize_t got = ::recv(mSocket, buffer, sizeof buffer, 0);
    return got < 0 ? "(nothing)" : std::string(buffer, static_cast<size_t>(got));
  }

private:
  int mSocket = -1;
  int mPort = 0;
};

}  // namespace BV::Test
