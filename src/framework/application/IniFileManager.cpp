/*
 * Keeps settings files in memory as XNode trees and gives typed access to them by handle and key
 * path. Open loads or creates a tree and hands out the handle; a later call finds the file by that
 * handle, resolves the key under the file's version prefix, and then runs a small read or change
 * on the node. Changes touch only the tree and set a modified flag, and the disk is written by
 * Save, by Close when asked to save, or by SaveAndCloseAll. One mutex guards the file list, the
 * handle counter and the trees. The counted LIniFileManager adds no logic and forwards to the
 * proxy.
 */
#include "framework/application/IniFileManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework/application/PropertyList.h"
#include "framework/core/Mutex.h"
#include "framework/core/Utf.h"
#include "platform/system/Files.h"

namespace BV {

namespace {

// These values go back to callers unchanged, and the interface documents them as plain numbers, so
// they cannot be renumbered here alone. kOk is also the mark by which WriteNode decides that a
// file was modified.
constexpr int32_t kOk = 0;
constexpr int32_t kAlreadyOpen = 1;
constexpr int32_t kFailed = -1;
constexpr int32_t kUnknownHandle = -3;

// Where a file that could not be read is kept when the store first writes over it.
constexpr const char *kDamagedSuffix = ".damaged";

// The UTF-8 form of well-formed UTF-16 text; false for text with an unpaired surrogate.
bool ToUtf8(const WString &text, std::string &utf8) {
  const char16_t *source = text.GetChars();
  // A unit takes at most three bytes; a surrogate pair takes four for its two units.
  utf8.resize(size_t{text.GetLength()} * 3);
  char *target = utf8.data();
  // Strict conversion is what turns an unpaired surrogate into a failure. After a false return the
  // buffer still has its oversized length, so callers must not use it.
  if (ConvertUtf16ToUtf8(source, source + text.GetLength(), target, utf8.data() + utf8.size(), Strictness::kStrict) !=
      ConversionResult::kDone)
    return false;
  // The converter moves `target` past the last byte written, so the difference is the real length.
  // One unit U+00E9 gets 3 bytes of room, fills 2, and the string is cut to 2.
  utf8.resize(static_cast<size_t>(target - utf8.data()));
  return true;
}

// Keys and texts go into the file as XML character data, which cannot hold control characters
// other than tab, line feed and carriage return, nor U+FFFE and U+FFFF: one of them would make
// the whole file unreadable.
bool ToXmlText(const WString &text, std::string &utf8) {
  // Checking single UTF-16 units is enough, since the excluded characters all fit in one unit.
  // Surrogates pass this loop and are judged by ToUtf8.
  for (const char16_t *c = text.GetChars(); *c; ++c)
    if ((*c < 0x20 && *c != u'\t' && *c != u'\n' && *c != u'\r') || *c == 0xFFFE || *c == 0xFFFF)
      return false;
  return ToUtf8(text, utf8);
}

WString FromUtf8(const std::string &text) {
  WString wide;
  Utf8ToUtf16(wide, text.c_str(), -1);
  return wide;
}

// A real as an integer: truncated toward zero, held to the 32-bit range, 0 for no number.
int32_t Truncated(float value) {
  // This test has to come first: std::clamp would hand a NaN through, and converting it to an
  // integer is undefined.
  if (std::isnan(value))
    return 0;
  // The clamp works in double because a float cannot hold 2147483647 and would round it up to
  // 2147483648, which overflows the cast. With double, 3e9 gives 2147483647 and -2.7 gives -2.
  const double clamped = std::clamp<double>(value, std::numeric_limits<int32_t>::min(),
                                            std::numeric_limits<int32_t>::max());
  return static_cast<int32_t>(clamped);
}

// Text is not parsed: a string node holding "12" gives 0, as do dictionaries and arrays.
int32_t IntegerOf(const XNode &node) {
  switch (node.GetType()) {
  case XNode::kBoolean:
    return node.GetBool() ? 1 : 0;
  case XNode::kInteger:
    return node.GetInt();
  case XNode::kReal:
    return Truncated(node.GetReal());
  default:
    return 0;
  }
}

// Numbers are not formatted: an integer node holding 5 gives the empty text.
WString TextOf(const XNode &node) {
  const bool hasText = node.GetType() == XNode::kString || node.GetType() == XNode::kData;
  return hasText ? FromUtf8(node.GetText()) : WString();
}

// The application entry sits directly under the root, beside the version dictionaries and not
// inside one. The dirty flag is cleared last, so the new document starts out clean whatever
// building it did to the flag.
std::unique_ptr<XNode> NewDocument(const std::string &applicationName) {
  auto root = std::make_unique<XNode>(XNode::kDictionary);
  auto application = std::make_unique<XNode>();
  application->SetKey("Application", std::strlen("Application"));
  application->SetString(applicationName);
  root->AddChild(std::move(application));
  root->SetDirty(false);
  return root;
}

// Makes `node` an array of `size` elements, every empty one below the size a new empty string.
void MakeArrayOfSize(XNode &node, uint32_t size) {
  // The type is set before the resize so that the slots are array elements. Growing from 2 to 4
  // keeps elements 0 and 1 and fills 2 and 3; a size of 0 leaves an empty array and skips the
  // loop.
  node.SetType(XNode::kArray);
  node.Resize(size);
  for (uint32_t i = 0; i < size; ++i)
    if (!node.GetChild(i))
      node.SetChild(i, std::make_unique<XNode>(XNode::kString));
}

// Callers of the store get only kFailed, so this message is where the system's reason for the
// failure is shown.
void ReportSaveFailure(const std::string &path, int32_t error) {
  std::fprintf(stderr, "%s: settings not saved: %s\n", path.c_str(), std::strerror(error));
}

}  // namespace

// All state of the store. FindFile, NextHandle, Resolve, Load and Write do not lock and rely on
// the caller holding the mutex. ReadNode and WriteNode take it themselves, so they are called
// without it.
struct CIniFileManagerProxy::MemberData {
  // One open settings file.
  struct IniFileInfo {
    IniFileHandle handle = 0;
    std::string path;       // UTF-8
    std::string keyPrefix;  // the settings version and "."
    // Never null once Load has run; Resolve and Write use it without a check.
    std::unique_ptr<XNode> root;
    // Set by a successful change and cleared by a successful Write. It alone decides whether Write
    // does anything; the dirty flag of the tree is not consulted here.
    bool modified = false;
    // The file existed but could not be read; it is kept aside when first written over.
    bool damaged = false;
  };

