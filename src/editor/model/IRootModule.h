#pragma once

#include <atomic>
#include <cstdint>

#include "editor/model/IDevice.h"

// The top of a parameter tree, above the device. It dispatches ids to the device and takes the
// single reads and writes of the tree. In local mode reads and writes address the value cache
// directly; otherwise they are routed through the module that owns the id. The editor views'
// main control implements it too and inherits SetFirstParamID, GetModuleByParamID and the
// two-argument SetParamValue and GetParamValue unchanged.
class IRootModule : public LParameterizedModule {
public:
  using LParameterizedModule::GetParamValue;
  using LParameterizedModule::SetParamValue;

  // Stores the parent, first id F and index, then numbers the device (first id F, index 0).
  void SetFirstParamID(LParameterizedModule *parent, int32_t firstId, int32_t index) override;
  // The device's answer for an id of the block (F to F + 132), else null.
  BV::RCPtr<LParameterizedModule> GetModuleByParamID(int32_t id) override;
  void NotifyConnected() override;
  void BroadcastToModules() override;

  // Reports a changed value to whoever listens to the tree.
  virtual int32_t ParamValueChanged(const BV::ParamDescriptor &descriptor, const BV::Variant &value,
                                    int32_t flag) = 0;
  BV::ConstRCPtr<LParameterizedModule> GetModuleForSpecialParamConst(const BV::ParamDescriptor &descriptor) const;
  // The module that owns a module-special parameter: none in this system.
  virtual BV::RCPtr<LParameterizedModule> GetModuleForSpecialParam(const BV::ParamDescriptor &descriptor);
  // A write of one parameter: in local mode SetCachedParamValue; otherwise the owning module's
  // SetParamValueLocal (not from the device), E_FAIL when no module owns the id.
  virtual int32_t SetParamValue(const BV::ParamDescriptor &descriptor, const BV::Variant &value);
  // A read of one parameter: 0 with the value, or E_FAIL (and an empty value) outside local mode
  // when no module owns the id.
  virtual int32_t GetParamValue(const BV::ParamDescriptor &descriptor, BV::Variant &value);
  BV::ConstRCPtr<IDevice> GetDeviceConst() const;
  virtual BV::RCPtr<IDevice> GetDevice() = 0;

  bool IsLocalMode() const { return mLocalMode.load(); }

protected:
  explicit IRootModule(bool localMode) : LParameterizedModule(0), mLocalMode(localMode) {}
  ~IRootModule() override = default;

  void SetLocalMode(bool localMode) { mLocalMode.store(localMode); }

private:
  // Written by a device connect, which takes no lock, and read by the writes of any thread.
  std::atomic<bool> mLocalMode;
};
