/*
 * Opens an output device chosen by name and forwards messages to it. The connection pointer alone
 * decides whether the port is open, so Send without one reports the message as not written.
 */
#include "framework/midi/MidiRenderPort.h"

#include <vector>

#include "framework/core/Mutex.h"
#include "framework/midi/MidiComm.h"

namespace BV {
namespace {

constexpr BVRESULT kNoQualifyingDevice = 6;

}  // namespace

RCPtr<LMidiRenderPort> LMidiRenderPort::Create(const WString &name, LMidiComm *comm) {
  if (name.IsEmpty())
    return RCPtr<LMidiRenderPort>();
  return RCPtr<LMidiRenderPort>(new LMidiRenderPort(name, comm));
}

LMidiRenderPort::LMidiRenderPort(const WString &name, LMidiComm *comm) : mRequestedName(name), mComm(comm) {}

LMidiRenderPort::~LMidiRenderPort() { Close(); }

BVRESULT LMidiRenderPort::Open() {
  // Lets go of the old device before opening again, and leaves the port closed if a later step
  // fails.
  Close();
  std::vector<MidiDeviceInfo> devices;
  mComm->GetLayer().List(MidiDirection::Output, devices);
  MidiDeviceInfo device;
  // A partial list is searched too, since List keeps the devices it found before a failure.
  if (!SelectDevice(devices, mRequestedName, device))
    return kNoQualifyingDevice;
  // Set before the open, so the name is known even when that fails.
  mDeviceName = WString(device.name.c_str());
  mConnection = mComm->GetLayer().OpenOutput(device);
  return mConnection ? S_OK : E_FAIL;
}

void LMidiRenderPort::Close() { mConnection.reset(); }

MidiSendOutcome LMidiRenderPort::Send(std::span<const uint8_t> message, MidiResend resend) {
  return mConnection ? mConnection->Send(message, resend) : MidiSendOutcome::kNotWritten;
}

BVRESULT LMidiRenderPort::ReleaseInternalReferences() {
  // Keeps the comm object, whose lock is used below, alive even if mComm is dropped meanwhile.
  const RCPtr<LMidiComm> comm = mComm;
  {
    MutexLock lock(&comm->GetPortLock());
    // With more than two references the port stays registered with the comm object.
    if (GetRefCount() == 2)
      comm->RemoveRenderPort(this);
  }
  return LRefCountedObject::ReleaseInternalReferences();
}

}  // namespace BV
