/*
 * Sends messages to one output port through either JACK or ALSA, chosen when the device is opened.
 * Opening and closing go through the MIDI layer's thread, while Send writes on the caller's thread
 * with a mutex held. An ALSA send is a single write; a JACK send goes through WriteUntilProven,
 * which repeats doubtful writes if the caller allows it.
 */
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
  // Open sets exactly one of the two, and the other methods tell the MIDI system by which one is
  // there.
  std::unique_ptr<JackMidiOutput> jack;
  std::unique_ptr<AlsaMidiOutput> alsa;
};

std::unique_ptr<MidiOutputDevice> MidiOutputDevice::Open(const MidiDeviceInfo &device) {
  if (!IsMidiApiThere(device.api))
    return nullptr;
  std::string localPort = MakeLocalPortName(MidiDirection::Output);
  // The work captures copies, since it may still run after this caller has given up waiting.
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
  // The optional is empty when the call gave no result in time; the pointer inside is null when
  // opening itself failed.
  if (!connection || !*connection)
    return nullptr;
  return std::unique_ptr<MidiOutputDevice>(new MidiOutputDevice(device, std::move(localPort), std::move(*connection)));
}

MidiOutputDevice::MidiOutputDevice(const MidiDeviceInfo &device, std::string localPort,
                                   std::unique_ptr<Connection> connection)
    : mDevice(device), mLocalPort(std::move(localPort)), mConnection(std::move(connection)) {}

MidiOutputDevice::~MidiOutputDevice() {
  // Waits for a Send under way on another thread, which still uses the connection.
  std::lock_guard lock(mSendMutex);
  CloseOnMidiThread(std::move(mConnection));
}

bool MidiOutputDevice::IsAlive() const {
  if (mConnection->alsa)
    return mConnection->alsa->IsConnected();
  return IsMidiDeviceAlive(mDevice, mLocalPort);
}

MidiSendOutcome MidiOutputDevice::Send(std::span<const uint8_t> message, MidiResend resend) {
  if (message.empty())
    return MidiSendOutcome::kNotWritten;
  std::lock_guard lock(mSendMutex);
  if (!mConnection->jack)
    return mConnection->alsa->Send(message) ? MidiSendOutcome::kProven : MidiSendOutcome::kNotWritten;
  JackMidiOutput &output = *mConnection->jack;
  // The deadline is taken with the mutex held, so time spent waiting for another thread's send
  // does not shorten this one's limit.
  return WriteUntilProven([&](std::chrono::milliseconds left) { return output.Send(message, left); }, resend,
                          std::chrono::steady_clock::now() + SendLimit());
}

MidiSendOutcome MidiOutputDevice::WriteUntilProven(const std::function<MidiSendOutcome(std::chrono::milliseconds)> &write,
                                                   MidiResend resend, std::chrono::steady_clock::time_point deadline) {
  MidiSendOutcome outcome = MidiSendOutcome::kNotWritten;
  for (int writes = 0; writes < kMostWrites; ++writes) {
    // Rounded up, so 0.4 ms left still counts as 1 and only a deadline that was reached ends the
    // loop.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      break;
    const MidiSendOutcome written = write(left);
    // A write that could not be made leaves what an earlier one may have brought.
    if (written == MidiSendOutcome::kNotWritten)
      break;
    // An unproven write followed by one that could not be made thus returns kUnproven, not
    // kNotWritten.
    outcome = written;
    if (written == MidiSendOutcome::kProven || resend == MidiResend::kNever)
      break;
  }
  return outcome;
}

}  // namespace BV::Platform
