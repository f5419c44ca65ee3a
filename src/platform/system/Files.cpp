#include "platform/system/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace BV::Platform {

namespace {

// The new file of a replacement of "<name>" is ".<name>" (hidden), this mark, and this many of
// these characters: a name of the program's own that no user gives a file of theirs, so that the
// clean-up after an interruption takes nothing else away.
constexpr char kReplacementMark[] = ".ferros-tmp-";
constexpr size_t kReplacementSuffixLength = 6;
constexpr char kReplacementLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kReplacementNameAttempts = 100;
// As many links as the system follows in one path.
constexpr int kMaxLinkHops = 40;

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
  // Opening a FIFO would wait for its writer, and a terminal would become the process's own.
  if (flags & FileRegular)
    mode |= O_NONBLOCK | O_NOCTTY;
  return mode | O_CLOEXEC;
}

// False, with errno as FileRegular tells, for anything but a regular file.
bool IsRegular(const struct stat &info) {
  if (S_ISREG(info.st_mode))
    return true;
  errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  return false;
}

// Keeps a descriptor opened with FileRegular and `flags` when it is a regular file, then
// blocking as any other, and gives its size; closes it otherwise. The status flags it was opened
// with are known, so they are set without asking for them (F_SETFL takes only those).
int KeepRegular(int fd, unsigned flags, int64_t &size) {
  struct stat info;
  if (::fstat(fd, &info) == 0 && IsRegular(info) && ::fcntl(fd, F_SETFL, OpenModeFor(flags) & ~O_NONBLOCK) == 0) {
    size = info.st_size;
    return fd;
  }
  const int error = errno;
  ::close(fd);
  errno = error;
  return -1;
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

// The text after the last "/".
std::string NameOf(const std::string &path) { return path.substr(path.rfind('/') + 1); }

// A random number for the process, taken once; the clock stands in when the system gives none.
uint64_t ProcessSeed() {
  uint64_t random = 0;
  if (::getrandom(&random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random))
    random = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return random;
}

// Six random letters and digits: the process's random number and a count, mixed, so that a name
// costs no system call and no two names of one process come from the same number.
std::string ReplacementSuffix() {
  static const uint64_t seed = ProcessSeed();
  static std::atomic<uint64_t> count{0};
  // The finaliser of SplitMix64: a one-to-one mix in which every input bit moves every output bit.
  uint64_t random = seed + ++count * 0x9E3779B97F4A7C15u;
  random = (random ^ (random >> 30)) * 0xBF58476D1CE4E5B9u;
  random = (random ^ (random >> 27)) * 0x94D049BB133111EBu;
  random ^= random >> 31;
  constexpr uint64_t kLetterCount = sizeof kReplacementLetters - 1;
  std::string suffix;
  for (size_t i = 0; i < kReplacementSuffixLength; ++i, random /= kLetterCount)
    suffix += kReplacementLetters[random % kLetterCount];
  return suffix;
}

// The name of a new file that replaces the file `name`, without its random suffix.
std::string ReplacementStem(const std::string &name) { return "." + name + kReplacementMark; }

bool IsReplacementName(const std::string &entry, const std::string &name) {
  const std::string stem = ReplacementStem(name);
  return entry.size() == stem.size() + kReplacementSuffixLength && entry.starts_with(stem) &&
         entry.find_first_not_of(kReplacementLetters, stem.size()) == std::string::npos;
}

// Whether the user may write the existing file a save replaces. A file whose mode has no write
// bit at all is refused too, although root may write it: marked read-only, it is not to be
// changed. errno EACCES when refused.
bool MayReplace(const std::string &file, const struct stat &info) {
  if ((info.st_mode & 0222) == 0) {
    errno = EACCES;
    return false;
  }
  return ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
}

// The file a save of `path` replaces: `path` itself, or where its symbolic links lead. `replacing`
// tells whether that file exists; `info` then holds its status.
bool ReplacedFile(const std::string &path, std::string &target, bool &replacing, struct stat &info) {
  target = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    replacing = ::lstat(target.c_str(), &info) == 0;
    // Nothing there yet, or no link: this is the file.
    if (!replacing)
      return errno == ENOENT;
    if (!S_ISLNK(info.st_mode))
      return true;
    std::error_code error;
    const std::filesystem::path link = std::filesystem::read_symlink(target, error);
    // A link replaced by something else meanwhile is looked at again.
    if (error.value() == EINVAL || error.value() == ENOENT)
      continue;
    if (error) {
      errno = error.value();
      return false;
    }
    target = link.is_absolute() ? link.string() : FolderOf(target) + "/" + link.string();
  }
  errno = ELOOP;
  return false;
}

