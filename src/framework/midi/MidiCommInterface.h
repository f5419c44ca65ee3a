#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/Array.h"
#include "framework/core/LBuffer.h"
#include "framework/core/Mutex.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/midi/MidiCaptureNotificationData.h"
#include "framework/midi/MidiDeviceLayer.h"
#include "framework/midi/MidiFilter.h"
#include "framework/notification/NotificationDistributor.h"

namespace BV {

class LMidiCapturePort;
class LMidiRenderPort;

// The name of the notification that carries each received message.
inline constexpr const char16_t *kMidiDataCaptured = u"NID_MIDI_DATA_CAPTURED";

// The MIDI port service: opens input and output ports by name, sends, and delivers every
// received message as "NID_MIDI_DATA_CAPTURED" to its subscribers on its own delivery thread.
class LMidiCommInterface : public LNotificationDistributor {
public:
  // One row of the filter table.
  struct MidiFilterEntry {
    const LNotificationReceiver *mClient;
    RCPtr<LIMidiFilter> mFilter;
  };

  // A new service with its own ports and delivery thread, on `layer` (the platform's devices by
  // default).
  static RCPtr<LMidiCommInterface> Create(std::shared_ptr<MidiDeviceLayer> layer = nullptr);

  // 0 with the port set; E_INVALIDARG when the name is ambiguous; E_FAIL when no port opened.
  virtual BVRESULT OpenInputPort(const WString &name, RCPtr<LMidiCapturePort> &port) = 0;
  virtual BVRESULT OpenOutputPort(const WString &name, RCPtr<LMidiRenderPort> &port) = 0;
  // Sends the bytes through an output port: the number of bytes sent, E_INVALIDARG without an
  // output port or bytes, E_FAIL when the device refuses them.
  virtual int32_t Send(const RCPtr<LRefCountedObject> &port, const RCPtr<LIBuffer> &bytes) = 0;
  virtual int32_t Send(const RCPtr<LRefCountedObject> &port, const IArray<signed char> &bytes) = 0;

  // The client's filter, or null.
  void GetFilter(RCPtr<LIMidiFilter> &filter, const LNotificationReceiver *client);
  // Sets, replaces or (with null) removes the client's filter; returns 0.
  BVRESULT SetFilter(const LNotificationReceiver *client, const RCPtr<LIMidiFilter> &filter);
  // Delivers the message at once to every subscriber whose filter accepts it, the newest
  // subscriber first; 1 when nobody subscribes, else 0.
  BVRESULT DistributeCapturedData(const RCPtr<LMidiCaptureNotificationData> &data);

protected:
  ~LMidiCommInterface() override = default;

private:
  // Whether the client's filter (if any) accepts the data.
  bool Accepts(const LNotificationReceiver *client, const RCPtr<LMidiCaptureNotificationData> &data);

  Mutex mFilterLock;
  std::vector<MidiFilterEntry> mFilters;
};

}  // namespace BV
