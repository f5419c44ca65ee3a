#include "editor/model/PresetManager.h"

#include <string>
#include <utility>

#include "editor/model/ParamLayout.h"
#include "framework/application/FileDialog.h"
#include "framework/application/IniFileManager.h"
#include "framework/core/Array.h"
#include "framework/core/ApplicationServices.h"
#include "framework/core/Exception.h"
#include "framework/core/WrapperStringable.h"
#include "framework/notification/NotificationCenterManager.h"
#include "platform/system/Files.h"

namespace BV {

namespace {

constexpr uint32_t kFormatVersion = 1;
constexpr uint32_t kHeaderSize = 12;
constexpr uint32_t kRecordHeaderSize = 12;
constexpr uint32_t kRecordType = 0;
constexpr uint32_t kParamCount = ParamLayout::kParamCount;
// Every parameter is one byte, so a valid record is 25 bytes long. A longer length word marks a
// corrupt file; nothing is allocated for it.
constexpr uint32_t kMaxRecordLength = 512;
// Parameter bytes travel in SysEx messages, whose data bytes are 7-bit.
constexpr uint8_t kMaxParamByte = 0x7F;
// The error icon of a message box.
constexpr uint32_t kMessageBoxErrorIcon = 0x10;
// Names tried for the temporary file beside the target before a save gives up.
constexpr int kTemporaryNameAttempts = 16;

void PutWord(uint8_t *bytes, uint32_t word) {
  for (int i = 0; i < 4; ++i)
    bytes[i] = static_cast<uint8_t>(word >> (8 * i));
}

uint32_t GetWord(const uint8_t *bytes) {
  return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

bool ToSystemPath(const WString &path, std::string &systemPath) {
  NString narrow;
  if (path.IsEmpty() || Utf16ToUtf8(narrow, path.GetChars(), -1) < 0)
    return false;
  systemPath.assign(narrow.GetChars(), narrow.GetLength());
  return true;
}

bool ReadFully(int fd, void *buffer, size_t count) {
  uint8_t *bytes = static_cast<uint8_t *>(buffer);
  while (count > 0) {
    const int64_t read = Platform::ReadFile(fd, bytes, count);
    if (read <= 0)
      return false;
    bytes += read;
    count -= static_cast<size_t>(read);
  }
  return true;
}

// Creates a new file beside `target` for the save to write; its descriptor, or -1.
int CreateTemporaryBeside(const std::string &target, std::string &temporary) {
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    temporary = target + ".tmp" + (attempt != 0 ? std::to_string(attempt) : std::string());
    const int fd = Platform::OpenFile(temporary, Platform::FileReadWrite | Platform::FileExclusive);
    // Only a name taken already is worth another try.
    if (fd >= 0 || !Platform::PathExists(temporary))
      return fd;
  }
  return -1;
}

bool WriteContents(int fd, const Array<ParamValue> &values) {
  uint8_t header[kHeaderSize];
  PutWord(header, kFormatVersion);
  PutWord(header + 4, 0);
  PutWord(header + 8, 0);
  if (Platform::WriteFile(fd, header, kHeaderSize) != kHeaderSize)
    return false;
  const RCPtr<LIBuffer> record = LPresetManager::RecordBuffer::Create();
  for (uint32_t i = 0; i < values.GetCount(); ++i) {
    if (LPresetManager::EncodePresetRecord(i, values.ElementAt(i).mValue, *record) < 0)
      return false;
    const uint32_t size = record->GetSize();
    if (Platform::WriteFile(fd, record->GetData(), size) != static_cast<int64_t>(size))
      return false;
  }
  return true;
}

// A parameter value as the keyboard holds it: one 7-bit byte.
bool IsParamByte(const Variant &value) {
  uint32_t size = 0;
  const void *data = value.GetData(size);
  return value.GetType() == kVariantBuffer && size == 1 && *static_cast<const uint8_t *>(data) <= kMaxParamByte;
}

// The values of a file, by parameter index, collected before any of them is applied.
struct PresetFileValues {
  Variant mValues[kParamCount];
  bool mPresent[kParamCount] = {};
};

int32_t ReadHeader(int fd) {
  uint8_t header[kHeaderSize];
  if (!ReadFully(fd, header, kHeaderSize))
    return kPresetFileCorrupt;
  if (GetWord(header + 4) != 0 || GetWord(header + 8) != 0)
    return kPresetFileWrongDevice;
  const uint32_t version = GetWord(header);
  if (version > kFormatVersion)
    return kPresetFileNewer;
  if (version < kFormatVersion)
    return kPresetFileOlder;
  return kPresetFileLoaded;
}

// Reads and checks every record up to the end of the file; `remaining` is the size after the
// header.
int32_t ReadRecords(int fd, int64_t remaining, PresetFileValues &file) {
  const RCPtr<LIBuffer> record = LPresetManager::RecordBuffer::Create();
  while (remaining > 0) {
    uint8_t lengthWord[4];
    if (remaining < 4 || !ReadFully(fd, lengthWord, 4))
      return kPresetFileCorrupt;
    const uint32_t length = GetWord(lengthWord);
    if (length < kRecordHeaderSize + kVariantElementHeaderSize || length > kMaxRecordLength || length > remaining)
      return kPresetFileCorrupt;
    record->SetSize(length);
    uint8_t *bytes = static_cast<uint8_t *>(record->GetData());
    PutWord(bytes, length);
    if (!ReadFully(fd, bytes + 4, length - 4))
      return kPresetFileCorrupt;
    uint32_t index = 0;
    uint32_t type = 0;
    Variant value;
    if (LPresetManager::DecodePresetRecord(*record, 0, index, value, type) < 0 || index >= kParamCount ||
        !IsParamByte(value))
      return kPresetFileCorrupt;
    file.mValues[index] = value;
    file.mPresent[index] = true;
    remaining -= length;
  }
  return kPresetFileLoaded;
}

int32_t ReadContents(int fd, PresetFileValues &file) {
  const int64_t size = Platform::GetFileSize(fd);
  if (size < kHeaderSize)
    return kPresetFileCorrupt;
  const int32_t result = ReadHeader(fd);
  return result != kPresetFileLoaded ? result : ReadRecords(fd, size - kHeaderSize, file);
}

int32_t ShowPresetFileMessage(const char16_t *messageId) {
  return ShowAppMessageBox(GetLocalizedString(messageId), GetLocalizedString(u"SETTINGS_FILE_LOAD_CAPTION"),
                           kMessageBoxErrorIcon);
}

}  // namespace

RCPtr<LPresetFileLoadNotificationData> LPresetFileLoadNotificationData::Create(int32_t result) {
  return RCPtr<LPresetFileLoadNotificationData>(new LPresetFileLoadNotificationData(result));
}

LPresetManager::LPresetManager(EngineAccessor engine)
    : mEngine(std::move(engine)), mHandler(LNotificationHandler<LPresetManager>::Create(this)) {}

RCPtr<LPresetManager> LPresetManager::Create(EngineAccessor engine) {
  RCPtr<LPresetManager> manager(new LPresetManager(std::move(engine)));
  BV_THROW_IF_FAILED(manager->mHandler->Subscribe(&LPresetManager::OnLoadSettingsNotification,
                                                  LNotificationCenterManager::GetApplicationCenter(),
                                                  u"NID_GLOBAL_LOAD_CONTROL_PANEL_SETTINGS"),
                     "BV::LPresetManager::Create");
  manager->mSubscribed = true;
  return manager;
}

int32_t LPresetManager::LoadPresetFile(const WString &path) {
  Notify(LNotification::Create(u"NID_PRESETFILE_PRE_LOAD"));
  const int32_t result = ReadPresetFile(path);
  Notify(LNotification::Create(u"NID_PRESETFILE_POST_LOAD", LPresetFileLoadNotificationData::Create(result)));
  return result;
}

int32_t LPresetManager::ReadPresetFile(const WString &path) {
  const RCPtr<LRootModuleEngine> engine = mEngine ? mEngine() : RCPtr<LRootModuleEngine>();
  std::string systemPath;
  if (!engine || !ToSystemPath(path, systemPath))
    return kPresetFileCorrupt;
  const int fd = Platform::OpenFile(systemPath, Platform::FileRead);
  if (fd < 0)
    return kPresetFileCorrupt;
  PresetFileValues file;
  const int32_t result = ReadContents(fd, file);
  Platform::CloseFile(fd);
  if (result != kPresetFileLoaded)
    return result;
  // The engine refuses ids it does not know itself; its answers need no further look.
  const int32_t firstId = engine->GetFirstParamID();
  for (uint32_t i = 0; i < kParamCount; ++i)
    if (file.mPresent[i])
      engine->SetParamValue(ParamDescriptor(firstId + static_cast<int32_t>(i)), file.mValues[i]);
  return kPresetFileLoaded;
}

BVRESULT LPresetManager::SavePresetFile(const WString &path) {
  const RCPtr<LRootModuleEngine> engine = mEngine ? mEngine() : RCPtr<LRootModuleEngine>();
  if (!engine)
    return E_FAIL;
  Array<ParamValue> values;
  engine->GetParamValues(ParamRange{engine->GetFirstParamID(), static_cast<int32_t>(kParamCount)}, values, -1);
  std::string target;
  if (values.GetCount() != kParamCount || !ToSystemPath(path, target))
    return E_FAIL;
  std::string temporary;
  const int fd = CreateTemporaryBeside(target, temporary);
  if (fd < 0)
    return E_FAIL;
  const bool written = WriteContents(fd, values);
  if (Platform::CloseFile(fd) && written && Platform::RenameFile(temporary, target))
    return S_OK;
  Platform::DeleteFile(temporary);
  return E_FAIL;
}

BVRESULT LPresetManager::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                        const RCPtr<LNotification> &notification) {
  return mSubscribed ? mHandler->Dispatch(sender, notification) : S_OK;
}

