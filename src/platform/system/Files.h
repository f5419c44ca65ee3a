#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Files and folders on POSIX. Paths are UTF-8 with "/" separators. Failing calls return -1 or
// false and leave errno as the system set it.
namespace BV::Platform {

// Open flags; FileRead alone opens read-only. Files are always binary.
enum FileFlags : unsigned {
  FileRead = 0,
  FileReadWrite = 1u << 0,
  FileAppend = 1u << 1,     // every write goes to the end
  FileCreate = 1u << 2,     // create the file when it does not exist
  FileTruncate = 1u << 3,   // empty an existing file
  FileExclusive = 1u << 4,  // create the file, failing when it exists (implies FileCreate)
  // Only a regular file opens, and nothing waits for a peer (as a FIFO's reader does for its
  // writer): a folder is refused with errno EISDIR, anything else (a FIFO, a device, a socket)
  // with EINVAL, before it is opened wherever that can be told.
  FileRegular = 1u << 5,
};

enum class SeekOrigin { Begin = 0, Current = 1, End = 2 };

// A descriptor, or -1. A created file gets read and write permission (0666 less the umask).
int OpenFile(const std::string &path, unsigned flags);
// OpenFile with FileRegular, which also gives the size of the file it opened (as its check of the
// file found it), so that the caller needs no GetFileSize.
int OpenRegularFile(const std::string &path, unsigned flags, int64_t &size);
bool CloseFile(int fd);
// Bytes read (0 at the end of the file), or -1.
int64_t ReadFile(int fd, void *buffer, size_t count);
// Writes all `count` bytes; returns count, or -1 when not all of them could be written.
int64_t WriteFile(int fd, const void *data, size_t count);
// The new position from the start, or -1.
int64_t SeekFile(int fd, int64_t offset, SeekOrigin origin);
// The size in bytes, or -1.
int64_t GetFileSize(int fd);

bool PathExists(const std::string &path);
// Exists and is not a folder.
bool FileExists(const std::string &path);
bool FolderExists(const std::string &path);

// Creates one folder (0777 less the umask); false when it could not be made, also when
// something of that name exists already (errno EEXIST).
bool MakeFolder(const std::string &path);
bool DeleteFile(const std::string &path);
// Replaces `to` when it exists.
bool RenameFile(const std::string &from, const std::string &to);

// Writes what the system holds of the file's data through to the disk.
bool FlushFile(int fd);
// Writes the folder's entries (a new or renamed name in it) through to the disk. A file system
// that cannot flush a folder counts as done.
bool FlushFolder(const std::string &path);
// Reads the whole of a regular file (opened as FileRegular does) into `bytes`; false, with
// `bytes` empty, when it cannot be opened or read, or holds more than `maxSize` bytes (errno
// EFBIG; nothing is read then).
bool ReadWholeFile(const std::string &path, size_t maxSize, std::string &bytes);

// Replaces the file at `path` with `size` bytes in one step. Where `path` is a symbolic link,
// the file it leads to is replaced and the link stays. An existing file that the user may not
// write, or whose mode has no write bit (root included), is refused with errno EACCES and left
// as it was. The bytes go to a new file of a name made for the purpose,
// ".<name>.ferros-tmp-XXXXXX" (six random letters and digits) in the target's folder, which never
// takes the place of anything there; it gets the mode of the file it replaces (a new file gets
// 0666 less the umask), is flushed to the disk and renamed over the target, and then the folder is
// flushed. After a crash or a power loss the target holds the old bytes or the new ones, never an
// empty or partial file. A failure before the rename removes the new file and leaves the target
// as it was; a failed flush of the folder is reported with the new bytes in place. errno tells why.
bool ReplaceFile(const std::string &path, const void *data, size_t size);
// Removes what interrupted replacements of `path` left beside the file they replace (where a
// symbolic link `path` leads): the regular files of this user, not links to them, named exactly
// as ReplaceFile names its new files. For the program's own files only.
void RemoveReplacementLeftOvers(const std::string &path);

struct FolderEntry {
  std::string name;
  bool isFolder = false;  // symbolic links count as what they point to
};

// The entries of a folder without "." and "..", in the order the system gives them.
bool ListFolder(const std::string &path, std::vector<FolderEntry> &entries);

// Wildcard match ("*" and "?") of a file name, ignoring the case of ASCII letters.
bool MatchesPattern(const std::string &name, const std::string &pattern);

}  // namespace BV::Platform
