#pragma once

// Lets no file of the process grow past a size while the object lives, so that a write fails
// part-way (EFBIG) as on a full disk.
#include <sys/resource.h>

#include <csignal>

namespace BV::Test {

class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &mOld);
    // Going past the limit would otherwise end the process.
    mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = mOld;
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &mOld);
    std::signal(SIGXFSZ, mOldHandler);
  }
  FileSizeLimit(const FileSizeLimit &) = delete;
  FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
  rlimit mOld;
  void (*mOldHandler)(int);
};

}  // namespace BV::Test
