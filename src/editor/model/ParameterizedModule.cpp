/*
 * Gives the modules of the parameter tree their default behaviour: a request that a module does
 * not answer itself climbs through the parent links towards the root. SetFirstParamID sets the
 * link, so it has to run before parameters are used. Without a parent, writes report failure,
 * reads give an empty Variant and forwarded messages are dropped.
 */
#include "editor/model/ParameterizedModule.h"

#include <stdexcept>

#include "editor/model/ParamLayout.h"
#include "framework/core/Exception.h"

using BV::ParamDescriptor;
using BV::Variant;

void LParameterizedModule::SetFirstParamID(LParameterizedModule *parent, int32_t firstId, int32_t index) {
  mParent = parent;
  mFirstParamId = firstId;
  mIndex = index;
}

BV::ConstRCPtr<LParameterizedModule> LParameterizedModule::GetModuleByParamIDConst(int32_t id) const {
  return const_cast<LParameterizedModule *>(this)->GetModuleByParamID(id);
}

BV::RCPtr<LParameterizedModule> LParameterizedModule::GetModuleByParamID(int32_t /*id*/) {
  // The default claims any id, so a module with children has to override this for lookups to reach
  // them.
  return BV::RCPtr<LParameterizedModule>(this);
}

int32_t LParameterizedModule::SetParamValueLocal(const ParamDescriptor &descriptor, const Variant &value,
                                                 bool fromDevice) {
  // A module without own parameters accepts only module-special ids here: -200 passes, 5 throws.
  if (mParamCount == 0 && !BV::ParamLayout::IsModuleSpecialId(descriptor.mId))
    BV_THROW(std::logic_error, "", "LParameterizedModule::SetParamValueLocal");
  // The parent is entered through SetParamValue, not the local variant, so a parent with no
  // parameters of its own does not throw for its child's id.
  return mParent ? mParent->SetParamValue(descriptor, value, fromDevice) : -1;
}

Variant LParameterizedModule::GetParamValueLocal(const ParamDescriptor &descriptor) const {
  if (mParamCount == 0 && !BV::ParamLayout::IsModuleSpecialId(descriptor.mId))
    BV_THROW(std::logic_error, "", "LParameterizedModule::GetParamValueLocal");
  return mParent ? mParent->GetParamValue(descriptor) : Variant();
}

int32_t LParameterizedModule::SetParamValue(const ParamDescriptor &descriptor, const Variant &value, bool fromDevice) {
  return mParent ? mParent->SetParamValue(descriptor, value, fromDevice) : -1;
}

Variant LParameterizedModule::GetParamValue(const ParamDescriptor &descriptor) const {
  return mParent ? mParent->GetParamValue(descriptor) : Variant();
}

Variant LParameterizedModule::GetParamValueDefault(int32_t /*id*/) const { return Variant(); }

bool LParameterizedModule::QueryFlag(int32_t /*value*/) const { return true; }

void LParameterizedModule::ForwardToParent(intptr_t a, intptr_t b, intptr_t c, intptr_t d) {
  if (mParent)
    mParent->ForwardFromChild(a, b, c, d);
}

void LParameterizedModule::ForwardFromChild(intptr_t a, intptr_t b, intptr_t c, intptr_t d) {
  if (mParent)
    mParent->ForwardFromChild(a, b, c, d);
}

int32_t LParameterizedModule::SetCachedParamValue(const ParamDescriptor &descriptor, const Variant &value) {
  // A failed cached write gives E_FAIL here, not the -1 of SetParamValue.
  return mParent ? mParent->SetCachedParamValue(descriptor, value) : E_FAIL;
}

Variant LParameterizedModule::GetCachedParamValue(const ParamDescriptor &descriptor) const {
  return mParent ? mParent->GetCachedParamValue(descriptor) : Variant();
}

BV::RCPtr<LParameterizedModule> LParameterizedModule::GetRoot() const {
  return BV::RCPtr<LParameterizedModule>(const_cast<LParameterizedModule *>(&Root()));
}

const LParameterizedModule &LParameterizedModule::Root() const {
  const LParameterizedModule *module = this;
  // A module without a parent is its own root. The links must not form a cycle, or this loop would
  // not end.
  while (module->mParent)
    module = module->mParent;
  return *module;
}
