#pragma once

#include <cstdint>

#include "editor/model/DeviceCommunicationBase.h"
#include "framework/core/Event.h"
#include "framework/core/EventGatedThreader.h"
#include "framework/core/Mutex.h"
#include "framework/core/RCPtrQueue.h"
#include "framework/core/ThreadWorker.h"
#include "framework/core/Wrapper.h"

template <int Version>
class LDeviceCommunicationInterfaceT;

// The device communication of interface version 1. It makes the library client from the
// machine's registry (Initialize), connects devices with its value callback, and hands the
// batches that the library delivers from its own threads to the receiver on a worker thread of
// its own, in arrival order.
//
// The library's threads only copy a batch, queue it and wake the worker. Batches that arrive
// while delivery is off stay queued until a later wake-up finds it on.
template <>
class LDeviceCommunicationInterfaceT<1> : public LDeviceCommunicationBase {
public:
  static BV::RCPtr<LDeviceCommunicationInterfaceT> Create();

  int32_t GetInterfaceVersion() const override { return 1; }
  // Makes the client once: from the library that the machine's registry key names (never the
  // user's), else from the program's folder. 0, or 1 when there is a client already.
  BVRESULT Initialize() override;
  // Stores a copy of the device id, then asks the library to connect it with the value
  // callback; the library's result, -1 without a client.
  int32_t ConnectDevice(const BV::Variant &device) override;
  // Switching delivery off waits for a delivery round in progress to end, so that no round runs
  // once this returns.
  void SetDeliveryEnabled(bool enabled) override;
  // Switches delivery off, disconnects the device, drops the client and stops the worker.
  BVRESULT ReleaseInternalReferences() override;
  virtual BVRESULT ReservedOperation(intptr_t argument);

protected:
  LDeviceCommunicationInterfaceT();
  ~LDeviceCommunicationInterfaceT() override = default;

private:
  using Batch = BV::LWrapper<BV::ParamValues>;

  struct MemberData;

  // Delivers the queue on the worker's thread.
  class LDeviceCommunicationThreadWorker : public BV::LThreadWorker {
  public:
    explicit LDeviceCommunicationThreadWorker(MemberData *data) : mData(data) {}
    int32_t DoWork(const BV::RCPtr<BV::LRefCountedObject> &owner) override;

  private:
    MemberData *mData;
  };

  struct MemberData {
    BV::RCPtr<BV::LEventGatedThreader> mThreader;
    BV::RCPtr<BV::LEvent> mGate = BV::LEvent::Create(true);
    BV::Mutex mQueueLock;
    BV::RCPtrQueue<Batch, 256, BV::Mutex> mQueue{&mQueueLock};
    // Held for a whole delivery round.
    BV::EventLock mDeliveryLock;
    BV::RCPtr<LDeviceCommunicationThreadWorker> mWorker;
  };

  // The library's value callback: queues a copy of the batch and wakes the worker.
  static void OnValues(void *user, int32_t unused, const BV::Variant *values);
  // Hands the queued batches to the receiver, oldest first, while delivery stays on.
  void DeliverQueue();

  MemberData mData;
};
