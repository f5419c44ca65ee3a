#pragma once

#include <string>
#include <string_view>

// Where diagnostic text goes: standard error in place of the debugger output, or UDP datagrams
// to a listening host. The terminal the program runs in is its console. Nothing here throws.
namespace BV::Platform {

// Writes the text unchanged (no line end is added) to standard error, in one piece.
void WriteDebugOutput(std::string_view text);

// This computer's host name; empty when the system gives none.
std::string GetLocalHostName();

// A datagram socket bound for one IPv4 host and port.
class UdpSender {
public:
  UdpSender() = default;
  ~UdpSender();
  UdpSender(const UdpSender &) = delete;
  UdpSender &operator=(const UdpSender &) = delete;

  // Resolves `host` (a dotted address or a name) to its first IPv4 address and opens the socket
  // towards it and `port` (1 to 65535), closing any socket opened before. False on failure,
  // with the reason in Error().
  bool Open(const std::string &host, int port);
  bool IsOpen() const { return mSocket >= 0; }
  // The target's address in dotted form; empty while closed.
  const std::string &Address() const { return mAddress; }
  // Sends the bytes as one datagram; false on failure, with the reason in Error().
  bool Send(std::string_view datagram);
  void Close();
  const std::string &Error() const { return mError; }

private:
  bool Fail(std::string reason);

  int mSocket = -1;
  std::string mAddress;
  std::string mError;
};

}  // namespace BV::Platform