BVRESULT LPresetManager::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  mHandler->Unsubscribe(distributor, id);
  return LNotificationClient::Unsubscribe(distributor, id);
}

BVRESULT LPresetManager::ReleaseInternalReferences() {
  // Registrations on either side hold this manager; both must go for it to die.
  RemoveAllClients();
  return LNotificationClient::ReleaseInternalReferences();
}

BVRESULT LPresetManager::OnLoadSettingsNotification(const RCPtr<LNotificationDistributor> &,
                                                    const RCPtr<LNotification> &notification) {
  const RCPtr<LWrapperStringable> path = RCPtr<LWrapperStringable>::DynamicCast(notification->mData);
  // The post-load notification carries the result to whoever cares.
  if (path)
    LoadPresetFile(*path);
  return S_FALSE;
}

BVRESULT LPresetManager::EncodePresetRecord(uint32_t index, const Variant &value, IBuffer &record) {
  uint32_t dataSize = 0;
  value.GetData(dataSize);
  if (dataSize > kMaxRecordLength)
    return E_FAIL;
  const uint32_t length = kRecordHeaderSize + kVariantElementHeaderSize + dataSize;
  record.SetSize(length);
  uint8_t *bytes = static_cast<uint8_t *>(record.GetData());
  PutWord(bytes, length);
  PutWord(bytes + 4, kRecordType);
  PutWord(bytes + 8, index);
  return SerializeElement(value, bytes + kRecordHeaderSize, length - kRecordHeaderSize) < 0 ? E_FAIL : S_OK;
}

