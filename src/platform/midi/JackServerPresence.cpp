#include "platform/midi/JackServerPresence.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace BV::Platform {

std::string JackServerName() {
  const char *name = std::getenv("JACK_DEFAULT_SERVER");
  return name ? name : "default";
}

JackImplementation LoadedJackImplementation() {
  // The library's file name tells nothing for sure: PipeWire's libjack is libjack.so.0 as jackd's
  // is, installed as the system's on some distributions. What tells is PipeWire's own addition to
  // the API, jack_get_video_image_size (for its video ports), which jackd's libjack never had. It
  // is looked for in the library that jack_client_open comes from (and what that library loaded),
  // so that no other library of the process can mislead.
  static const JackImplementation loaded = [] {
    Dl_info info{};
    void *opener = dlsym(RTLD_DEFAULT, "jack_client_open");
    if (!opener || dladdr(opener, &info) == 0 || !info.dli_fname)
      return JackImplementation::Jackd;
    void *library = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
      return JackImplementation::Jackd;
    const bool pipeWire = dlsym(library, "jack_get_video_image_size") != nullptr;
    dlclose(library);
    return pipeWire ? JackImplementation::PipeWire : JackImplementation::Jackd;
  }();
  return loaded;
}

std::string JackServerPresence::ServerSocketPath() {
  return ServerSocketPath(LoadedJackImplementation());
}

std::string JackServerPresence::ServerSocketPath(JackImplementation implementation) {
  if (implementation == JackImplementation::PipeWire) {
    // PipeWire's libjack connects to the daemon that PIPEWIRE_REMOTE names, "pipewire-0" when it
    // is unset or empty (the editor names no server, and JACK_DEFAULT_SERVER means nothing to it):
    // a name that begins with "/" is the socket's path, another one a socket in the runtime
    // folder, PIPEWIRE_RUNTIME_DIR, else XDG_RUNTIME_DIR, else USERPROFILE.
    const char *remote = std::getenv("PIPEWIRE_REMOTE");
    const std::string name = remote && *remote ? remote : "pipewire-0";
    if (name.starts_with('/'))
      return name;
    for (const char *variable : {"PIPEWIRE_RUNTIME_DIR", "XDG_RUNTIME_DIR", "USERPROFILE"}) {
      if (const char *folder = std::getenv(variable))
        return std::string(folder) + "/" + name;
    }
    return {};
  }
  // jackd's request socket: "/dev/shm/jack_<server>_<uid>_0", or "/dev/shm/jack_<server>_0" for
  // a server that JACK_PROMISCUOUS_SERVER opens to every user.
  std::string path = "/dev/shm/jack_" + JackServerName() + "_";
  if (!std::getenv("JACK_PROMISCUOUS_SERVER"))
    path += std::to_string(geteuid()) + "_";
  return path + "0";
}

std::optional<JackServerPresence::FileId> JackServerPresence::ServerSocket() { return IdOf(ServerSocketPath()); }

std::optional<JackServerPresence::FileId> JackServerPresence::IdOf(const std::string &path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode))
    return std::nullopt;
  return FileId{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

bool JackServerPresence::TakesConnections(const std::string &path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path)
    return false;
  path.copy(address.sun_path, path.size());
  const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (probe < 0)
    return false;
  // A server too busy to take the connection at once (EAGAIN) still listens.
  const bool listening =
      connect(probe, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 || errno == EAGAIN;
  close(probe);
  return listening;
}

std::chrono::milliseconds JackServerPresence::RetryDelay(unsigned refusals) {
  if (refusals <= 1)
    return std::chrono::milliseconds(0);
  return std::min(std::chrono::milliseconds(100 << std::min(refusals - 2, 4u)), std::chrono::milliseconds(1000));
}

bool JackServerPresence::IsServerThere() {
  const std::string path = ServerSocketPath();
  const std::optional<FileId> socket = IdOf(path);
  if (!socket)
    return false;
  std::lock_guard lock(mRefusedMutex);
  if (socket != mRefused)
    return true;
  const auto now = std::chrono::steady_clock::now();
  if (now < mRetryAt)
    return mRefusedListens;
  mRefusedListens = TakesConnections(path);
  if (!mRefusedListens) {
    // Left behind: looked at again after a while, in case a server comes to take its name anew.
    mRefusals = std::max(mRefusals + 1, 2u);
    mRetryAt = now + RetryDelay(mRefusals);
  }
  return mRefusedListens;
}

bool JackServerPresence::MayOpenThrough(const std::optional<FileId> &socket) {
  std::lock_guard lock(mRefusedMutex);
  return socket != mRefused || std::chrono::steady_clock::now() >= mRetryAt;
}

void JackServerPresence::NoteRefusal(const std::optional<FileId> &socket) {
  std::lock_guard lock(mRefusedMutex);
  mRefusals = socket == mRefused ? mRefusals + 1 : 1;
  mRefused = socket;
  mRetryAt = std::chrono::steady_clock::now() + RetryDelay(mRefusals);
}

void JackServerPresence::NoteOpened() {
  std::lock_guard lock(mRefusedMutex);
  mRefused.reset();
  mRefusals = 0;
}

}  // namespace BV::Platform
