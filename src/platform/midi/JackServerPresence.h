#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

// Whether the JACK server that the loaded libjack reaches is there, found without opening a client,
// and which libjack that is.
namespace BV::Platform {

// The name of the JACK server the editor uses: the one JACK_DEFAULT_SERVER names, as libjack reads
// it ("default" when it is unset). Only jackd's libjack reads it.
std::string JackServerName();

// The JACK implementations whose libjack the editor runs on: jackd's own, whose clients reach
// jackd through its socket in /dev/shm, and PipeWire's (pw-jack puts it first on the library path,
// or a distribution installs it as the system's libjack), whose clients reach the PipeWire daemon
// through its socket in the daemon's runtime folder.
enum class JackImplementation { Jackd, PipeWire };

// The implementation of the libjack this process has loaded; found once, cheaply.
JackImplementation LoadedJackImplementation();

// The server's presence as its socket tells it, and what the opens of a client through that socket
// taught: the socket that the loaded libjack connects to first is there while the server runs, and
// one through which an open was refused counts only while it takes connections (a server that ended
// can leave its socket behind). Called on any thread.
class JackServerPresence {
 public:
  // A file as the file system knows it, whatever its name.
  struct FileId {
    uint64_t device;
    uint64_t inode;
    bool operator==(const FileId &) const = default;
  };

  // The socket through which the loaded libjack reaches its server; empty when there is none to
  // look for (PipeWire's without a runtime folder).
  static std::string ServerSocketPath();
  // ... through which `implementation`'s libjack reaches its server, after the environment.
  static std::string ServerSocketPath(JackImplementation implementation);
  // The socket at ServerSocketPath() now; none when no socket is there.
  static std::optional<FileId> ServerSocket();
  // Whether a server listens on the socket `path`; cheap, and opens no client.
  static bool TakesConnections(const std::string &path);

  // Whether the server announces itself: its socket is there, and once an open through it was
  // refused, it takes connections. That is looked at again only when a new open may be tried
  // (RetryDelay).
  bool IsServerThere();
  // Whether the client may be opened through `socket` now: after a refused open not before
  // RetryDelay has passed, so that a program that lists often does not open one client after
  // another (each open takes libjack's per-user lock). No devices are listed meanwhile.
  bool MayOpenThrough(const std::optional<FileId> &socket);
  // Notes that the client could not be opened through `socket`.
  void NoteRefusal(const std::optional<FileId> &socket);
  // Notes that the client was opened: the refusals before count no more.
  void NoteOpened();

 private:
  static std::optional<FileId> IdOf(const std::string &path);
  // How long the server counts as absent after `refusals` refused opens in a row: not at all after
  // the first, so that one refusal costs nothing, then doubling up to a second.
  static std::chrono::milliseconds RetryDelay(unsigned refusals);

  std::mutex mRefusedMutex;
  std::optional<FileId> mRefused;  // the socket through which the client could not be opened
  unsigned mRefusals = 0;          // refused opens through it in a row
  std::chrono::steady_clock::time_point mRetryAt;  // no open through it before this
  bool mRefusedListens = false;    // whether it took connections when last looked at
};

}  // namespace BV::Platform
