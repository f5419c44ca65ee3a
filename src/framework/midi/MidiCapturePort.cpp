#include "framework/midi/MidiCapturePort.h"

#include <exception>
#include <vector>

#include "framework/core/DebugLog.h"
#include "framework/core/Mutex.h"
#include "framework/midi/MidiComm.h"

namespace BV {
namespace {

constexpr BVRESULT kNoQualifyingDevice = 6;
constexpr uint8_t kSysExStart = 0xF0;
constexpr uint8_t kSysExEnd = 0xF7;
constexpr uint8_t kFirstRealTime = 0xF8;

}  // namespace

RCPtr<LMidiCapturePort> LMidiCapturePort::Create(const WString &name, LMidiComm *comm) {
  if (name.IsEmpty())
    return RCPtr<LMidiCapturePort>();
  return RCPtr<LMidiCapturePort>(new LMidiCapturePort(name, comm));
}

LMidiCapturePort::LMidiCapturePort(const WString &name, LMidiComm *comm) : mRequestedName(name), mComm(comm) {}

LMidiCapturePort::~LMidiCapturePort() { Close(); }

BVRESULT LMidiCapturePort::Open() {
  Close();
  std::vector<MidiDeviceInfo> devices;
  mComm->GetLayer().List(MidiDirection::Input, devices);
  MidiDeviceInfo device;
  if (!SelectDevice(devices, mRequestedName, device))
    return kNoQualifyingDevice;
  mDeviceName = WString(device.name.c_str());
  mConnection = mComm->GetLayer().OpenInput(device, [this](std::span<const uint8_t> message, uint32_t timeMs) {
    try {
      OnMessage(message, timeMs);
    } catch (const std::exception &e) {
      DebugLog::Write(std::string("BV::LMidiCapturePort::OnMessage: ") + e.what() + "\n");
    } catch (...) {
      DebugLog::Write("BV::LMidiCapturePort::OnMessage: unknown exception\n");
    }
  });
  return mConnection ? S_OK : E_FAIL;
}

void LMidiCapturePort::Close() {
  // Destroying the connection stops the callbacks; only then is the pending message ours.
  mConnection.reset();
  mPendingSysEx = RCPtr<LMidiCaptureNotificationData>();
}

void LMidiCapturePort::OnMessage(std::span<const uint8_t> message, uint32_t timeMs) {
  if (message.empty())
    return;
  const uint8_t first = message[0];
  if (first == kSysExStart) {
    // A new SysEx message ends any unfinished one, which is lost.
    mPendingSysEx = LMidiCaptureNotificationData::Create(mRequestedName, this);
    CollectSysEx(message);
    return;
  }
  if (first < 0x80 || first == kSysExEnd) {
    // The rest of a SysEx message; without one pending it belongs to nothing.
    if (mPendingSysEx)
      CollectSysEx(message);
    return;
  }
  // Real-time messages may come in the middle of a SysEx message; any other status ends it.
  if (first < kFirstRealTime)
    mPendingSysEx = RCPtr<LMidiCaptureNotificationData>();
  const RCPtr<LMidiCaptureNotificationData> data = LMidiCaptureNotificationData::Create(mRequestedName, this);
  data->Append(message);
  data->mTimeStamp = timeMs;
  Queue(data);
}

void LMidiCapturePort::CollectSysEx(std::span<const uint8_t> bytes) {
  if (mPendingSysEx->mBytes.GetCount() + bytes.size() > kMaxSysExLength) {
    DebugLog::Write("BV::LMidiCapturePort: SysEx message too long, dropped\n");
    mPendingSysEx = RCPtr<LMidiCaptureNotificationData>();
    return;
  }
  mPendingSysEx->Append(bytes);
  if (bytes.back() != kSysExEnd)
    return;
  Queue(mPendingSysEx);
  mPendingSysEx = RCPtr<LMidiCaptureNotificationData>();
}

void LMidiCapturePort::Queue(const RCPtr<LMidiCaptureNotificationData> &data) { mComm->QueueCapturedData(data); }

BVRESULT LMidiCapturePort::ReleaseInternalReferences() {
  const RCPtr<LMidiComm> comm = mComm;
  {
    MutexLock lock(&comm->GetPortLock());
    // Another thread may have taken the port from the list meanwhile: then it stays.
    if (GetRefCount() == 2)
      comm->RemoveCapturePort(this);
  }
  return LRefCountedObject::ReleaseInternalReferences();
}

}  // namespace BV
