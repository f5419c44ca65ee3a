#include "platform/system/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace BV::Platform {

namespace {

int OpenModeFor(unsigned flags) {
  int mode = (flags & FileReadWrite) ? O_RDWR : O_RDONLY;
  if (flags & FileAppend)
    mode |= O_APPEND;
  if (flags & (FileCreate | FileExclusive))
    mode |= O_CREAT;
  if (flags & FileExclusive)
    mode |= O_EXCL;
  if (flags & FileTruncate)
    mode |= O_TRUNC;
  return mode | O_CLOEXEC;
}

bool StatPath(const std::string &path, struct stat &info) { return ::stat(path.c_str(), &info) == 0; }

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Length in bytes of the UTF-8 sequence starting at name[at] (at least 1).
size_t CodePointLength(const std::string &name, size_t at) {
  size_t end = at + 1;
  while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
    ++end;
  return end - at;
}

// The folder that holds `path`.
std::string FolderOf(const std::string &path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates the file, removing first what an interrupted save left under its name. The new file is
// made exclusively, so that nothing planted under that name (a link) is written through.
int CreateNewFile(const std::string &path) {
  const int fd = OpenFile(path, FileReadWrite | FileExclusive);
  if (fd >= 0 || errno != EEXIST)
    return fd;
  if (!DeleteFile(path)) {
    errno = EEXIST;
    return -1;
  }
  return OpenFile(path, FileReadWrite | FileExclusive);
}

}  // namespace

int OpenFile(const std::string &path, unsigned flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), OpenModeFor(flags), 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool CloseFile(int fd) { return ::close(fd) == 0; }

int64_t ReadFile(int fd, void *buffer, size_t count) {
  ssize_t got;
  do {
    got = ::read(fd, buffer, count);
  } while (got < 0 && errno == EINTR);
  return got;
}

int64_t WriteFile(int fd, const void *data, size_t count) {
  const char *next = static_cast<const char *>(data);
  size_t left = count;
  while (left > 0) {
    const ssize_t put = ::write(fd, next, left);
    if (put < 0 && errno == EINTR)
      continue;
    if (put <= 0)
      return -1;
    next += put;
    left -= static_cast<size_t>(put);
  }
  return static_cast<int64_t>(count);
}

int64_t SeekFile(int fd, int64_t offset, SeekOrigin origin) {
  const int whence = origin == SeekOrigin::Begin ? SEEK_SET
                     : origin == SeekOrigin::Current ? SEEK_CUR
                                                     : SEEK_END;
  return ::lseek(fd, static_cast<off_t>(offset), whence);
}

int64_t GetFileSize(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0)
    return -1;
  return info.st_size;
}

bool PathExists(const std::string &path) { return ::access(path.c_str(), F_OK) == 0; }

bool FileExists(const std::string &path) {
  struct stat info;
  return StatPath(path, info) && !S_ISDIR(info.st_mode);
}

bool FolderExists(const std::string &path) {
  struct stat info;
  return StatPath(path, info) && S_ISDIR(info.st_mode);
}

bool MakeFolder(const std::string &path) { return ::mkdir(path.c_str(), 0777) == 0; }

bool DeleteFile(const std::string &path) { return ::unlink(path.c_str()) == 0; }

bool RenameFile(const std::string &from, const std::string &to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool FlushFile(int fd) {
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool FlushFolder(const std::string &path) {
  const int fd = OpenFile(path, FileRead);
  if (fd < 0)
    return false;
  // Some file systems refuse to flush a folder; they have nothing to write.
  const bool flushed = FlushFile(fd) || errno == EINVAL;
  const int flushError = errno;
  CloseFile(fd);
  errno = flushError;
  return flushed;
}

bool ReplaceFile(const std::string &path, const void *data, size_t size) {
  const std::string temporary = path + ".tmp";
  const int fd = CreateNewFile(temporary);
  if (fd < 0)
    return false;
  const bool complete = WriteFile(fd, data, size) == static_cast<int64_t>(size) && FlushFile(fd);
  const int writeError = errno;
  const bool closed = CloseFile(fd);
  if (complete && closed && RenameFile(temporary, path))
    return FlushFolder(FolderOf(path));
  const int error = complete ? errno : writeError;
  DeleteFile(temporary);
  errno = error;
  return false;
}

bool ListFolder(const std::string &path, std::vector<FolderEntry> &entries) {
  entries.clear();
  DIR *folder = ::opendir(path.c_str());
  if (!folder)
    return false;
  errno = 0;
  while (const dirent *entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..")
      continue;
    bool isFolder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
      isFolder = FolderExists(path + "/" + name);
    entries.push_back({name, isFolder});
    errno = 0;
  }
  const int readError = errno;
  ::closedir(folder);
  errno = readError;
  return readError == 0;
}

bool MatchesPattern(const std::string &name, const std::string &pattern) {
  size_t n = 0, p = 0;
  // Where the last "*" stood, and the name position it now covers up to.
  size_t starPattern = std::string::npos, starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starPattern = p++;
      starName = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      n += CodePointLength(name, n);
      ++p;
    } else if (p < pattern.size() && FoldAscii(pattern[p]) == FoldAscii(name[n])) {
      ++n;
      ++p;
    } else if (starPattern != std::string::npos) {
      p = starPattern + 1;
      starName += CodePointLength(name, starName);
      n = starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

}  // namespace BV::Platform
