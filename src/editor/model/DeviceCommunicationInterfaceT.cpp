/*
 * Carries batches of values from the library's callback to the receiver by way of a queue and a
 * worker thread. OnValues copies a batch, queues it and sets the gate; the worker then runs
 * DoWork, which holds the delivery lock while DeliverQueue empties the queue. The object and its
 * threader refer to each other, so ReleaseInternalReferences has to be called to break the cycle.
 */
#include "editor/model/DeviceCommunicationInterfaceT.h"

#include <exception>
#include <string>

#include "framework/core/DebugLog.h"
#include "framework/core/OptionalLock.h"
#include "framework/core/RegistryKey.h"

using BV::RCPtr;
using BV::Variant;
using BV::WString;
using Communication = LDeviceCommunicationInterfaceT<1>;

namespace {

constexpr int kNormalThreadPriority = 0;

}  // namespace

RCPtr<Communication> Communication::Create() { return RCPtr<Communication>(new Communication); }

Communication::LDeviceCommunicationInterfaceT() {
  // The worker keeps a plain pointer to mData, which lives inside this object.
  mData.mWorker = RCPtr<LDeviceCommunicationThreadWorker>(new LDeviceCommunicationThreadWorker(&mData));
  mData.mThreader = BV::LEventGatedThreader::Create(mData.mGate, mData.mWorker, RCPtr<BV::LRefCountedObject>(this),
                                                    kNormalThreadPriority);
  // The threader's reference back to this object.
  AdjustSelfReferenceCount(1);
}

BVRESULT Communication::Initialize() {
  // An existing client is kept, as replacing it would skip the disconnect.
  if (Client())
    return 1;
  // Native code is loaded only from where the machine's administrator says, never from a place
  // a user can write to.
  const RCPtr<BV::LRegistryKey> key =
      BV::LRegistryKey::Create(BV::LRegistryKey::kLocalMachine, WString(BV::DeviceControl::kDriversKeyPath), false);
  WString path;
  SetClient(BV::DeviceControl::ReadLibraryPath(*key, path)
                ? std::make_unique<BV::DeviceControlClientInterface>(path)
                : std::make_unique<BV::DeviceControlClientInterface>());
  return Client() ? 0 : E_FAIL;
}

int32_t Communication::ConnectDevice(const Variant &device) {
  if (!Client())
    return -1;
  // Stored before the library is asked, so the id stays stored even if the connection fails.
  StoreDevice(device);
  const Variant stored = Device();
  // The library gets `this` as a plain pointer, which holds no reference.
  return Client()->ConnectDevice(&stored, &OnValues, this);
}

void Communication::SetDeliveryEnabled(bool enabled) {
  LDeviceCommunicationBase::SetDeliveryEnabled(enabled);
  if (!enabled) {
    // The flag is cleared first, then taking the lock waits out a round in progress. A round that
    // starts later finds the flag off and delivers nothing; in the opposite order one could slip
    // in between.
    mData.mDeliveryLock.Lock();
    mData.mDeliveryLock.Unlock();
  }
}

BVRESULT Communication::ReleaseInternalReferences() {
  SetDeliveryEnabled(false);
  DropClient();
  // The check keeps a repeated call from lowering the self-reference count twice.
  if (mData.mThreader) {
    // Stops the worker's thread, which lets go of its reference to this object.
    mData.mThreader.Reset();
    AdjustSelfReferenceCount(-1);
  }
  return LDeviceCommunicationBase::ReleaseInternalReferences();
}

BVRESULT Communication::ReservedOperation(intptr_t /*argument*/) { return E_FAIL; }

void Communication::OnValues(void *user, int32_t /*unused*/, const Variant *values) {
  // Exceptions are caught here so that none escapes into the library's calling thread.
  try {
    auto *communication = static_cast<Communication *>(user);
    if (!communication || !values)
      return;
    // Queued before the gate is set; otherwise the worker could wake, find nothing and leave the
    // batch until the next wake-up.
    communication->mData.mQueue.Enqueue(Batch::Create(*values));
    communication->mData.mGate->Set();
  } catch (const std::exception &e) {
    BV::DebugLog::Write(std::string("LDeviceCommunicationInterfaceT<1>::OnValues : ") + e.what() + "\n");
  } catch (...) {
    BV::DebugLog::Write("LDeviceCommunicationInterfaceT<1>::OnValues : unknown exception\n");
  }
}

void Communication::DeliverQueue() {
  // Stops as soon as delivery is switched off: what is left waits for a later round.
  while (IsDeliveryEnabled() && mData.mQueue.GetCount() != 0) {
    // The batch leaves the queue before the receiver is looked up, so without a receiver it is
    // dropped.
    const RCPtr<Batch> batch = mData.mQueue.Dequeue();
    if (DeviceCommunicationReceiver *receiver = GetReceiver())
      receiver->ReceiveParamValues(*batch);
  }
}

int32_t Communication::LDeviceCommunicationThreadWorker::DoWork(const RCPtr<BV::LRefCountedObject> &owner) {
  const BV::OptionalLock<BV::EventLock> round(&mData->mDeliveryLock);
  // A dynamic_cast is required because LRefCountedObject is a virtual base, from which static_cast
  // cannot go down.
  if (auto *communication = dynamic_cast<Communication *>(owner.Get()))
    communication->DeliverQueue();
  return 0;
}
