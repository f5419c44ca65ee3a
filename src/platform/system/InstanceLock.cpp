#include "platform/system/InstanceLock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace BV::Platform {

namespace {

std::string AbsoluteVariable(const char *name) {
  const char *value = std::getenv(name);
  return value && value[0] == '/' ? std::string(value) : std::string();
}

// A folder only this user may enter: a real folder (no symbolic link), owned by this user, that
// nobody else may read, write or enter.
bool IsPrivateFolder(const std::string &folder) {
  struct stat info;
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
         (info.st_mode & 077) == 0;
}

// The per-user folder below the temporary folder, made when missing. Another user may have made
// it first, or put a link there: it is taken only when it is this user's own private folder.
std::string PrivateTemporaryFolder() {
  std::string base = AbsoluteVariable("TMPDIR");
  if (base.empty())
    base = "/tmp";
  const std::string folder = base + "/ferros-editor-" + std::to_string(::geteuid());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return {};
  return IsPrivateFolder(folder) ? folder : std::string();
}

}  // namespace

std::string InstanceLock::RuntimeFolder() {
  // Another user's folder, or one others may enter, would hand them this user's command line.
  std::string folder = AbsoluteVariable("XDG_RUNTIME_DIR");
  return !folder.empty() && IsPrivateFolder(folder) ? folder : PrivateTemporaryFolder();
}

InstanceLock::~InstanceLock() {
  if (mFd >= 0)
    ::close(mFd);
}

InstanceLock::State InstanceLock::Acquire(const std::string &folder, const std::string &name) {
  if (folder.empty())
    return State::Unavailable;
  mSocketPath = folder + "/" + name + ".sock";
  const std::string path = folder + "/" + name + ".lock";
  mFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (mFd < 0)
    return State::Unavailable;
  if (::flock(mFd, LOCK_EX | LOCK_NB) == 0)
    return State::First;
  const bool held = errno == EWOULDBLOCK;
  ::close(mFd);
  mFd = -1;
  return held ? State::Second : State::Unavailable;
}

}  // namespace BV::Platform
