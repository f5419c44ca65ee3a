#pragma once

// The files other than plain readable ones that a desktop can hand a reader: a FIFO, a folder,
// a file the user may not read, a symbolic link to nothing and a very large file. Every reader of
// the program refuses each of them with its usual error, and without waiting for anything.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/TestFolders.h"

namespace BV::Test {

enum class SpecialFile { Fifo, Folder, Unreadable, DanglingLink, Huge };

struct SpecialFileCase {
  const char *name;
  SpecialFile kind;
};

inline constexpr SpecialFileCase kSpecialFiles[] = {
    {"Fifo", SpecialFile::Fifo},
    {"Folder", SpecialFile::Folder},
    {"Unreadable", SpecialFile::Unreadable},
    {"DanglingLink", SpecialFile::DanglingLink},
    {"Huge", SpecialFile::Huge},
};

// The size of the huge file: sparse, so it takes no room on the disk.
inline constexpr int64_t kHugeFileSize = int64_t{100} << 20;

// For the names of parameterised tests.
inline std::string SpecialFileName(const testing::TestParamInfo<SpecialFileCase> &info) { return info.param.name; }

// Makes `path` a file of that kind; an empty text, or why it cannot be made here. A file of mode
// 000 is readable all the same for root, who may read anything.
inline std::string MakeSpecialFile(const std::string &path, SpecialFile kind) {
  switch (kind) {
  case SpecialFile::Fifo:
    return ::mkfifo(path.c_str(), 0600) == 0 ? "" : "no FIFO could be made";
  case SpecialFile::Folder:
    return std::filesystem::create_directory(path) ? "" : "no folder could be made";
  case SpecialFile::Unreadable:
    if (::geteuid() == 0)
      return "root reads a file of mode 000 all the same";
    WriteTextFile(path, "unreadable");
    return ::chmod(path.c_str(), 0) == 0 ? "" : "the mode could not be changed";
  case SpecialFile::DanglingLink:
    return ::symlink((path + ".gone").c_str(), path.c_str()) == 0 ? "" : "no link could be made";
  case SpecialFile::Huge:
    WriteTextFile(path, "");
    return ::truncate(path.c_str(), kHugeFileSize) == 0 ? "" : "the file could not be made large";
  }
  return "unknown kind";
}

// Runs `read`, which may open `path`. Whether it returned within a few seconds; when it did not,
// it is waiting for a FIFO's writer, and one comes to end the wait, so the test never waits for
// ever. A reader that waits for something else still is left behind, and the process ends it.
inline bool ReturnsWithoutWaiting(const std::string &path, const std::function<void()> &read) {
  std::packaged_task<void()> task(read);
  std::future<void> done = task.get_future();
  std::thread reader(std::move(task));
  const bool returned = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  for (int attempt = 0; attempt < 500 && done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready;
       ++attempt) {
    const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0)
      ::close(writer);
  }
  if (done.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
    reader.join();
  else
    reader.detach();
  return returned;
}

}  // namespace BV::Test
