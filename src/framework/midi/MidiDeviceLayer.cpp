/*
 * Adapts the platform's MIDI device classes to the interfaces the ports work with. The layer opens
 * a platform device and, when that succeeds, wraps it in a connection that is its sole owner and
 * forwards calls to it. Destroying the connection therefore destroys the platform device object
 * too.
 */
#include "framework/midi/MidiDeviceLayer.h"

#include <utility>

#include "platform/midi/MidiOutputDevice.h"

namespace BV {
namespace {

class PlatformInputConnection : public MidiInputConnection {
public:
  explicit PlatformInputConnection(std::unique_ptr<Platform::MidiInputDevice> device) : mDevice(std::move(device)) {}
  bool IsAlive() const override { return mDevice->IsAlive(); }

private:
  std::unique_ptr<Platform::MidiInputDevice> mDevice;
};

class PlatformOutputConnection : public MidiOutputConnection {
public:
  explicit PlatformOutputConnection(std::unique_ptr<Platform::MidiOutputDevice> device) : mDevice(std::move(device)) {}
  bool IsAlive() const override { return mDevice->IsAlive(); }
  MidiSendOutcome Send(std::span<const uint8_t> message, MidiResend resend) override {
    return mDevice->Send(message, resend);
  }

private:
  std::unique_ptr<Platform::MidiOutputDevice> mDevice;
};

class PlatformLayer : public MidiDeviceLayer {
public:
  bool List(MidiDirection direction, std::vector<MidiDeviceInfo> &devices) override {
    return Platform::ListMidiDevices(direction, devices);
  }
  std::unique_ptr<MidiInputConnection> OpenInput(const MidiDeviceInfo &device, MidiReceiveCallback callback) override {
    auto opened = Platform::MidiInputDevice::Open(device, std::move(callback));
    // A failed open has to end here: a connection wrapped around null would look open to its
    // holder and dereference null on the first IsAlive.
    if (!opened)
      return nullptr;
    return std::make_unique<PlatformInputConnection>(std::move(opened));
  }
  std::unique_ptr<MidiOutputConnection> OpenOutput(const MidiDeviceInfo &device) override {
    auto opened = Platform::MidiOutputDevice::Open(device);
    if (!opened)
      return nullptr;
    return std::make_unique<PlatformOutputConnection>(std::move(opened));
  }
};

}  // namespace

// The layer has no members, so separate calls may each get their own instance.
std::shared_ptr<MidiDeviceLayer> MidiDeviceLayer::CreatePlatformLayer() { return std::make_shared<PlatformLayer>(); }

}  // namespace BV
