#pragma once

// Takes the C library's fsync and rename for the whole test program: every call is passed on, and
// while a SyncJournal lives it is also noted, in order, as "flush <path>" or "rename <from> <to>"
// with canonical paths. That shows whether a save reached the disk before its rename and whether
// the rename itself did. Include this header in one source file of a test program only.

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace BV::Test {

class SyncJournal {
public:
  SyncJournal() {
    std::lock_guard guard(Shared().lock);
    Shared().entries.clear();
    Shared().active = true;
  }
  ~SyncJournal() {
    std::lock_guard guard(Shared().lock);
    Shared().active = false;
  }
  SyncJournal(const SyncJournal &) = delete;
  SyncJournal &operator=(const SyncJournal &) = delete;

  std::vector<std::string> Entries() const {
    std::lock_guard guard(Shared().lock);
    return Shared().entries;
  }

  // What a save that replaces `path` safely leaves in the journal: the new file "<path>.tmp"
  // flushed, renamed over `path`, and the folder flushed after that.
  static std::vector<std::string> SafeReplacement(const std::string &path) {
    const std::string target = Canonical(path);
    const std::string temporary = target + ".tmp";
    return {"flush " + temporary, "rename " + temporary + " " + target,
            "flush " + std::filesystem::path(target).parent_path().string()};
  }

  static std::string Canonical(const std::string &path) {
    std::error_code ignored;
    return std::filesystem::weakly_canonical(path, ignored).string();
  }

  static void Note(const std::string &entry) {
    std::lock_guard guard(Shared().lock);
    if (Shared().active)
      Shared().entries.push_back(entry);
  }

private:
  struct State {
    std::mutex lock;
    bool active = false;
    std::vector<std::string> entries;
  };
  static State &Shared() {
    static State state;
    return state;
  }
};

}  // namespace BV::Test

extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const auto next = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  char path[PATH_MAX];
  const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
  BV::Test::SyncJournal::Note("flush " + std::string(path, length > 0 ? static_cast<size_t>(length) : 0));
  return next(fd);
}

extern "C" int rename(const char *from, const char *to) noexcept {
  using Rename = int (*)(const char *, const char *);
  static const auto next = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
  // The names are taken before the rename, while the first one still exists.
  const std::string entry = "rename " + BV::Test::SyncJournal::Canonical(from) + " " + BV::Test::SyncJournal::Canonical(to);
  const int result = next(from, to);
  if (result == 0)
    BV::Test::SyncJournal::Note(entry);
  return result;
}
