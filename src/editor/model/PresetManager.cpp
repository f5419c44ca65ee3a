#include "editor/model/PresetManager.h"

#include <string>
#include <utility>

#include "editor/model/ParamLayout.h"
#include "framework/application/FileDialog.h"
#include "framework/application/IniFileManager.h"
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
// Every parameter is one byte, so every valid record has this length, and a complete file this
// size; nothing longer is read.
constexpr uint32_t kRecordSize = kRecordHeaderSize + kVariantElementHeaderSize + 1;
constexpr uint32_t kCompleteFileSize = kHeaderSize + kParamCount * kRecordSize;
// The longest value a record is built for.
constexpr uint32_t kMaxRecordLength = 512;
// Parameter bytes travel in SysEx messages, whose data bytes are 7-bit.
constexpr uint8_t kMaxParamByte = 0x7F;
// The error icon of a message box.
constexpr uint32_t kMessageBoxErrorIcon = 0x10;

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

// A parameter value as the keyboard holds it: one 7-bit byte. The loader takes nothing else, so
// the saver writes nothing else.
bool IsParamByte(const Variant &value) {
  uint32_t size = 0;
  const void *data = value.GetData(size);
  return value.GetType() == kVariantBuffer && size == 1 && *static_cast<const uint8_t *>(data) <= kMaxParamByte;
}

// Writes the header at the start of `file`, which holds at least its bytes.
void PutHeader(IBuffer &file) {
  uint8_t *header = static_cast<uint8_t *>(file.GetData());
  PutWord(header, kFormatVersion);
  PutWord(header + 4, 0);
  PutWord(header + 8, 0);
}

// The records of a file in the order they stand, all decoded and checked before any is applied:
// each one's parameter index and byte.
struct PresetFileRecords {
  uint32_t mCount = 0;
  uint32_t mIndexes[kParamCount];
  uint8_t mBytes[kParamCount];
  bool mSeen[kParamCount] = {};
};

int32_t CheckHeader(const uint8_t *header) {
  if (GetWord(header + 4) != 0 || GetWord(header + 8) != 0)
    return kPresetFileWrongDevice;
  const uint32_t version = GetWord(header);
  if (version > kFormatVersion)
    return kPresetFileNewer;
  if (version < kFormatVersion)
    return kPresetFileOlder;
  return kPresetFileLoaded;
}

// Reads the file of `size` bytes into `file` in one go. A file longer than a complete one cannot
// be valid and is not read past its header, which still tells an older, newer or foreign file
// apart.
int32_t ReadContents(int fd, int64_t size, IBuffer &file) {
  if (size < kHeaderSize)
    return kPresetFileCorrupt;
  const uint32_t wanted = size > kCompleteFileSize ? kHeaderSize : static_cast<uint32_t>(size);
  file.SetSize(wanted);
  if (!ReadFully(fd, file.GetData(), wanted))
    return kPresetFileCorrupt;
  const int32_t result = CheckHeader(static_cast<const uint8_t *>(file.GetData()));
  return result == kPresetFileLoaded && size > kCompleteFileSize ? kPresetFileCorrupt : result;
}

