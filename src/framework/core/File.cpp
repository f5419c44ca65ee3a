/*
 * Opens, reads and writes files through a counted descriptor holder, and offers helpers for
 * folders and path text. Copies of a File share one holder, and its reference count decides
 * whether Close really closes. Wide paths are turned into UTF-8 before they reach the platform
 * layer, and a path that cannot be converted is treated as a failure or as absent. Open, Close and
 * the folder calls report through result codes, while failed transfers throw.
 */
#include "framework/core/File.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/Exception.h"
#include "platform/system/Files.h"

namespace BV {

namespace {

// The UTF-8 form of a path; false for text that has none (a lone surrogate), which names no file.
bool ToSystemPath(const WString &path, std::string &systemPath) {
  NString narrow;
  if (Utf16ToUtf8(narrow, path.GetChars(), -1) < 0)
    return false;
  systemPath.assign(narrow.GetChars(), narrow.GetLength());
  return true;
}

// Only regular files open: a folder opens on POSIX but is no file to read, and a FIFO or a
// device would keep the caller waiting.
unsigned SystemFlags(uint32_t flags) {
  unsigned systemFlags = (flags & File::kReadWrite) ? Platform::FileReadWrite : Platform::FileRead;
  systemFlags |= Platform::FileRegular;
  if (flags & File::kCreate)
    systemFlags |= (flags & File::kExclusive) ? Platform::FileExclusive : Platform::FileCreate;
  return systemFlags;
}

// The position of the last "/" or "\", or -1.
int32_t LastSeparator(const WString &path) {
  const char16_t *chars = path.GetChars();
  // The signed start value lets an empty path begin at -1, so the loop body does not run.
  for (int32_t i = static_cast<int32_t>(path.GetLength()) - 1; i >= 0; --i)
    if (chars[i] == u'/' || chars[i] == u'\\')
      return i;
  return -1;
}

}  // namespace

File::File(const WString &folder, const WString &name, uint32_t flags) : mFlags(flags) {
  Open(folder, name, flags);
}

// Takes a further reference to the same holder, so the copies also share one file position.
File::File(const File &other)
    : mDescriptor(other.mDescriptor), mName(other.mName), mPath(other.mPath), mFlags(other.mFlags) {}

File &File::operator=(const File &other) {
  if (this != &other) {
    // Must come before the new descriptor is taken. If this object was the last user, the old file
    // is closed here; otherwise Close leaves it open and the assignment below merely drops this
    // reference.
    Close();
    mDescriptor = other.mDescriptor;
    mName = other.mName;
    mPath = other.mPath;
    mFlags = other.mFlags;
  }
  return *this;
}

// When copies remain, Close does nothing and the destruction of the member gives up this object's
// reference.
File::~File() { Close(); }

BVRESULT File::Open(const WString &folder, const WString &name, uint32_t flags) {
  if (mDescriptor)
    return S_FALSE;
  // An empty folder with a name still gets the separator: "" and "a" give "/a". The path is
  // therefore empty only when both parts are.
  const WString path = name.IsEmpty() ? folder : folder + WString(u"/") + name;
  if (path.IsEmpty())
    BV_THROW(std::runtime_error, "invalid pathname", "BV::File::Open");
  std::string systemPath;
  if (!ToSystemPath(path, systemPath))
    return E_FAIL;
  // The holder is allocated before the file is opened, so a failing allocation cannot leave an
  // open descriptor without an owner.
  RCPtr<LHolder<int>> descriptor = LHolder<int>::Create(-1);
  descriptor->SetValue(Platform::OpenFile(systemPath, SystemFlags(flags)));
  if (descriptor->GetValue() < 0)
    return E_FAIL;
  // The members change only from here on, so a refused open leaves the object's earlier state as
  // it was.
  mDescriptor = descriptor;
  if (!name.IsEmpty())
    mName = name;
  mPath = path;
  mFlags = flags;
  return S_OK;
}

// While copies share the holder, this object keeps its reference too: it can still read and write,
// and a later Open on it returns S_FALSE.
BVRESULT File::Close() {
  if (!mDescriptor || mDescriptor->GetRefCount() > 1)
    return S_OK;
  Platform::CloseFile(mDescriptor->GetValue());
  std::string systemPath;
  // The flags and path were copied along with the descriptor, so whichever copy closes last
  // carries out the deletion.
  if ((mFlags & kDeleteOnClose) && ToSystemPath(mPath, systemPath))
    Platform::DeleteFile(systemPath);
  mDescriptor.Reset();
  return S_OK;
}

int32_t File::Read(void *buffer, uint32_t count, int64_t offset) {
  // An offset of -1 skips the seek, so successive calls continue where the last transfer ended.
  if (offset != -1 && Seek(offset, kSeekBegin) != offset)
    BV_THROW(std::runtime_error, "lseek", "BV::File::Read");
  const int64_t got = Platform::ReadFile(Descriptor(), buffer, count);
  if (got < 0)
    BV_THROW(std::runtime_error, "read", "BV::File::Read");
  return static_cast<int32_t>(got);
}

int32_t File::Write(const void *buffer, uint32_t count, int64_t offset) {
  if (!(mFlags & kReadWrite))
    BV_THROW(std::runtime_error, "file is read only", "BV::File::Write");
  if (offset != -1 && Seek(offset, kSeekBegin) != offset)
    BV_THROW(std::runtime_error, "lseek", "BV::File::Write");
  if (Platform::WriteFile(Descriptor(), buffer, count) < 0)
    BV_THROW(std::runtime_error, "write", "BV::File::Write");
  return static_cast<int32_t>(count);
}

int64_t File::Seek(int64_t offset, int32_t origin) {
  // The range check guards the cast below, which turns the number straight into the platform's
  // enumeration.
  if (origin < kSeekBegin || origin > kSeekEnd)
    return -1;
  return Platform::SeekFile(Descriptor(), offset, static_cast<Platform::SeekOrigin>(origin));
}

int32_t File::GetLength() {
  if (!mDescriptor)
    return 0;
  const int64_t size = Platform::GetFileSize(mDescriptor->GetValue());
  if (size < 0)
    BV_THROW(std::runtime_error, "fstat", "BV::File::GetLength");
  return static_cast<int32_t>(size);
}

int File::Descriptor() const { return mDescriptor ? mDescriptor->GetValue() : -1; }

BVRESULT File::EnsureDirectory(const WString &path) {
  std::string systemPath;
  if (!ToSystemPath(path, systemPath))
    return E_FAIL;
  if (Platform::FolderExists(systemPath))
    return S_FALSE;
  if (Platform::PathExists(systemPath))
    return E_FAIL;
  // The result is ignored because it only says that something exists at the path; the folder test
  // that follows decides.
  CreateDirectoryChain(path, false);
  return Platform::FolderExists(systemPath) ? S_OK : E_FAIL;
}

bool File::FileExists(const WString &path) {
  std::string systemPath;
  return ToSystemPath(path, systemPath) && Platform::FileExists(systemPath);
}

bool File::DirectoryExists(const WString &path) {
  std::string systemPath;
  return ToSystemPath(path, systemPath) && Platform::FolderExists(systemPath);
}

// The search for separators starts at index 1, so the root of an absolute path is not taken for an
// empty folder name. "/a/b/c" makes "/a", then "/a/b", and then "/a/b/c" unless the last part is a
// file. Parents must come first, since a folder can only be made inside an existing one.
bool File::CreateDirectoryChain(const WString &path, bool lastIsFile) {
  std::string systemPath;
  if (!ToSystemPath(path, systemPath))
    return false;
  // Folders that exist already or cannot be made are passed over; the end result tells.
  for (size_t slash = systemPath.find('/', 1); slash != std::string::npos; slash = systemPath.find('/', slash + 1))
    Platform::MakeFolder(systemPath.substr(0, slash));
  if (!lastIsFile) {
    Platform::MakeFolder(systemPath);
    return Platform::PathExists(systemPath);
  }
  const size_t lastSlash = systemPath.rfind('/');
  return lastSlash == std::string::npos || Platform::PathExists(systemPath.substr(0, lastSlash));
}

BVRESULT File::ListFiles(const WString &folder, const WString &pattern, IIterableModifiable<WString> &list) {
  // Emptied before any check, so a failed call leaves no old entries behind, and the final count
  // covers this listing alone.
  list.RemoveAll();
  std::string systemFolder, systemPattern;
  if (!ToSystemPath(folder, systemFolder) || !Platform::FolderExists(systemFolder))
    return E_NOTIMPL;
  std::vector<Platform::FolderEntry> entries;
  if (!ToSystemPath(pattern, systemPattern) || !Platform::ListFolder(systemFolder, entries))
    return E_FAIL;
  const WString prefix = folder + WString(u"/");
  for (const Platform::FolderEntry &entry : entries) {
    WString name;
    if (!entry.isFolder && Platform::MatchesPattern(entry.name, systemPattern) &&
        Utf8ToUtf16(name, entry.name.c_str(), -1) >= 0)
      list.AddItem(prefix + name);
  }
  return static_cast<BVRESULT>(list.GetCount());
}

WString File::MakeValidName(const WString &name) {
  WString valid = name;
  valid.ReplaceAny(u"\\/:*?\"<>|&;,^()", u'_');
  return valid;
}

// The separator itself is dropped: "a/b.txt" gives "a", and "/b.txt" gives an empty text.
WString File::GetDirectoryPart(const WString &path) {
  const int32_t separator = LastSeparator(path);
  return separator < 0 ? path : path.Left(static_cast<uint32_t>(separator));
}

WString File::GetFileNamePart(const WString &path) {
  const int32_t separator = LastSeparator(path);
  // For "a/" the separator is at 1 and the length is 2, so the path comes back whole instead of an
  // empty name.
  if (separator < 0 || static_cast<uint32_t>(separator) + 1 == path.GetLength())
    return path;
  return path.Mid(separator + 1);
}

}  // namespace BV