int32_t LPresetManager::DecodePresetRecord(const IBuffer &record, uint32_t offset, uint32_t &index, Variant &value,
                                           uint32_t &type) {
  const uint32_t size = record.GetSize();
  if (offset > size || size - offset < kRecordHeaderSize)
    return E_FAIL;
  const uint8_t *bytes = static_cast<const uint8_t *>(record.GetData()) + offset;
  const uint32_t length = GetWord(bytes);
  if (length > size - offset || GetWord(bytes + 4) != kRecordType)
    return E_FAIL;
  type = kRecordType;
  index = GetWord(bytes + 8);
  // The element fills the rest of the record exactly.
  if (length < kRecordHeaderSize + 4 || GetWord(bytes + kRecordHeaderSize) != length - kRecordHeaderSize ||
      length > INT32_MAX)
    return E_FAIL;
  const BVRESULT result = Deserialize(value, bytes + kRecordHeaderSize, length - kRecordHeaderSize);
  return result < 0 ? result : static_cast<int32_t>(length);
}

int32_t ShowPresetFileOlderMessage() { return ShowPresetFileMessage(u"SETTINGS_FILE_LOAD_OLDER_MESSAGE"); }

int32_t ShowPresetFileNewerMessage() { return ShowPresetFileMessage(u"SETTINGS_FILE_LOAD_NEWER_MESSAGE"); }

int32_t ShowPresetFileCorruptMessage() { return ShowPresetFileMessage(u"SETTINGS_FILE_LOAD_CORRUPT_MESSAGE"); }

int32_t ShowPresetFileWrongDeviceMessage() {
  return ShowPresetFileMessage(u"SETTINGS_FILE_LOAD_WRONG_DEVICE_MESSAGE");
}

void StorePresetLastFolderPath(RCPtr<LFileDialog> dialog) {
  IApplicationServices *application = GetApplication();
  IIniFileManager *settings = application ? application->GetSettingsManager() : nullptr;
  const IniFileHandle userFile = application ? application->GetSettingsFileId(1) : 0;
  if (dialog && settings && userFile != 0)
    settings->SetString(userFile, u"PresetLastFolderPath", dialog->GetFolder());
}

}  // namespace BV
