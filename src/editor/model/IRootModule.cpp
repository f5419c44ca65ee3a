/*
 * Stands at the top of the module tree and passes numbering, lookups and notices to the device,
 * doing nothing when there is none. Single reads and writes first test the local mode: there they
 * use the cache and skip the modules, otherwise they find the owning module and use its local
 * methods.
 */
#include "editor/model/IRootModule.h"

#include "editor/model/ParamLayout.h"

namespace Layout = BV::ParamLayout;
using BV::ConstRCPtr;
using BV::ParamDescriptor;
using BV::RCPtr;
using BV::Variant;

void IRootModule::SetFirstParamID(LParameterizedModule *parent, int32_t firstId, int32_t index) {
  // Leaf modules check their place against the root's first id while they are numbered, so the
  // root's own id must be stored first.
  LParameterizedModule::SetFirstParamID(parent, firstId, index);
  if (const RCPtr<IDevice> device = GetDevice())
    device->SetFirstParamID(this, firstId, 0);
}

RCPtr<LParameterizedModule> IRootModule::GetModuleByParamID(int32_t id) {
  const uint32_t d = static_cast<uint32_t>(id) - static_cast<uint32_t>(GetFirstParamID());
  if (d >= static_cast<uint32_t>(Layout::kParamCount))
    return {};
  const RCPtr<IDevice> device = GetDevice();
  return device ? device->GetModuleByParamID(id) : RCPtr<LParameterizedModule>();
}

void IRootModule::NotifyConnected() {
  if (const RCPtr<IDevice> device = GetDevice())
    device->NotifyConnected();
}

void IRootModule::BroadcastToModules() {
  if (const RCPtr<IDevice> device = GetDevice())
    device->BroadcastToModules();
}

ConstRCPtr<LParameterizedModule> IRootModule::GetModuleForSpecialParamConst(const ParamDescriptor &descriptor) const {
  return const_cast<IRootModule *>(this)->GetModuleForSpecialParam(descriptor);
}

RCPtr<LParameterizedModule> IRootModule::GetModuleForSpecialParam(const ParamDescriptor & /*descriptor*/) {
  return {};
}

int32_t IRootModule::SetParamValue(const ParamDescriptor &descriptor, const Variant &value) {
  if (IsLocalMode())
    return SetCachedParamValue(descriptor, value);
  RCPtr<LParameterizedModule> module;
  // Special ids are tested before the sign, because they are negative too. Other negative ids
  // leave the module null and end in E_FAIL.
  if (Layout::IsModuleSpecialId(descriptor.mId))
    module = GetModuleForSpecialParam(descriptor);
  else if (descriptor.mId >= 0)
    module = GetModuleByParamID(descriptor.mId);
  return module ? module->SetParamValueLocal(descriptor, value, false) : E_FAIL;
}

int32_t IRootModule::GetParamValue(const ParamDescriptor &descriptor, Variant &value) {
  if (IsLocalMode()) {
    value = GetCachedParamValue(descriptor);
    return 0;
  }
  const ConstRCPtr<LParameterizedModule> module = GetModuleByParamIDConst(descriptor.mId);
  if (!module) {
    // Clears whatever the caller's variable held, so an old value is not taken for the answer.
    value.ClearToEmpty();
    return E_FAIL;
  }
  // A leaf throws for an id outside its own range, so the lookup above has to come first.
  value = module->GetParamValueLocal(descriptor);
  return 0;
}

ConstRCPtr<IDevice> IRootModule::GetDeviceConst() const { return const_cast<IRootModule *>(this)->GetDevice(); }