  Mutex mutex;
  // Held by pointer so that an entry keeps its address when the vector grows or other entries are
  // erased.
  std::vector<std::unique_ptr<IniFileInfo>> files;  // in the order they were opened
  IniFileHandle lastHandle = 0;

  // The pointer is good only while the mutex is held, because a Close on another thread can free
  // the entry.
  IniFileInfo *FindFile(IniFileHandle handle) {
    for (auto file = files.rbegin(); file != files.rend(); ++file)
      if ((*file)->handle == handle)
        return file->get();
    return nullptr;
  }

  IniFileHandle NextHandle() {
    // The counter wraps from 4294967295 to 0, and the second increment then makes it 1, because 0
    // is what Open gives when it fails.
    if (++lastHandle == 0)
      ++lastHandle;
    return lastHandle;
  }

  // The node of a key path; null when the key cannot go into the file or the path does not resolve.
  static XNode *Resolve(IniFileInfo &file, const WString &key, uint32_t mode) {
    std::string path;
    if (!ToXmlText(key, path))
      return nullptr;
    // The prefix was converted and checked in Open, so only the key is converted here. `mode`
    // decides whether missing nodes on the path are made.
    return file.root->Find(file.keyPrefix + path, mode);
  }

  // Reads the file, or gives a new document when it is missing or unreadable.
  static void Load(IniFileInfo &file, const std::string &applicationName) {
    Platform::RemoveReplacementLeftOvers(file.path);
    const bool exists = Platform::PathExists(file.path);
    if (exists) {
      file.root = XNode::LoadFile(file.path, nullptr);
      // Key paths start with a dictionary key, so a document with another kind of root is dropped
      // and then treated like one that could not be read.
      if (file.root && file.root->GetType() != XNode::kDictionary) {
        std::fprintf(stderr, "%s: not a settings file (the document is no dictionary)\n", file.path.c_str());
        file.root.reset();
      }
    }
    // This must be worked out before the new document is put in place, since afterwards the root
    // is never null. A missing file is not damaged, so nothing is set aside for it.
    file.damaged = exists && !file.root;
    if (!file.root)
      file.root = NewDocument(applicationName);
  }

