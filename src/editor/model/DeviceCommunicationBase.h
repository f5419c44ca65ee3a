#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "editor/model/DeviceCommunicationReceiver.h"
#include "editor/model/DeviceControlClientInterface.h"
#include "editor/model/ParamValues.h"
#include "framework/core/Array.h"
#include "framework/core/Mutex.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/Variant.h"

// The engine's link to a device through the device-control driver library. It keeps the id of
// the device last connected, answers a handful of special parameters itself (availability -2,
// loopback -4, the maker's name -9 and the product's name -10) and passes everything else to
// the library client. Until Initialize has made a client, every operation that needs the
// library answers -1 (false for IsDeviceConnected); results of the library pass back unchanged.
//
// Operations that address the connected device copy its id under the member lock and call the
// library without the lock.
class LDeviceCommunicationBase : public virtual BV::LRefCountedObject {
public:
  virtual int32_t GetInterfaceVersion() const = 0;
  // The receiver of the batches of values; not owned.
  virtual void SetReceiver(DeviceCommunicationReceiver *receiver);
  virtual DeviceCommunicationReceiver *GetReceiver() const;
  // 1 with a client; E_FAIL here, where no client can be made.
  virtual BVRESULT Initialize();
  virtual bool IsAvailable() const;
  // Hands a batch of one entry for the loopback id -4 to the receiver at once, on this thread:
  // its value is the list [value (64-bit integer), availability]. Returns the availability, or
  // false without a receiver.
  virtual bool PostLoopback(int64_t value);
  // Waits until nobody else holds the member lock.
  virtual void Synchronize();
  virtual void SetDeliveryEnabled(bool enabled);
  virtual void Start() {}
  // The devices the library finds: 0 with the list filled, E_FAIL when the search failed, -1
  // without a client. The list is emptied first.
  virtual int32_t FindDevices(const BV::Array<BV::Guid> &filter, BV::Array<BV::Variant> &devices);
  // Searches the network until the device list differs from the one passed in, for up to
  // `waitMs` (one search every 250 ms): 0 for a changed list, 1 when the wait ended without a
  // change, E_FAIL when a search failed, -1 without a client. The five values go to the
  // library.
  virtual int32_t FindRemoteDevices(const BV::Array<BV::Guid> &filter, BV::Array<BV::Variant> &devices,
                                    int32_t waitMs, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
  // One single network search; the library's result, -1 without a client.
  virtual int32_t FindRemoteDevicesOnce(const BV::Array<BV::Guid> &filter, BV::Array<BV::Variant> &devices);
  // -1: only an implementation that can deliver values connects.
  virtual int32_t ConnectDevice(const BV::Variant &device);
  virtual int32_t RequestParamRanges(const BV::ParamRanges &ranges);
  virtual int32_t RequestParamValues(const BV::ParamDescriptors &descriptors);
  virtual int32_t RequestParamValuesFor(const BV::ParamDescriptor &descriptor);
  virtual int32_t GetParamRanges(intptr_t a, intptr_t b);
  virtual int32_t GetParamValues(intptr_t a, intptr_t b);
  // With a client, the library's answer. Without one: the availability (-2, a boolean), the
  // maker's (-9) or the product's name (-10, narrow texts) and 0; -8 gives -1; any other id
  // E_FAIL.
  virtual int32_t GetParamValue(const BV::ParamDescriptor &descriptor, BV::Variant &value);
  // The loopback id -4 goes back to the receiver (0 when available, 1 when not, E_FAIL without a
  // receiver). With a client every other id goes to the library; without one -8 gives -1 and any
  // other id E_FAIL.
  virtual int32_t SetParamValue(const BV::ParamDescriptor &descriptor, const BV::Variant &value);
  virtual int32_t SetParamValues(const BV::ParamValues &values);
  // True when the library answers 0.
  virtual bool IsDeviceConnected(int32_t a, int32_t b);
  // The stored device id: 0 when it is connected, -3 when not, -1 without a client.
  virtual int32_t GetConnectedDevice(BV::Variant &device);
  // Disconnects the stored device, which stays stored.
  virtual int32_t DisconnectDevice();
  virtual int32_t GetDeviceInfo(const BV::Variant &device, void *info);
  virtual int32_t GetParamValueMinus8(BV::Variant &value);
  virtual int32_t SetParamValueMinus8(const BV::Variant &value);
  // The index of the maker's name in the table of names; 0.
  virtual int32_t GetNameIndex(int32_t &index) const;

protected:
  LDeviceCommunicationBase() = default;
  // Disconnects the device and drops the client.
  ~LDeviceCommunicationBase() override;

  BV::DeviceControlClientInterface *Client() const { return mClient.get(); }
  void SetClient(std::unique_ptr<BV::DeviceControlClientInterface> client);
  // With a client: disconnects the stored device and drops the client.
  void DropClient();
  bool IsDeliveryEnabled() const { return mDeliveryEnabled.load(); }
  // Stores a copy of the device id under the member lock.
  void StoreDevice(const BV::Variant &device);
  // A copy of the device id, made under the member lock.
  BV::Variant Device() const;
  // Waits `ms` milliseconds between two network searches.
  virtual void Pause(uint32_t ms);

private:
  mutable BV::Mutex mLock;
  std::unique_ptr<BV::DeviceControlClientInterface> mClient;
  BV::Variant mDevice;
  std::atomic<bool> mDeliveryEnabled{false};
  std::atomic<DeviceCommunicationReceiver *> mReceiver{nullptr};
};
