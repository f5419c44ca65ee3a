#include "platform/midi/MidiInputDevice.h"

#include "platform/midi/MidiBackend.h"
#include "platform/thread/Clock.h"

namespace BV::Platform {

std::unique_ptr<MidiInputDevice> MidiInputDevice::Open(const MidiDeviceInfo &device,
                                                       MidiReceiveCallback callback) {
  if (!callback || !IsMidiApiThere(device.api))
    return nullptr;
  std::unique_ptr<MidiInputDevice> input(new MidiInputDevice(device, std::move(callback)));
  if (!input->Connect())
    return nullptr;
  return input;
}

MidiInputDevice::MidiInputDevice(const MidiDeviceInfo &device, MidiReceiveCallback callback)
    : mDevice(device),
      mCallback(std::move(callback)),
      mLocalPort(MakeLocalPortName(MidiDirection::Input)),
      mErrors(std::make_unique<RtMidiErrors>()) {}

MidiInputDevice::~MidiInputDevice() {
  mMidi.reset();
}

bool MidiInputDevice::Connect() {
  try {
    mOpenedAt = MonotonicMilliseconds();  // before RtMidi starts the thread that reads it
    mMidi = std::make_unique<RtMidiIn>(RtMidiApiOf(mDevice.api), std::string(kMidiClientName));
    mErrors->Attach(*mMidi);
    // Like the system's MIDI input, pass on everything: SysEx, timing and active sensing.
    mMidi->ignoreTypes(false, false, false);
    mMidi->setCallback(&MidiInputDevice::OnMessage, this);
    return OpenRtMidiPort(*mMidi, *mErrors, mDevice, mLocalPort);
  } catch (const std::exception &) {
    return false;
  }
}

bool MidiInputDevice::IsAlive() const {
  return IsMidiDeviceAlive(mDevice, MidiDirection::Input, mLocalPort);
}

void MidiInputDevice::OnMessage(double, std::vector<unsigned char> *message, void *self) {
  try {
    auto *input = static_cast<MidiInputDevice *>(self);
    if (message && !message->empty())
      input->mCallback(std::span<const uint8_t>(message->data(), message->size()),
                       MonotonicMilliseconds() - input->mOpenedAt);
  } catch (...) {
    // Nothing may leave RtMidi's thread; the receiver reports its own failures.
  }
}

}  // namespace BV::Platform
