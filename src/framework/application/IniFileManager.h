#pragma once

#include <cstdint>
#include <memory>

#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/StringT.h"

namespace BV {

// Identifies one open settings file; never 0.
using IniFileHandle = uint32_t;

// The settings store: settings files held in memory as property-list documents, read whole when
// opened and written whole when saved, with typed values at dotted key paths ("." between
// dictionary keys, "[n]" for array elements, letter case ignored). Every key lives under the
// settings version given to Open.
//
// Results are plain integers: 0 success, 1 Open found the file open already, -1 the key, kind,
// index or file operation failed, -3 the handle is unknown. Reads never create anything; every
// successful write marks the file modified, even when the value does not change.
class IIniFileManager {
public:
  // Does nothing; 0.
  virtual int32_t Initialize(const WString &text) = 0;
  // Closes every file, last opened first, writing those that are modified first. 0, or -1 when
  // some file could not be written (it is reported on the standard error stream and closed all
  // the same, and its old contents stay on disk).
  virtual int32_t SaveAndCloseAll() = 0;
  // Opens the file at `path` (UTF-16) with its keys under `version` ("." becomes "_"). A file
  // that is missing or cannot be read as a settings file gives a new document holding only the
  // key "Application" with `applicationName`; nothing reaches the disk until a write and a save.
  // Anything but a regular file, or one larger than any settings file, counts as damaged: it is
  // not read (nor waited for), and the first save keeps it aside as "<path>.damaged". What an
  // interrupted save of the file left beside it is removed first.
  // 0 opened, 1 the path is open already (its handle given, the other arguments ignored), -1.
  virtual int32_t Open(const WString &path, const WString &version, const WString &applicationName,
                       IniFileHandle &handle) = 0;
  // Writes the file when it is modified: 0 (also when there was nothing to write), -1 when the
  // write failed (the file stays modified and the old file on disk is untouched), -3.
  virtual int32_t Save(IniFileHandle handle) = 0;
  // Whether the key path exists; false for an unknown handle.
  virtual bool HasKey(IniFileHandle handle, const WString &key) = 0;
  // Saves first when `save` is set, then forgets the file whatever the save gave. The save's
  // result, 0 without saving, -3.
  virtual int32_t Close(IniFileHandle handle, bool save) = 0;
  // `value` is `defaultValue` unless the key holds a node: a boolean gives 0 or 1, an integer
  // its value, a real its value truncated toward zero, any other kind 0. 0, -3.
  virtual int32_t GetInt(IniFileHandle handle, const WString &key, int32_t defaultValue, int32_t &value) = 0;
  // Makes the node an integer, discarding what it held. 0, -1 when the path cannot be made, -3.
  virtual int32_t SetInt(IniFileHandle handle, const WString &key, int32_t value) = 0;
  // `value` is `defaultValue` unless the key holds a node: a string or data node gives its text,
  // any other kind the empty text. 0, -3.
  virtual int32_t GetString(IniFileHandle handle, const WString &key, const WString &defaultValue,
                            WString &value) = 0;
  // Makes the node a string. 0, -1, -3.
  virtual int32_t SetString(IniFileHandle handle, const WString &key, const WString &value) = 0;
  // The number of children of a dictionary or array, 0 for other kinds. 0, -1 missing key, -3.
  virtual int32_t GetChildCount(IniFileHandle handle, const WString &key, int32_t &count) = 0;
  // The key of child `index` (empty for array elements). 0; -1 when the key is missing, is no
  // container, or the child is beyond the count or empty; -3.
  virtual int32_t GetChildKey(IniFileHandle handle, const WString &key, uint32_t index, WString &childKey) = 0;
  // 0; -1 when the key is missing or no array; -3.
  virtual int32_t GetArraySize(IniFileHandle handle, const WString &key, int32_t &size) = 0;
  // Makes the node an array of `size` elements, cut from the end or grown with empty strings.
  // 0; -1 when the path cannot be made or the size is negative; -3.
  virtual int32_t SetArraySize(IniFileHandle handle, const WString &key, int32_t size) = 0;
  // The text of a string or data element, empty for other kinds. 0; -1 when the key is missing,
  // no array, or the element is beyond the count or empty; -3.
  virtual int32_t GetArrayString(IniFileHandle handle, const WString &key, uint32_t index, WString &value) = 0;
  // Makes the node an array, grown to index + 1 when needed, and element `index` a string.
  // 0, -1, -3.
  virtual int32_t SetArrayString(IniFileHandle handle, const WString &key, uint32_t index, const WString &value) = 0;
  // Removes an element; the later ones move down. 0; -1 when the key is missing, no array, or
  // the index is outside the elements; -3.
  virtual int32_t RemoveArrayElement(IniFileHandle handle, const WString &key, int32_t index) = 0;

protected:
  ~IIniFileManager() = default;
};

// The implementation of the store. Every operation holds one mutex, so the store may be read and
// written from any thread.
class CIniFileManagerProxy : public IIniFileManager {
public:
  CIniFileManagerProxy();
  CIniFileManagerProxy(const CIniFileManagerProxy &) = delete;
  CIniFileManagerProxy &operator=(const CIniFileManagerProxy &) = delete;

