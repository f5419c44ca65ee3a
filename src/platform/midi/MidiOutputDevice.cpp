#include "platform/midi/MidiOutputDevice.h"

#include <atomic>

#include "platform/midi/AlsaMidiOutput.h"
#include "platform/midi/JackMidiOutput.h"
#include "platform/midi/MidiBackend.h"

namespace BV::Platform {
namespace {

std::atomic<std::chrono::milliseconds::rep> gSendLimitMs{kMidiSendLimit.count()};

}  // namespace

std::chrono::milliseconds MidiOutputDevice::SendLimit() {
  return std::chrono::milliseconds(gSendLimitMs.load());
}

void MidiOutputDevice::SetSendLimit(std::chrono::milliseconds limit) {
  gSendLimitMs = limit.count();
}

// The output on the device's MIDI system: on JACK a port of the process's client, on ALSA a port
// of the process's sequencer client.
struct MidiOutputDevice::Connection {
  std::unique_ptr<JackMidiOutput> jack;
  std::unique_ptr<AlsaMidiOutput> alsa;
};

std::unique_ptr<MidiOutputDevice> MidiOutputDevice::Open(const MidiDeviceInfo &device) {
  if (!IsMidiApiThere(device.api))
    return nullptr;
  std::string localPort = MakeLocalPortName(MidiDirection::Output);
  auto connection = CallOnMidiThread<std::unique_ptr<Connection>>(
      [device, localPort]() -> std::unique_ptr<Connection> {
        try {
          auto opened = std::make_unique<Connection>();
          if (device.api == MidiApi::Jack) {
            opened->jack = JackMidiOutput::Open(device.port, localPort);
            return opened->jack ? std::move(opened) : nullptr;
          }
          opened->alsa = AlsaMidiOutput::Open(device.port, localPort);
          return opened->alsa ? std::move(opened) : nullptr;
        } catch (const std::exception &) {
        }
        return nullptr;
      },
      kMidiOpenLimit, MidiSystemName(device.api));
  if (!connection || !*connection)
    return nullptr;
  return std::unique_ptr<MidiOutputDevice>(new MidiOutputDevice(device, std::move(localPort), std::move(*connection)));
}

MidiOutputDevice::MidiOutputDevice(const MidiDeviceInfo &device, std::string localPort,
                                   std::unique_ptr<Connection> connection)
    : mDevice(device), mLocalPort(std::move(localPort)), mConnection(std::move(connection)) {}

MidiOutputDevice::~MidiOutputDevice() {
  std::lock_guard lock(mSendMutex);
  CloseOnMidiThread(std::move(mConnection));
}

bool MidiOutputDevice::IsAlive() const {
  if (mConnection->alsa)
    return mConnection->alsa->IsConnected();
  return IsMidiDeviceAlive(mDevice, mLocalPort);
}

bool MidiOutputDevice::Send(std::span<const uint8_t> message) {
  if (message.empty())
    return false;
  std::lock_guard lock(mSendMutex);
  if (mConnection->jack) {
    // A new connection does not carry messages at once; neither does the new input that is to
    // read the answer. Opening a device only to see that it is there waits for nothing.
    WaitForJackConnections();
    return mConnection->jack->Send(message, SendLimit());
  }
  return mConnection->alsa->Send(message);
}

}  // namespace BV::Platform
