#include "platform/midi/MidiInputDevice.h"

#include "platform/midi/AlsaMidiInput.h"
#include "platform/midi/JackMidiInput.h"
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
      mLocalPort(MakeLocalPortName(MidiDirection::Input)) {}

MidiInputDevice::~MidiInputDevice() {
  mReader.reset();
}

bool MidiInputDevice::Connect() {
  mOpenedAt = MonotonicMilliseconds();  // before the reader's thread starts
  auto sink = [this](std::span<const uint8_t> bytes) { OnBytes(bytes); };
  try {
    switch (mDevice.api) {
      case MidiApi::Jack:
        mReader = JackMidiInput::Open(mDevice.port, mLocalPort, std::move(sink));
        break;
      case MidiApi::Alsa:
        if (const auto address = AlsaAddressOfPort(mDevice.port))
          mReader =
              AlsaMidiInput::Open(address->client, address->port, mLocalPort, std::move(sink));
        break;
      case MidiApi::None: break;
    }
  } catch (const std::exception &) {
    return false;
  }
  return mReader != nullptr;
}

bool MidiInputDevice::IsAlive() const {
  return IsMidiDeviceAlive(mDevice, MidiDirection::Input, mLocalPort);
}

void MidiInputDevice::OnBytes(std::span<const uint8_t> bytes) {
  try {
    mCallback(bytes, MonotonicMilliseconds() - mOpenedAt);
  } catch (...) {
    // Nothing may leave the MIDI system's thread; the receiver reports its own failures.
  }
}

}  // namespace BV::Platform