  // Writes a modified file: 0 or the system's error number.
  static int32_t Write(IniFileInfo &file) {
    // A damaged file that was opened but not changed also ends here and stays where it is.
    if (!file.modified)
      return 0;
    const std::string aside = file.path + kDamagedSuffix;
    // The rename has to come before the save, which writes to the same path; afterwards it would
    // move the new file away instead.
    if (file.damaged)
      Platform::RenameFile(file.path, aside);
    const int32_t error = file.root->SaveFile(file.path, 0);
    if (error != 0) {
      // Puts the unreadable file back under its own name. Both flags stay set, so the next Save
      // goes through the same steps again.
      if (file.damaged)
        Platform::RenameFile(aside, file.path);
      ReportSaveFailure(file.path, error);
      return error;
    }
    file.modified = false;
    file.damaged = false;
    return 0;
  }

  // Runs a read of an open file's node: kUnknownHandle, kFailed when the key is missing, else
  // what `read` gives.
  template <class Read>
  int32_t ReadNode(IniFileHandle handle, const WString &key, Read read) {
    // The lock is held while `read` runs, so the callback must be short and must not call back
    // into the store. This also keeps the node alive during the read.
    const MutexLock lock(&mutex);
    IniFileInfo *file = FindFile(handle);
    if (!file)
      return kUnknownHandle;
    const XNode *node = Resolve(*file, key, XNode::kFindRead);
    return node ? read(*node) : kFailed;
  }

