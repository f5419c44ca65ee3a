/*
 * Carries received MIDI bytes from a device connection to the service's delivery queue. Open
 * selects a device and installs a callback; the callback feeds the assembler, which calls Queue
 * for each message it completes, and Queue wraps that message for LMidiComm. The port holds a
 * counted reference to its service while the service lists the port, so ReleaseInternalReferences
 * has to break that cycle.
 */
#include "framework/midi/MidiCapturePort.h"

#include <exception>
#include <vector>

#include "framework/core/DebugLog.h"
#include "framework/core/Mutex.h"
#include "framework/midi/MidiComm.h"

namespace BV {
namespace {

constexpr BVRESULT kNoQualifyingDevice = 6;

}  // namespace

RCPtr<LMidiCapturePort> LMidiCapturePort::Create(const WString &name, LMidiComm *comm) {
  if (name.IsEmpty())
    return RCPtr<LMidiCapturePort>();
  return RCPtr<LMidiCapturePort>(new LMidiCapturePort(name, comm));
}

LMidiCapturePort::LMidiCapturePort(const WString &name, LMidiComm *comm)
    : mRequestedName(name),
      mComm(comm),
      mAssembler([this](std::span<const uint8_t> message, uint32_t timeMs) { Queue(message, timeMs); }) {}

// The device callback holds a plain `this`, so the connection must be gone before the members it
// uses are destroyed.
LMidiCapturePort::~LMidiCapturePort() { Close(); }

BVRESULT LMidiCapturePort::Open() {
  Close();
  std::vector<MidiDeviceInfo> devices;
  mComm->GetLayer().List(MidiDirection::Input, devices);
  MidiDeviceInfo device;
  // Close has already run, so when nothing qualifies the port stays closed and mDeviceName keeps
  // its former value.
  if (!SelectDevice(devices, mRequestedName, device))
    return kNoQualifyingDevice;
  mDeviceName = WString(device.name.c_str());
  // Exceptions end inside the callback and are logged, so none unwinds into the device layer that
  // called it.
  mConnection = mComm->GetLayer().OpenInput(device, [this](std::span<const uint8_t> bytes, uint32_t timeMs) {
    try {
      OnBytes(bytes, timeMs);
    } catch (const std::exception &e) {
      DebugLog::Write(std::string("BV::LMidiCapturePort::OnBytes: ") + e.what() + "\n");
    } catch (...) {
      DebugLog::Write("BV::LMidiCapturePort::OnBytes: unknown exception\n");
    }
  });
  return mConnection ? S_OK : E_FAIL;
}

void LMidiCapturePort::Close() {
  // Destroying the connection stops the callbacks; only then is the unfinished message ours.
  mConnection.reset();
  mAssembler.Reset();
}

void LMidiCapturePort::OnBytes(std::span<const uint8_t> bytes, uint32_t timeMs) { mAssembler.Add(bytes, timeMs); }

void LMidiCapturePort::Queue(std::span<const uint8_t> message, uint32_t timeMs) {
  const RCPtr<LMidiCaptureNotificationData> data = LMidiCaptureNotificationData::Create(mRequestedName, this);
  data->Append(message);
  data->mTimeStamp = timeMs;
  if (!mComm->QueueCapturedData(data))
    mLost.fetch_add(1, std::memory_order_relaxed);
}

BVRESULT LMidiCapturePort::ReleaseInternalReferences() {
  // The local reference keeps the service, and with it the lock, alive to the end of the block. A
  // count of 2 means the list's reference and the one now being released. RemoveCapturePort takes
  // the same lock again on this thread, so the mutex has to be recursive.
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