// Decodes and checks every record after the header. A file holds no record at all or one for
// every parameter index, each exactly once: a file cut after a whole record, or one with an index
// missing or repeated, would otherwise load as a setting mixed from the file and the engine.
int32_t ReadRecords(const IBuffer &file, PresetFileRecords &records) {
  Variant value;
  const uint32_t size = file.GetSize();
  for (uint32_t offset = kHeaderSize; offset < size; ++records.mCount) {
    if (records.mCount == kParamCount)
      return kPresetFileCorrupt;
    uint32_t index = 0;
    uint32_t type = 0;
    const int32_t length = LPresetManager::DecodePresetRecord(file, offset, index, value, type);
    if (length < 0 || index >= kParamCount || records.mSeen[index] || !IsParamByte(value))
      return kPresetFileCorrupt;
    uint32_t byteCount = 0;
    records.mIndexes[records.mCount] = index;
    records.mBytes[records.mCount] = *static_cast<const uint8_t *>(value.GetData(byteCount));
    records.mSeen[index] = true;
    offset += static_cast<uint32_t>(length);
  }
  return records.mCount == 0 || records.mCount == kParamCount ? kPresetFileLoaded : kPresetFileCorrupt;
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
  int64_t fileSize = 0;
  const int fd = Platform::OpenRegularFile(systemPath, Platform::FileRead, fileSize);
  if (fd < 0)
    return kPresetFileCorrupt;
  const RCPtr<LIBuffer> file = FileBuffer::Create();
  int32_t result = ReadContents(fd, fileSize, *file);
  Platform::CloseFile(fd);
  PresetFileRecords records;
  if (result == kPresetFileLoaded)
    result = ReadRecords(*file, records);
  if (result != kPresetFileLoaded)
    return result;
  // One value of one byte carries each record's byte in turn, all in one write run. The engine
  // refuses ids it does not know itself; its answers need no further look.
  const int32_t firstId = engine->GetFirstParamID();
  const LRootModuleEngine::ValueWriteRun run(*engine);
  Variant value;
  value.SetBuffer(nullptr, 1);
  uint32_t size = 0;
  uint8_t *byte = static_cast<uint8_t *>(value.GetMutableData(size));
  ParamDescriptor descriptor;
  for (uint32_t k = 0; k < records.mCount; ++k) {
    *byte = records.mBytes[k];
    descriptor.mId = firstId + static_cast<int32_t>(records.mIndexes[k]);
    engine->SetParamValue(descriptor, value);
  }
  return kPresetFileLoaded;
}

BVRESULT LPresetManager::SavePresetFile(const WString &path) {
  const RCPtr<LRootModuleEngine> engine = mEngine ? mEngine() : RCPtr<LRootModuleEngine>();
  std::string target;
  if (!engine || !ToSystemPath(path, target))
    return E_FAIL;
  // The whole file is built in memory from the engine's values, read in place in one pass, and
  // written in one go. A value the engine does not give, or one the loader would refuse, would
  // make a file that cannot be opened again: nothing is written then.
  // Only one-byte values pass, so the file has its complete size from the start.
  const RCPtr<LIBuffer> file = FileBuffer::Create(kCompleteFileSize);
  PutHeader(*file);
  uint32_t index = 0;
  const auto encode = [&](const Variant &value) {
    const uint32_t offset = kHeaderSize + index * kRecordSize;
    return IsParamByte(value) && EncodePresetRecord(index++, value, *file, offset) >= 0;
  };
  if (engine->VisitParamValues(ParamRange{engine->GetFirstParamID(), kParamCount}, encode) != 0)
    return E_FAIL;
  return Platform::ReplaceFile(target, file->GetData(), file->GetSize()) ? S_OK : E_FAIL;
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

BVRESULT LPresetManager::EncodePresetRecord(uint32_t index, const Variant &value, IBuffer &buffer, uint32_t offset) {
  uint32_t dataSize = 0;
  value.GetData(dataSize);
  if (dataSize > kMaxRecordLength || offset > buffer.GetSize())
    return E_FAIL;
  const uint32_t length = kRecordHeaderSize + kVariantElementHeaderSize + dataSize;
  if (buffer.GetSize() - offset < length)
    buffer.SetSize(offset + length);
  uint8_t *bytes = static_cast<uint8_t *>(buffer.GetData()) + offset;
  PutWord(bytes, length);
  PutWord(bytes + 4, kRecordType);
  PutWord(bytes + 8, index);
  return SerializeElement(value, bytes + kRecordHeaderSize, length - kRecordHeaderSize) < 0 ? E_FAIL : S_OK;
}

int32_t LPresetManager::DecodePresetRecord(const IBuffer &buffer, uint32_t offset, uint32_t &index, Variant &value,
                                           uint32_t &type) {
  const uint32_t size = buffer.GetSize();
  if (offset > size || size - offset < kRecordHeaderSize)
    return E_FAIL;
  const uint8_t *bytes = static_cast<const uint8_t *>(buffer.GetData()) + offset;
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
