#pragma once

#include <cstdint>

#include "framework/core/Array.h"
#include "framework/core/Holder.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"

namespace BV {

// One file on disk, opened by folder and name and read and written at explicit offsets. Copies
// share the open descriptor; it is closed when the last copy closes. Beside it stand the
// framework's helpers on wide-text paths ("/" separates folders).
//
// A File is used by one thread at a time.
class File {
public:
  // Open flags. Reading is always allowed.
  enum : uint32_t {
    kRead = 0x10000,
    kReadWrite = 0x20000,    // without it the file is opened read-only and Write refuses
    kExclusive = 0x40000,    // with kCreate: create the file, failing when it exists
    kCreate = 0x80000,       // create the file when it does not exist
    kDeleteOnClose = 0x100000,
  };

  // Origins of Seek.
  enum : int32_t { kSeekBegin = 0, kSeekCurrent = 1, kSeekEnd = 2 };

  // Opens folder + "/" + name (the folder alone when the name is empty). A file the system
  // refuses leaves the object closed; an empty path throws, as Open does.
  File(const WString &folder, const WString &name, uint32_t flags);
  File(const File &other);
  File &operator=(const File &other);
  virtual ~File();

  // 0, S_FALSE when the file is open already (the first descriptor stays), E_FAIL when the
  // system refuses or the path names anything but a regular file (a folder, a FIFO, a device),
  // which is never waited for. Throws a runtime error for an empty path. There is no truncation:
  // writing into an existing file overwrites it in place.
  virtual BVRESULT Open(const WString &folder, const WString &name, uint32_t flags);
  // Closes the descriptor (and deletes a kDeleteOnClose file) when no copy shares it; while a
  // copy does, nothing happens. Returns 0.
  virtual BVRESULT Close();
  // Reads up to `count` bytes at `offset` from the start (-1: at the current position);
  // returns the bytes read, 0 at the end of the file. Throws a runtime error when the seek or
  // the read fails.
  virtual int32_t Read(void *buffer, uint32_t count, int64_t offset = -1);
  // Writes `count` bytes at `offset` as Read does; returns `count`. Throws a runtime error for a
  // file opened without kReadWrite (before touching it) and when the seek or the write fails.
  virtual int32_t Write(const void *buffer, uint32_t count, int64_t offset = -1);
  // The new position from the start, or -1 (also for a closed file).
  virtual int64_t Seek(int64_t offset, int32_t origin);
  // The size in bytes, 0 while the file is not open. Throws a runtime error when the size cannot
  // be had.
  int32_t GetLength();

  const WString &GetName() const { return mName; }
  const WString &GetPath() const { return mPath; }

  // 1 when `path` is a folder already, E_FAIL when it is something else; otherwise creates the
  // folders along it: 0 when the folder then exists, else E_FAIL.
  static BVRESULT EnsureDirectory(const WString &path);
  // Exists and is not a folder.
  static bool FileExists(const WString &path);
  // Names a folder; one trailing "/" is ignored.
  static bool DirectoryExists(const WString &path);
  // Creates every folder along `path` (the last component too unless `lastIsFile`), ignoring
  // those that cannot be made. Returns whether the path (or, with `lastIsFile`, the folder that
  // would hold the file) exists afterwards; a file name without a folder gives true.
  static bool CreateDirectoryChain(const WString &path, bool lastIsFile);
  // The path itself: there are no short forms of names to expand.
  static WString GetLongPath(const WString &path) { return path; }
  // Empties `list`, then adds folder + "/" + name for every entry of the folder that is not a
  // folder and whose name matches `pattern` ("*" and "?", ignoring the case of ASCII letters),
  // in the order the system gives them. Returns the count, E_NOTIMPL when `folder` is not a
  // folder, E_FAIL when the listing fails. Names that are not UTF-8 are left out.
  static BVRESULT ListFiles(const WString &folder, const WString &pattern, IIterableModifiable<WString> &list);
  // A copy of `name` with each of \ / : * ? " < > | & ; , ^ ( ) replaced by "_".
  static WString MakeValidName(const WString &name);
  // The text before the last "/" or "\"; the whole path when there is none.
  static WString GetDirectoryPart(const WString &path);
  // The text after the last "/" or "\"; the whole path when there is none or it ends the path.
  static WString GetFileNamePart(const WString &path);

private:
  int Descriptor() const;
  // Moves to `offset` unless it is -1; throws "lseek" from `method` when it cannot.
  void SeekForTransfer(int64_t offset, const char *method);

  RCPtr<LHolder<int>> mDescriptor;
  WString mName;
  WString mPath;
  uint32_t mFlags = 0;
};

}  // namespace BV
