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

// Send's result for a message written towards the device whose arrival cannot be proven: it may
// have reached the device, or not. A failure for a caller that needs the message there; a request
// that was written may still be answered.
inline constexpr int32_t kMidiSendUnproven = static_cast<int32_t>(0x80040201);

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
  // Whether the name selects a listed device now, as the open operations select it (not when it is
  // ambiguous). Opens nothing: an open shows in every other program of the MIDI system.
  virtual bool IsPortListed(MidiDirection direction, const WString &name) = 0;
  // Sends the bytes through an output port: the number of bytes sent once they are known to have
  // reached the device, E_INVALIDARG without an output port or bytes, E_FAIL when they were not
  // written (the device refuses them or is gone), kMidiSendUnproven when they were written but
  // cannot be known to have arrived. A message the device may get twice with no harm (a whole
  // dump) is written again on doubt with MidiResend::kOnDoubt.
  virtual int32_t Send(const RCPtr<LRefCountedObject> &port, const RCPtr<LIBuffer> &bytes) = 0;
  virtual int32_t Send(const RCPtr<LRefCountedObject> &port, const IArray<signed char> &bytes,
                       MidiResend resend = MidiResend::kNever) = 0;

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
