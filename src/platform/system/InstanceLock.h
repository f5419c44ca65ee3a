#pragma once

#include <string>

namespace BV::Platform {

// The lock that makes one process of the program per user the first instance: an exclusive
// flock on "<folder>/<name>.lock", held until the object goes (at the latest when the process
// ends). Beside it lies the socket through which a second instance hands its command line to the
// first (HandoverListener).
class InstanceLock {
public:
  enum class State {
    First,        // this process holds the lock
    Second,       // another process holds it
    Unavailable,  // no usable folder or lock file: the process runs as an ordinary instance
  };

  // The folder for the lock and the socket, one that is a real folder (no symbolic link) owned
  // by this user that nobody else may enter: $XDG_RUNTIME_DIR when it is set to an absolute path
  // of such a folder; else the folder "ferros-editor-<uid>" below $TMPDIR (when absolute) or
  // /tmp, created with mode 0700 and used only when it is such a folder; else empty.
  static std::string RuntimeFolder();

  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock &) = delete;
  InstanceLock &operator=(const InstanceLock &) = delete;

  // Tries the lock in `folder` (empty: Unavailable) without waiting. Call once.
  State Acquire(const std::string &folder, const std::string &name);
  // "<folder>/<name>.sock" of the last Acquire; empty when it found no folder.
  const std::string &SocketPath() const { return mSocketPath; }

private:
  int mFd = -1;
  std::string mSocketPath;
};

}  // namespace BV::Platform