// Creates the new file of a replacement of `target` under a name that nothing in the folder has,
// with `mode` (less the umask).
int CreateReplacement(const std::string &target, mode_t mode, std::string &temporary) {
  const std::string stem = FolderOf(target) + "/" + ReplacementStem(NameOf(target));
  for (int attempt = 0; attempt < kReplacementNameAttempts; ++attempt) {
    temporary = stem + ReplacementSuffix();
    int fd;
    do {
      fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  return -1;
}

// open(2) of `path` with `flags`, tried again when a signal cut it short.
int OpenPath(const std::string &path, unsigned flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), OpenModeFor(flags), 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

int OpenFile(const std::string &path, unsigned flags) {
  int64_t size = 0;
  return (flags & FileRegular) ? OpenRegularFile(path, flags, size) : OpenPath(path, flags);
}

int OpenRegularFile(const std::string &path, unsigned flags, int64_t &size) {
  flags |= FileRegular;
  struct stat info;
  if (::stat(path.c_str(), &info) == 0 && !IsRegular(info))
    return -1;
  const int fd = OpenPath(path, flags);
  return fd >= 0 ? KeepRegular(fd, flags, size) : fd;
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

bool ReadWholeFile(const std::string &path, size_t maxSize, std::string &bytes) {
  bytes.clear();
  int64_t size = 0;
  const int fd = OpenRegularFile(path, FileRead, size);
  if (fd < 0)
    return false;
  bool read = static_cast<uint64_t>(size) <= maxSize;
  if (!read)
    errno = EFBIG;
  if (read)
    bytes.reserve(static_cast<size_t>(size));
  // A file that grows meanwhile is still held to the limit.
  char chunk[65536];
  int64_t got = 0;
  while (read && (got = ReadFile(fd, chunk, sizeof chunk)) > 0) {
    read = bytes.size() + static_cast<size_t>(got) <= maxSize;
    if (read)
      bytes.append(chunk, static_cast<size_t>(got));
    else
      errno = EFBIG;
  }
  read = read && got == 0;
  const int error = errno;
  CloseFile(fd);
  if (!read)
    bytes.clear();
  errno = error;
  return read;
}

bool ReplaceFile(const std::string &path, const void *data, size_t size) {
  std::string target;
  bool replacing = false;
  struct stat replaced;
  if (!ReplacedFile(path, target, replacing, replaced) || (replacing && !MayReplace(target, replaced)))
    return false;
  // Until it takes the mode of the file it replaces, the new file is its owner's alone.
  std::string temporary;
  const int fd = CreateReplacement(target, replacing ? 0600 : 0666, temporary);
  if (fd < 0)
    return false;
  const bool complete = WriteFile(fd, data, size) == static_cast<int64_t>(size) &&
                        (!replacing || ::fchmod(fd, replaced.st_mode & 0777) == 0) && FlushFile(fd);
  const int writeError = errno;
  const bool closed = CloseFile(fd);
  if (complete && closed && RenameFile(temporary, target))
    return FlushFolder(FolderOf(target));
  const int error = complete ? errno : writeError;
  DeleteFile(temporary);
  errno = error;
  return false;
}

void RemoveReplacementLeftOvers(const std::string &path) {
  // The replacements of a path that is a symbolic link were made beside the file it leads to.
  std::string target;
  bool replacing = false;
  struct stat replaced;
  if (!ReplacedFile(path, target, replacing, replaced))
    target = path;
  const std::string folder = FolderOf(target);
  const std::string name = NameOf(target);
  std::vector<FolderEntry> entries;
  ListFolder(folder, entries);
  for (const FolderEntry &entry : entries) {
    const std::string leftOver = folder + "/" + entry.name;
    struct stat info;
    if (IsReplacementName(entry.name, name) && ::lstat(leftOver.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_uid == ::geteuid())
      DeleteFile(leftOver);
  }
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
