#include "platform/midi/MidiOutputDevice.h"

#include "platform/midi/MidiBackend.h"

namespace BV::Platform {

std::unique_ptr<MidiOutputDevice> MidiOutputDevice::Open(const MidiDeviceInfo &device) {
  if (!IsMidiApiThere(device.api))
    return nullptr;
  std::unique_ptr<MidiOutputDevice> output(new MidiOutputDevice(device));
  if (!output->Connect())
    return nullptr;
  return output;
}

MidiOutputDevice::MidiOutputDevice(const MidiDeviceInfo &device)
    : mDevice(device),
      mLocalPort(MakeLocalPortName(MidiDirection::Output)),
      mErrors(std::make_unique<RtMidiErrors>()) {}

MidiOutputDevice::~MidiOutputDevice() {
  mMidi.reset();
}

bool MidiOutputDevice::Connect() {
  try {
    mMidi = std::make_unique<RtMidiOut>(RtMidiApiOf(mDevice.api), std::string(kMidiClientName));
    mErrors->Attach(*mMidi);
    return OpenRtMidiPort(*mMidi, *mErrors, mDevice, mLocalPort);
  } catch (const std::exception &) {
    return false;
  }
}

bool MidiOutputDevice::IsAlive() const {
  return IsMidiDeviceAlive(mDevice, MidiDirection::Output, mLocalPort);
}

bool MidiOutputDevice::Send(std::span<const uint8_t> message) {
  if (message.empty())
    return false;
  std::lock_guard lock(mSendMutex);
  const unsigned errorsBefore = mErrors->Count();
  try {
    mMidi->sendMessage(message.data(), message.size());
  } catch (const std::exception &) {
    return false;
  }
  return mErrors->Count() == errorsBefore;
}

}  // namespace BV::Platform