  // Runs a write at a key path made when missing: kUnknownHandle, kFailed when the path cannot be
  // made, else what `change` gives; success marks the file modified.
  template <class Change>
  int32_t WriteNode(IniFileHandle handle, const WString &key, Change change) {
    const MutexLock lock(&mutex);
    IniFileInfo *file = FindFile(handle);
    if (!file)
      return kUnknownHandle;
    XNode *node = Resolve(*file, key, XNode::kFindCreate);
    const int32_t result = node ? change(*node) : kFailed;
    // A rejected change leaves the flag as it was, so a failed call alone never causes a file to
    // be written.
    if (result == kOk)
      file->modified = true;
    return result;
  }
};

CIniFileManagerProxy::CIniFileManagerProxy() : mData(std::make_unique<MemberData>()) {}

// Defined here because the unique_ptr needs the complete MemberData to delete it, and the header
// only declares that type.
CIniFileManagerProxy::~CIniFileManagerProxy() = default;

int32_t CIniFileManagerProxy::Initialize(const WString &) { return kOk; }

int32_t CIniFileManagerProxy::SaveAndCloseAll() {
  const MutexLock lock(&mData->mutex);
  int32_t result = kOk;
  while (!mData->files.empty()) {
    // A failed write is remembered but does not stop the loop. The entry is removed either way,
    // which is what makes the loop end.
    if (MemberData::Write(*mData->files.back()) != 0)
      result = kFailed;
    mData->files.pop_back();
  }
  return result;
}

int32_t CIniFileManagerProxy::Open(const WString &path, const WString &version, const WString &applicationName,
                                   IniFileHandle &handle) {
  const MutexLock lock(&mData->mutex);
  // Cleared first, so a failed Open leaves the caller with 0 and not with an old handle.
  handle = 0;
  std::string utf8Path, prefix, name;
  // The path only needs valid UTF-16, while the version and the name end up in the XML and must
  // pass the stricter check.
  if (!ToUtf8(path, utf8Path) || !ToXmlText(version, prefix) || !ToXmlText(applicationName, name))
    return kFailed;
  for (auto file = mData->files.rbegin(); file != mData->files.rend(); ++file) {
    // A second tree for the same path would overwrite the first one's changes on saving, so the
    // existing handle is shared.
    if ((*file)->path == utf8Path) {
      handle = (*file)->handle;
      return kAlreadyOpen;
    }
  }
  auto file = std::make_unique<MemberData::IniFileInfo>();
  file->path = utf8Path;
  // A dot separates dictionary keys, so version "2.1" would become two nested dictionaries. As
  // "2_1" it is one, and key "Audio.Rate" resolves as "2_1.Audio.Rate".
  std::replace(prefix.begin(), prefix.end(), '.', '_');
  file->keyPrefix = prefix + ".";
  MemberData::Load(*file, name);
  file->handle = mData->NextHandle();
  handle = file->handle;
  mData->files.push_back(std::move(file));
  return kOk;
}

int32_t CIniFileManagerProxy::Save(IniFileHandle handle) {
  const MutexLock lock(&mData->mutex);
  MemberData::IniFileInfo *file = mData->FindFile(handle);
  if (!file)
    return kUnknownHandle;
  // Write gives a positive system error number, which must not leak out: an error of 1 would read
  // as kAlreadyOpen.
  return MemberData::Write(*file) == 0 ? kOk : kFailed;
}

bool CIniFileManagerProxy::HasKey(IniFileHandle handle, const WString &key) {
  // The callback ignores the node, since being called at all proves that the key exists.
  return mData->ReadNode(handle, key, [](const XNode &) { return kOk; }) == kOk;
}

int32_t CIniFileManagerProxy::Close(IniFileHandle handle, bool save) {
  const MutexLock lock(&mData->mutex);
  MemberData::IniFileInfo *file = mData->FindFile(handle);
  if (!file)
    return kUnknownHandle;
  // The condition is `save` and a failed write together, so without `save` nothing is written and
  // the result is kOk.
  const int32_t result = save && MemberData::Write(*file) != 0 ? kFailed : kOk;
  // Frees the tree along with the entry; `file` must not be used after this.
  std::erase_if(mData->files, [file](const auto &entry) { return entry.get() == file; });
  return result;
}

int32_t CIniFileManagerProxy::GetInt(IniFileHandle handle, const WString &key, int32_t defaultValue,
                                     int32_t &value) {
  value = defaultValue;
  const int32_t result = mData->ReadNode(handle, key, [&value](const XNode &node) {
    value = IntegerOf(node);
    return kOk;
  });
  // A missing key is no error here: the default set above stands and kFailed becomes kOk. Only an
  // unknown handle is reported, with the default in `value` as well.
  return result == kUnknownHandle ? result : kOk;
}

int32_t CIniFileManagerProxy::SetInt(IniFileHandle handle, const WString &key, int32_t value) {
  return mData->WriteNode(handle, key, [value](XNode &node) {
    node.SetInt(value);
    return kOk;
  });
}

int32_t CIniFileManagerProxy::GetString(IniFileHandle handle, const WString &key, const WString &defaultValue,
                                        WString &value) {
  value = defaultValue;
  const int32_t result = mData->ReadNode(handle, key, [&value](const XNode &node) {
    value = TextOf(node);
    return kOk;
  });
  return result == kUnknownHandle ? result : kOk;
}

int32_t CIniFileManagerProxy::SetString(IniFileHandle handle, const WString &key, const WString &value) {
  std::string text;
  // Converted before the lock is taken, but judged inside the callback, so an unknown handle is
  // reported as such even when the text is unusable.
  const bool converted = ToXmlText(value, text);
  return mData->WriteNode(handle, key, [&](XNode &node) {
    if (!converted)
      return kFailed;
    node.SetString(text);
    return kOk;
  });
}

int32_t CIniFileManagerProxy::GetChildCount(IniFileHandle handle, const WString &key, int32_t &count) {
  count = 0;
  return mData->ReadNode(handle, key, [&count](const XNode &node) {
    const bool container = node.GetType() == XNode::kDictionary || node.GetType() == XNode::kArray;
    count = container ? static_cast<int32_t>(node.GetChildCount()) : 0;
    return kOk;
  });
}

// For listing children, the index runs from 0 to the GetChildCount result minus 1. Each call locks
// separately, so a change on another thread between calls can shift the indexes.
int32_t CIniFileManagerProxy::GetChildKey(IniFileHandle handle, const WString &key, uint32_t index,
                                          WString &childKey) {
  childKey.Clear();
  return mData->ReadNode(handle, key, [&](const XNode &node) {
    const bool container = node.GetType() == XNode::kDictionary || node.GetType() == XNode::kArray;
    const XNode *child = container ? node.GetChild(index) : nullptr;
    if (!child)
      return kFailed;
    childKey = FromUtf8(child->GetKey());
    return kOk;
  });
}

int32_t CIniFileManagerProxy::GetArraySize(IniFileHandle handle, const WString &key, int32_t &size) {
  size = 0;
  return mData->ReadNode(handle, key, [&size](const XNode &node) {
    // Stricter than GetChildCount, which also counts the entries of a dictionary.
    if (node.GetType() != XNode::kArray)
      return kFailed;
    size = static_cast<int32_t>(node.GetChildCount());
    return kOk;
  });
}

int32_t CIniFileManagerProxy::SetArraySize(IniFileHandle handle, const WString &key, int32_t size) {
  return mData->WriteNode(handle, key, [size](XNode &node) {
    // Tested before the cast, which would turn -1 into 4294967295 elements.
    if (size < 0)
      return kFailed;
    MakeArrayOfSize(node, static_cast<uint32_t>(size));
    return kOk;
  });
}

int32_t CIniFileManagerProxy::GetArrayString(IniFileHandle handle, const WString &key, uint32_t index,
                                             WString &value) {
  value.Clear();
  return mData->ReadNode(handle, key, [&](const XNode &node) {
    // The type is tested first because a dictionary also has children by index, and its entries
    // must not pass for array elements.
    const XNode *element = node.GetType() == XNode::kArray ? node.GetChild(index) : nullptr;
    if (!element)
      return kFailed;
    value = TextOf(*element);
    return kOk;
  });
}

int32_t CIniFileManagerProxy::SetArrayString(IniFileHandle handle, const WString &key, uint32_t index,
                                             const WString &value) {
  std::string text;
  const bool converted = ToXmlText(value, text);
  return mData->WriteNode(handle, key, [&](XNode &node) {
    // For the largest index, index + 1 would wrap to 0 and ask for an empty array.
    if (!converted || index == UINT32_MAX)
      return kFailed;
    node.SetType(XNode::kArray);
    // Resizes only to grow; otherwise writing index 1 of a five-element array would cut it to two.
    // Writing index 3 of a one-element array makes four, with 1 and 2 left as empty strings.
    if (index >= node.GetChildCount())
      MakeArrayOfSize(node, index + 1);
    XNode *element = node.GetChild(index);
    // Growing fills the slots, so this is reached only for an empty slot within the existing
    // count.
    if (!element)
      element = node.SetChild(index, std::make_unique<XNode>());
    element->SetString(text);
    return kOk;
  });
}

int32_t CIniFileManagerProxy::RemoveArrayElement(IniFileHandle handle, const WString &key, int32_t index) {
  const MutexLock lock(&mData->mutex);
  MemberData::IniFileInfo *file = mData->FindFile(handle);
  if (!file)
    return kUnknownHandle;
  // Looks the key up in read mode and not through WriteNode, which would create a missing path
  // just to remove something from it.
  XNode *node = MemberData::Resolve(*file, key, XNode::kFindRead);
  // The order matters: the node is checked before it is used, and a negative index is refused
  // before the cast to unsigned.
  if (!node || node->GetType() != XNode::kArray || index < 0 ||
      !node->RemoveChild(node->GetChild(static_cast<uint32_t>(index))))
    return kFailed;
  file->modified = true;
  return kOk;
}

// The constructor is protected, so outside code gets an instance only through this function,
// already held by a counting pointer.
RCPtr<LIniFileManager> LIniFileManager::Create() { return RCPtr<LIniFileManager>(new LIniFileManager()); }

// The proxy is made here and never replaced, so the forwarding methods use it without a null
// check.
LIniFileManager::LIniFileManager() : mImpl(std::make_unique<CIniFileManagerProxy>()) {}

LIniFileManager::~LIniFileManager() = default;

// This method and those below pass arguments and results through unchanged; checks and locking
// happen in the proxy.
int32_t LIniFileManager::Initialize(const WString &text) { return mImpl->Initialize(text); }
int32_t LIniFileManager::SaveAndCloseAll() { return mImpl->SaveAndCloseAll(); }
int32_t LIniFileManager::Open(const WString &path, const WString &version, const WString &applicationName,
                              IniFileHandle &handle) {
  return mImpl->Open(path, version, applicationName, handle);
}
int32_t LIniFileManager::Save(IniFileHandle handle) { return mImpl->Save(handle); }
bool LIniFileManager::HasKey(IniFileHandle handle, const WString &key) { return mImpl->HasKey(handle, key); }
int32_t LIniFileManager::Close(IniFileHandle handle, bool save) { return mImpl->Close(handle, save); }
int32_t LIniFileManager::GetInt(IniFileHandle handle, const WString &key, int32_t defaultValue, int32_t &value) {
  return mImpl->GetInt(handle, key, defaultValue, value);
}
int32_t LIniFileManager::SetInt(IniFileHandle handle, const WString &key, int32_t value) {
  return mImpl->SetInt(handle, key, value);
}
int32_t LIniFileManager::GetString(IniFileHandle handle, const WString &key, const WString &defaultValue,
                                   WString &value) {
  return mImpl->GetString(handle, key, defaultValue, value);
}
int32_t LIniFileManager::SetString(IniFileHandle handle, const WString &key, const WString &value) {
  return mImpl->SetString(handle, key, value);
}
int32_t LIniFileManager::GetChildCount(IniFileHandle handle, const WString &key, int32_t &count) {
  return mImpl->GetChildCount(handle, key, count);
}
int32_t LIniFileManager::GetChildKey(IniFileHandle handle, const WString &key, uint32_t index, WString &childKey) {
  return mImpl->GetChildKey(handle, key, index, childKey);
}
int32_t LIniFileManager::GetArraySize(IniFileHandle handle, const WString &key, int32_t &size) {
  return mImpl->GetArraySize(handle, key, size);
}
int32_t LIniFileManager::SetArraySize(IniFileHandle handle, const WString &key, int32_t size) {
  return mImpl->SetArraySize(handle, key, size);
}
int32_t LIniFileManager::GetArrayString(IniFileHandle handle, const WString &key, uint32_t index, WString &value) {
  return mImpl->GetArrayString(handle, key, index, value);
}
int32_t LIniFileManager::SetArrayString(IniFileHandle handle, const WString &key, uint32_t index,
                                        const WString &value) {
  return mImpl->SetArrayString(handle, key, index, value);
}
int32_t LIniFileManager::RemoveArrayElement(IniFileHandle handle, const WString &key, int32_t index) {
  return mImpl->RemoveArrayElement(handle, key, index);
}

}  // namespace BV
