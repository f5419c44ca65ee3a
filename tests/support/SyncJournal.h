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

#include <gtest/gtest.h>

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

  // Whether the journal holds what a save that replaces `path` safely leaves: its new file
  // ".<name>.ferros-tmp-XXXXXX" (six letters or digits) beside it flushed, renamed over `path`,
  // and the folder flushed after that.
  testing::AssertionResult ShowsSafeReplacement(const std::string &path) const {
    const std::vector<std::string> entries = Entries();
    const std::string target = Canonical(path);
    const std::filesystem::path parts(target);
    const std::string flush =
        "flush " + (parts.parent_path() / ("." + parts.filename().string() + ".ferros-tmp-")).string();
    const bool safe =
        entries.size() == 3 && entries[0].size() == flush.size() + 6 && entries[0].starts_with(flush) &&
        entries[0].find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", flush.size()) ==
            std::string::npos &&
        entries[1] == "rename " + entries[0].substr(6) + " " + target &&
        entries[2] == "flush " + std::filesystem::path(target).parent_path().string();
    if (safe)
      return testing::AssertionSuccess();
    return testing::AssertionFailure() << "no safe replacement of " << target << " in "
                                       << testing::PrintToString(entries);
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
