#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/midi/MidiDeviceLayer.h"

namespace BV {

class LMidiComm;

// One open output device, held like a capture port.
class LMidiRenderPort : public virtual LRefCountedObject {
public:
  static RCPtr<LMidiRenderPort> Create(const WString &name, LMidiComm *comm);

  // As LMidiCapturePort::Open, with the output devices.
  BVRESULT Open();
  void Close();
  bool IsOpen() const { return mConnection != nullptr; }
  bool IsAlive() const { return mConnection && mConnection->IsAlive(); }
  // Not written when the port is closed or the device refuses the message.
  MidiSendOutcome Send(std::span<const uint8_t> message, MidiResend resend);

  BVRESULT ReleaseInternalReferences() override;

  const WString &GetRequestedName() const { return mRequestedName; }
  const WString &GetDeviceName() const { return mDeviceName; }
  // The entry of the service's name list (numbered when equal devices are listed) the port was
  // opened for; empty when the requested name matched no entry.
  const WString &GetListedName() const { return mListedName; }
  void SetListedName(const WString &name) { mListedName = name; }

protected:
  LMidiRenderPort(const WString &name, LMidiComm *comm);
  ~LMidiRenderPort() override;

private:
  const WString mRequestedName;
  WString mDeviceName;
  WString mListedName;
  RCPtr<LMidiComm> mComm;
  std::unique_ptr<MidiOutputConnection> mConnection;
};

}  // namespace BV