  int32_t Initialize(const WString &text) override;
  int32_t SaveAndCloseAll() override;
  int32_t Open(const WString &path, const WString &version, const WString &applicationName,
               IniFileHandle &handle) override;
  int32_t Save(IniFileHandle handle) override;
  bool HasKey(IniFileHandle handle, const WString &key) override;
  int32_t Close(IniFileHandle handle, bool save) override;
  int32_t GetInt(IniFileHandle handle, const WString &key, int32_t defaultValue, int32_t &value) override;
  int32_t SetInt(IniFileHandle handle, const WString &key, int32_t value) override;
  int32_t GetString(IniFileHandle handle, const WString &key, const WString &defaultValue, WString &value) override;
  int32_t SetString(IniFileHandle handle, const WString &key, const WString &value) override;
  int32_t GetChildCount(IniFileHandle handle, const WString &key, int32_t &count) override;
  int32_t GetChildKey(IniFileHandle handle, const WString &key, uint32_t index, WString &childKey) override;
  int32_t GetArraySize(IniFileHandle handle, const WString &key, int32_t &size) override;
  int32_t SetArraySize(IniFileHandle handle, const WString &key, int32_t size) override;
  int32_t GetArrayString(IniFileHandle handle, const WString &key, uint32_t index, WString &value) override;
  int32_t SetArrayString(IniFileHandle handle, const WString &key, uint32_t index, const WString &value) override;
  int32_t RemoveArrayElement(IniFileHandle handle, const WString &key, int32_t index) override;

  // Frees the files without saving them.
  virtual ~CIniFileManagerProxy();

  struct MemberData;

private:
  std::unique_ptr<MemberData> mData;
};

// The application's counted settings store; every operation goes to its CIniFileManagerProxy.
class LIniFileManager : public IIniFileManager, public virtual LRefCountedObject {
public:
  static RCPtr<LIniFileManager> Create();

  int32_t Initialize(const WString &text) override;
  int32_t SaveAndCloseAll() override;
  int32_t Open(const WString &path, const WString &version, const WString &applicationName,
               IniFileHandle &handle) override;
  int32_t Save(IniFileHandle handle) override;
  bool HasKey(IniFileHandle handle, const WString &key) override;
  int32_t Close(IniFileHandle handle, bool save) override;
  int32_t GetInt(IniFileHandle handle, const WString &key, int32_t defaultValue, int32_t &value) override;
  int32_t SetInt(IniFileHandle handle, const WString &key, int32_t value) override;
  int32_t GetString(IniFileHandle handle, const WString &key, const WString &defaultValue, WString &value) override;
  int32_t SetString(IniFileHandle handle, const WString &key, const WString &value) override;
  int32_t GetChildCount(IniFileHandle handle, const WString &key, int32_t &count) override;
  int32_t GetChildKey(IniFileHandle handle, const WString &key, uint32_t index, WString &childKey) override;
  int32_t GetArraySize(IniFileHandle handle, const WString &key, int32_t &size) override;
  int32_t SetArraySize(IniFileHandle handle, const WString &key, int32_t size) override;
  int32_t GetArrayString(IniFileHandle handle, const WString &key, uint32_t index, WString &value) override;
  int32_t SetArrayString(IniFileHandle handle, const WString &key, uint32_t index, const WString &value) override;
  int32_t RemoveArrayElement(IniFileHandle handle, const WString &key, int32_t index) override;

protected:
  LIniFileManager();
  ~LIniFileManager() override;

private:
  std::unique_ptr<CIniFileManagerProxy> mImpl;
};

}  // namespace BV
