#pragma once

#include <cstdint>
#include <functional>

#include "editor/model/RootModuleEngine.h"
#include "framework/core/LBuffer.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/core/Variant.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationClient.h"
#include "framework/notification/NotificationDistributor.h"
#include "framework/notification/NotificationHandler.h"

namespace BV {

class LFileDialog;

// Load results of a program file.
enum PresetFileLoadResult : int32_t {
  kPresetFileLoaded = 0,
  kPresetFileOlder = -1,        // format version 0
  kPresetFileNewer = -2,        // format version 2 or higher
  kPresetFileCorrupt = -3,      // cannot be opened, or a header or record that is not valid
  kPresetFileWrongDevice = -4,  // device words other than 0 and 0
};

// The data of "NID_PRESETFILE_POST_LOAD": the load result.
class LPresetFileLoadNotificationData : public virtual LRefCountedObject {
public:
  static RCPtr<LPresetFileLoadNotificationData> Create(int32_t result);

  int32_t mResult;

private:
  explicit LPresetFileLoadNotificationData(int32_t result) : mResult(result) {}
  ~LPresetFileLoadNotificationData() override = default;
};

// Program files ("kvzp"): one complete keyboard setting, a 12-byte header (format version 1,
// device words 0 and 0) and one record per parameter, every integer 32-bit little-endian:
// record length, record type 0, parameter index, then the value as one serialised Variant element.
//
// The manager writes the engine's values to a file and reads a file back into the engine. It tells
// its own subscribers before ("NID_PRESETFILE_PRE_LOAD") and after ("NID_PRESETFILE_POST_LOAD",
// with the result) every load, and loads the file named by "NID_GLOBAL_LOAD_CONTROL_PANEL_SETTINGS"
// on the application center. Used on the UI thread.
class LPresetManager : public LNotificationClient, public LNotificationDistributor {
public:
  // Supplies the engine at every access; null while there is none.
  using EngineAccessor = std::function<RCPtr<LRootModuleEngine>()>;
  // Holds a whole file while it is written or read.
  using FileBuffer = LBufferT<512, 512, 8>;

  // Throws the failed-result exception when the subscription on the application center fails.
  static RCPtr<LPresetManager> Create(EngineAccessor engine);

  // A PresetFileLoadResult. The file is read in one go and checked whole before any value reaches
  // the engine, so a file that fails leaves the engine as it was. A file loads when it holds no
  // record or one for each of the 133 parameter indexes, each exactly once.
  int32_t LoadPresetFile(const WString &path);
  // 0, or E_FAIL when the engine does not give all values, gives one the loader would refuse, or
  // the file cannot be written whole. The file is built in memory, written beside the target,
  // flushed to the disk and renamed over the target, so a failed save, a crash or a power loss
  // leaves an existing file as it was or wholly replaced.
  BVRESULT SavePresetFile(const WString &path);

  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;
  BVRESULT ReleaseInternalReferences() override;
  // Loads the file whose path is the notification's wrapped text; returns 1.
  BVRESULT OnLoadSettingsNotification(const RCPtr<LNotificationDistributor> &sender,
                                      const RCPtr<LNotification> &notification);

  // Builds the record of `value` at `index` at `offset` of `buffer`, which grows to end with it
  // when it ends before (a buffer sized for a whole file beforehand keeps its size); E_FAIL when
  // the offset lies past the end or the value cannot be serialised.
  static BVRESULT EncodePresetRecord(uint32_t index, const Variant &value, IBuffer &buffer, uint32_t offset);
  // Decodes the record at `offset` of `buffer`: its length, or E_FAIL for a record that is cut
  // short, of another type, or whose element does not decode.
  static int32_t DecodePresetRecord(const IBuffer &buffer, uint32_t offset, uint32_t &index, Variant &value,
                                    uint32_t &type);

protected:
  explicit LPresetManager(EngineAccessor engine);
  ~LPresetManager() override = default;

private:
  int32_t ReadPresetFile(const WString &path);

  EngineAccessor mEngine;
  RCPtr<LNotificationHandler<LPresetManager>> mHandler;
  bool mSubscribed = false;
};

// The result messages of failed loads: a modal error box captioned by "SETTINGS_FILE_LOAD_CAPTION".
// Each returns the box's result.
int32_t ShowPresetFileOlderMessage();
int32_t ShowPresetFileNewerMessage();
int32_t ShowPresetFileCorruptMessage();
int32_t ShowPresetFileWrongDeviceMessage();

// Stores the dialog's folder as "PresetLastFolderPath" in the user settings file, then drops the
// dialog.
void StorePresetLastFolderPath(RCPtr<LFileDialog> dialog);

}  // namespace BV
