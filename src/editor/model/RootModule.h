#pragma once

#include <cstdint>

#include "editor/model/DeviceCommunicationBase.h"
#include "editor/model/DeviceCommunicationReceiver.h"
#include "editor/model/IRootModule.h"
#include "editor/model/ParamCache.h"
#include "framework/core/Array.h"
#include "framework/core/Mutex.h"

namespace BV {

// Receives each change of a value: the change array holds one element, the parameter's
// descriptor and its new value.
using ParamChangeCallback = int32_t (*)(void *userData, const Array<ParamValue> &changes, int32_t flag);

// The top of the engine's parameter tree, where all parameter traffic meets. It owns the device
// module, fills the cache with the defaults, answers every read from the cache, stores every
// write into the cache and reports each real change through the change callback, sends values
// that the editor changed on to the device communication, and receives the batches that the
// device communication delivers.
//
// One lock, the root lock, serialises the reads, the writes and the batches; it is re-entrant,
// because a loopback write delivers its batch back to this module on the same thread. Changes are
// reported while it is held. The cache's own lock is taken inside it.
class LRootModule : public IRootModule, public DeviceCommunicationReceiver {
public:
  using IRootModule::GetParamValue;
  using IRootModule::SetParamValue;

  // A root module with its device and all modules below it; ids are assigned by Initialize.
  static RCPtr<LRootModule> Create(bool localMode);

  // Wires the module to the callback, the cache and the device communication, numbers the tree
  // from `firstId`, loads the defaults into the cache without reporting them and registers as
  // the device communication's receiver with delivery on. Returns 0.
  virtual int32_t Initialize(ParamChangeCallback callback, void *userData, const RCPtr<LParamCache> &cache,
                             const RCPtr<LDeviceCommunicationBase> &deviceCommunication, int32_t firstId);
  // Connects a device through the device communication and asks it for the whole block and the
  // device value -8; local mode ends on success and is set on failure. The connect result.
  virtual int32_t ConnectDevice(const Variant &device);
  // Switches the device communication's delivery off; 0.
  virtual int32_t StopDeviceDelivery();
  virtual RCPtr<LParamCache> GetParamCache() const { return mCache; }
  virtual RCPtr<LDeviceCommunicationBase> GetDeviceCommunication() const { return mDeviceCommunication; }
  // The change callback's result for (user data, changes, flag).
  virtual int32_t InvokeChangeCallback(const Array<ParamValue> &changes, int32_t flag);
  // Parameters that must be fetched from the device before each read: none.
  virtual bool ShouldRequestFromDevice(int32_t id) const;
  // Parameters that are reported but never cached: none.
  virtual bool IsUncachedParam(int32_t id) const;
  // Creates the device and keeps it.
  virtual void CreateChildren();

  // The target of the modules' upward writes: caches the value (reporting a real change) and,
  // unless it came from the device, sends it on and answers the device communication's result.
  int32_t SetParamValue(const ParamDescriptor &descriptor, const Variant &value, bool fromDevice) override;
  // The target of the modules' upward reads: the cached value.
  Variant GetParamValue(const ParamDescriptor &descriptor) const override;
  // Stores a new, non-empty value of the block and reports it; 0 (also when nothing changed), -1
  // for an id outside the block.
  int32_t SetCachedParamValue(const ParamDescriptor &descriptor, const Variant &value) override;
  // The cached value, empty for an id outside the block.
  Variant GetCachedParamValue(const ParamDescriptor &descriptor) const override;
  // Reports a value through the change callback, with the lock held by the caller.
  int32_t ParamValueChanged(const ParamDescriptor &descriptor, const Variant &value, int32_t flag) override;
  // A write of one parameter under the root lock. The loopback id -4 is posted back through
  // the device communication (0 when it is available, 1 when not) and comes back as a change
  // before this returns; every other id takes the IRootModule path.
  int32_t SetParamValue(const ParamDescriptor &descriptor, const Variant &value) override;
  // A read of one parameter under the root lock. Negative ids are answered by the device
  // communication; others take the IRootModule path.
  int32_t GetParamValue(const ParamDescriptor &descriptor, Variant &value) override;
  // The values of the ids of `range`, in id order, handed to `visit` under the root lock without
  // copying them; in either mode a read of an id of the block gives the cached value, and so does
  // this. The cache's VisitParamValues result, -1 for a range not wholly in the block, E_FAIL
  // without a cache. `visit` must not use this module.
  int32_t VisitParamValues(const ParamRange &range, const LParamCache::ValueVisitor &visit);
  // Take and release the root lock for a run of reads and writes on one thread, which then
  // re-enter it instead of taking it once each (LRootModuleEngine::ValueWriteRun).
  void LockValues() { mLock.Lock(); }
  void UnlockValues() { mLock.Unlock(); }
  RCPtr<IDevice> GetDevice() override { return mDevice; }

  // Handles every entry of a batch under the root lock: an id of the block is written through
  // its module as coming from the device (cached and reported, not sent back); any other id is
  // reported without caching. A true availability (-2) first tells the tree a device connected.
  void ReceiveParamValues(const ParamValues &values) override;
  // E_FAIL: unused.
  int32_t Receive2(intptr_t a, intptr_t b, intptr_t c) override;

protected:
  explicit LRootModule(bool localMode);
  // Switches delivery off, disconnects the device and stops being the device communication's
  // receiver.
  ~LRootModule() override;

private:
  // The cache index of a parameter: its offset in the block, with the qualifier.
  ParamDescriptor CacheDescriptor(const ParamDescriptor &descriptor) const;

  RCPtr<IDevice> mDevice;
  ParamChangeCallback mCallback = nullptr;
  void *mUserData = nullptr;
  RCPtr<LDeviceCommunicationBase> mDeviceCommunication;
  RCPtr<LParamCache> mCache;
  // The root lock, and the one-element change array reused for every report made under it.
  Mutex mLock;
  Array<ParamValue> mChanges;
};

}  // namespace BV
