#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/midi/MidiCaptureNotificationData.h"
#include "framework/midi/MidiDeviceLayer.h"
#include "framework/midi/MidiMessageAssembler.h"

namespace BV {

class LMidiComm;

// One open input device. Its service lists it while anybody else holds it; dropping the last
// outside reference closes the device.
class LMidiCapturePort : public virtual LRefCountedObject {
public:
  // Null for an empty name.
  static RCPtr<LMidiCapturePort> Create(const WString &name, LMidiComm *comm);

  // Opens the device the requested name selects (closing it first when open): 0, 6 when no
  // device qualifies, E_FAIL when the device cannot be opened.
  BVRESULT Open();
  void Close();
  bool IsOpen() const { return mConnection != nullptr; }
  // Whether the open device still answers.
  bool IsAlive() const { return mConnection && mConnection->IsAlive(); }

  // Takes received bytes, cut however the MIDI system cut them, and queues the messages they
  // complete for delivery.
  void OnBytes(std::span<const uint8_t> bytes, uint32_t timeMs);

  // Leaves the service's list when only the list still holds the port.
  BVRESULT ReleaseInternalReferences() override;

  // The received messages its service had no room for since the last call.
  uint64_t TakeLost() { return mLost.exchange(0, std::memory_order_relaxed); }

  const WString &GetRequestedName() const { return mRequestedName; }
  const WString &GetDeviceName() const { return mDeviceName; }

protected:
  LMidiCapturePort(const WString &name, LMidiComm *comm);
  ~LMidiCapturePort() override;

private:
  void Queue(std::span<const uint8_t> message, uint32_t timeMs);

  const WString mRequestedName;
  WString mDeviceName;
  RCPtr<LMidiComm> mComm;
  std::unique_ptr<MidiInputConnection> mConnection;
  // Used on the receiving thread only, and by Close once the connection is gone.
  MidiMessageAssembler mAssembler;
  std::atomic<uint64_t> mLost{0};
};

}  // namespace BV
