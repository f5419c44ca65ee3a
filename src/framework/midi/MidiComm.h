#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/Mutex.h"
#include "framework/core/RCPtrArray.h"
#include "framework/core/ThreadPool.h"
#include "framework/core/ThreadWorker.h"
#include "framework/midi/MidiCapturePort.h"
#include "framework/midi/MidiCommInterface.h"
#include "framework/midi/MidiRenderPort.h"

namespace BV {

// Makes equal names unique: a name that occurs k > 1 times (exact comparison) is replaced, at
// its first place, by the name followed by " (1)" ... " (k)"; its later places disappear.
std::vector<WString> MakePortNamesUnique(const std::vector<WString> &names);

// Finds `requested` in `names`, ignoring case: an entry equal to it wins (count 1); otherwise the
// count is the number of entries that contain it and the index that of the first of them.
struct DeviceNameMatch {
  int32_t mCount = 0;
  int32_t mIndex = -1;
};
DeviceNameMatch FindDeviceName(const std::vector<WString> &names, const WString &requested);

// Splits a trailing " (N)" (one or two characters) off `name`: the base name and the instance
// N - 1. Without such a suffix the base name is the whole name and the instance 0; characters
// that are not digits read as 0, which selects no device.
struct PortInstance {
  WString mBaseName;
  int32_t mInstance = 0;
};
PortInstance ParsePortInstanceSuffix(const WString &name);

// The length of a short message with this status byte.
int32_t GetShortMessageLength(uint8_t status);

// Whether the lower-cased `base` first occurs in the lower-cased `device` at its very end.
bool DeviceNameEndsWith(const WString &device, const WString &base);

// The device that `requested` selects among `devices`: the instance-th of those whose name ends
// with the base name (see ParsePortInstanceSuffix); false when there is none.
bool SelectDevice(const std::vector<MidiDeviceInfo> &devices, const WString &requested, MidiDeviceInfo &selected);

// The MIDI port service on a device layer.
class LMidiComm : public LMidiCommInterface, public LThreadWorker {
public:
  static RCPtr<LMidiComm> Create(std::shared_ptr<MidiDeviceLayer> layer);

  BVRESULT OpenInputPort(const WString &name, RCPtr<LMidiCapturePort> &port) override;
  BVRESULT OpenOutputPort(const WString &name, RCPtr<LMidiRenderPort> &port) override;
  bool IsPortListed(MidiDirection direction, const WString &name) override;
  int32_t Send(const RCPtr<LRefCountedObject> &port, const RCPtr<LIBuffer> &bytes) override;
  int32_t Send(const RCPtr<LRefCountedObject> &port, const IArray<signed char> &bytes,
               MidiResend resend = MidiResend::kNever) override;
  int32_t Send(const RCPtr<LRefCountedObject> &port, const uint8_t *bytes, uint32_t length,
               MidiResend resend = MidiResend::kNever);

  // The unique device names: 0, or E_FAIL when the system failed while listing.
  BVRESULT ListInputNames(std::vector<WString> &names);
  BVRESULT ListOutputNames(std::vector<WString> &names);

  // Called by the ports only: 0, or E_FAIL when the port is not listed.
  BVRESULT RemoveCapturePort(LMidiCapturePort *port);
  BVRESULT RemoveRenderPort(LMidiRenderPort *port);
  // The most memory the messages waiting for the delivery thread take together (Cost): room for
  // thousands of short messages or a thousand whole-setting dumps, so a burst that arrives while
  // a subscriber holds the thread up a moment waits, while an endless flood cannot take the
  // process's memory, and the backlog in front of an answer drains within milliseconds.
  static constexpr size_t kMaxQueuedBytes = 1 << 20;
  // What one waiting message takes: its object, its bytes, its cell's header and its place in
  // the delivery thread's queue.
  static size_t Cost(const LMidiCaptureNotificationData &data);

  // Puts a received message on the delivery thread; false when the waiting messages leave no
  // room for it (kMaxQueuedBytes), and it is dropped.
  bool QueueCapturedData(const RCPtr<LMidiCaptureNotificationData> &data);
  // One delivery on the delivery thread. Once it has caught up after messages were dropped, it
  // reports what each capture port lost, in one line each.
  int32_t DoWork(const RCPtr<LRefCountedObject> &parameters) override;
  // What the messages waiting for the delivery thread take now.
  size_t GetQueuedBytes() const { return mQueuedBytes.load(std::memory_order_relaxed); }

  MidiDeviceLayer &GetLayer() { return *mLayer; }
  Mutex &GetPortLock() { return mPortLock; }
  WString ToString() const override { return u"LMidiComm"; }

protected:
  explicit LMidiComm(std::shared_ptr<MidiDeviceLayer> layer);
  ~LMidiComm() override;

private:
  // The unique device names, and the devices as listed.
  BVRESULT ListNames(MidiDirection direction, std::vector<WString> &names, std::vector<MidiDeviceInfo> &devices);
  // Tells, in one line, that `requested` selects none of `devices` where several match it; once
  // for each set of their ports, since the presence checks ask twice a second and the manager
  // opens again whenever a presence changes.
  void NoteAmbiguity(MidiDirection direction, const WString &requested, const std::vector<MidiDeviceInfo> &devices,
                     bool ambiguous);
  void ReportLostCaptures();

  const std::shared_ptr<MidiDeviceLayer> mLayer;
  Mutex mPortLock;  // guards both port arrays and every open
  RCPtrArray<LMidiCapturePort> mCapturePorts;
  RCPtrArray<LMidiRenderPort> mRenderPorts;
  // The ports of the devices that a requested name (lower-cased) matched when it selected none,
  // as last told; guarded by mPortLock.
  std::map<std::pair<MidiDirection, std::u16string>, std::vector<std::string>> mAmbiguities;
  RCPtr<LThreadPool> mPool;
  std::atomic<size_t> mQueuedBytes{0};
  std::atomic<bool> mLost{false};  // a message was dropped since the last report
};

}  // namespace BV
