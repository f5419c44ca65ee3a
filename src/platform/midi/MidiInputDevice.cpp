#include "platform/midi/MidiInputDevice.h"

#include <mutex>

#include "platform/midi/AlsaMidiInput.h"
#include "platform/midi/JackMidiInput.h"
#include "platform/midi/MidiBackend.h"
#include "platform/thread/Clock.h"

namespace BV::Platform {

// Hands the bytes the connection reads to the callback, until it is stopped. The connection may
// read on for a moment after its device was destroyed, until the MIDI layer's thread closes it.
class MidiInputDevice::Delivery {
 public:
  explicit Delivery(MidiReceiveCallback callback)
      : mCallback(std::move(callback)), mOpenedAt(MonotonicMilliseconds()) {}

  void Deliver(std::span<const uint8_t> bytes) {
    std::lock_guard lock(mMutex);
    if (!mCallback)
      return;
    try {
      mCallback(bytes, MonotonicMilliseconds() - mOpenedAt);
    } catch (...) {
      // Nothing may leave the MIDI system's thread; the receiver reports its own failures.
    }
  }
  // Waits for a delivery under way.
  void Stop() {
    std::lock_guard lock(mMutex);
    mCallback = nullptr;
  }

 private:
  std::mutex mMutex;
  MidiReceiveCallback mCallback;
  const uint32_t mOpenedAt;  // before the reader starts
};

namespace {

// On the MIDI layer's thread.
std::unique_ptr<MidiInputReader> OpenReader(const MidiDeviceInfo &device, const std::string &localPort,
                                            MidiInputReader::Sink sink) {
  try {
    switch (device.api) {
      case MidiApi::Jack: return JackMidiInput::Open(device.port, localPort, std::move(sink));
      case MidiApi::Alsa: return AlsaMidiInput::Open(device.port, localPort, std::move(sink));
      case MidiApi::None: break;
    }
  } catch (const std::exception &) {
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<MidiInputDevice> MidiInputDevice::Open(const MidiDeviceInfo &device,
                                                       MidiReceiveCallback callback) {
  if (!callback || !IsMidiApiThere(device.api))
    return nullptr;
  auto delivery = std::make_shared<Delivery>(std::move(callback));
  std::string localPort = MakeLocalPortName(MidiDirection::Input);
  auto reader = CallOnMidiThread<std::unique_ptr<MidiInputReader>>(
      [device, localPort, delivery] {
        return OpenReader(device, localPort, [delivery](std::span<const uint8_t> bytes) { delivery->Deliver(bytes); });
      },
      kMidiOpenLimit, MidiSystemName(device.api));
  if (!reader || !*reader) {
    delivery->Stop();  // a connection that opens too late reads for nobody
    return nullptr;
  }
  return std::unique_ptr<MidiInputDevice>(
      new MidiInputDevice(device, std::move(localPort), std::move(delivery), std::move(*reader)));
}

MidiInputDevice::MidiInputDevice(const MidiDeviceInfo &device, std::string localPort,
                                 std::shared_ptr<Delivery> delivery, std::unique_ptr<MidiInputReader> reader)
    : mDevice(device), mLocalPort(std::move(localPort)), mDelivery(std::move(delivery)), mReader(std::move(reader)) {}

MidiInputDevice::~MidiInputDevice() {
  mDelivery->Stop();
  CloseOnMidiThread(std::move(mReader));
}

bool MidiInputDevice::IsAlive() const {
  if (const auto *alsa = dynamic_cast<const AlsaMidiInput *>(mReader.get()))
    return alsa->IsConnected();
  return IsMidiDeviceAlive(mDevice, mLocalPort);
}

}  // namespace BV::Platform
