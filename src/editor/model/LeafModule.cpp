/*
 * Gives the leaf modules their common behaviour, driven by a layout table of permitted starts and
 * defaults. Numbering comes first, since LocalOffset measures ids from the first id and the other
 * methods rely on it. Ordinary values then go to the base class, while module-special writes from
 * the editor go to the device communication. A foreign id makes a write answer -1 but makes a read
 * throw.
 */
#include "editor/model/LeafModule.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "editor/model/DeviceCommunicationBase.h"
#include "editor/model/ParamLayout.h"
#include "editor/model/RootModule.h"
#include "framework/core/Exception.h"

namespace BV {

// The base is built before mLayout, so the count is taken from the argument and not from the
// member.
template <class Interface>
LLeafModuleT<Interface>::LLeafModuleT(const LeafModuleLayout &layout)
    : Interface(static_cast<int32_t>(layout.mDefaults.size())), mLayout(layout) {}

template <class Interface>
void LLeafModuleT<Interface>::SetFirstParamID(LParameterizedModule *parent, int32_t firstId, int32_t index) {
  LParameterizedModule::SetFirstParamID(parent, firstId, index);
  // With the root at 100, a knob numbered 117 has position 17 and is accepted; 118 gives 18 and
  // throws. The base has stored the new numbers by then, and the throw does not undo them.
  const auto position = static_cast<int32_t>(static_cast<uint32_t>(firstId) -
                                             static_cast<uint32_t>(this->Root().GetFirstParamID()));
  if (std::find(mLayout.mPositions.begin(), mLayout.mPositions.end(), position) == mLayout.mPositions.end())
    BV_THROW(std::logic_error, "Invalid FirstParamID", Method("SetFirstParamID"));
}

template <class Interface>
int32_t LLeafModuleT<Interface>::SetParamValueLocal(const ParamDescriptor &descriptor, const Variant &value,
                                                    bool fromDevice) {
  if (descriptor.mId < 0) {
    if (!ParamLayout::IsModuleSpecialId(descriptor.mId))
      return -1;
    // A value that came from the device is not sent back to it.
    if (fromDevice)
      return 1;
    // The editor's change of a module-special value goes straight to the device.
    const auto *root = dynamic_cast<const LRootModule *>(&this->Root());
    if (root) {
      if (const RCPtr<LDeviceCommunicationBase> communication = root->GetDeviceCommunication())
        communication->SetParamValue(descriptor, value);
    }
    // The answer is 1 even if there was no communication to send through; the result of sending is
    // not looked at.
    return 1;
  }
  if (LocalOffset(descriptor.mId) < 0)
    return -1;
  return LParameterizedModule::SetParamValueLocal(descriptor, value, fromDevice);
}

template <class Interface>
Variant LLeafModuleT<Interface>::GetParamValueLocal(const ParamDescriptor &descriptor) const {
  if (LocalOffset(descriptor.mId) < 0)
    BV_THROW(std::logic_error, "", Method("GetParamValueLocal"));
  return LParameterizedModule::GetParamValueLocal(descriptor);
}

template <class Interface>
Variant LLeafModuleT<Interface>::GetParamValueDefault(int32_t id) const {
  const int32_t local = LocalOffset(id);
  if (local < 0)
    BV_THROW(std::logic_error, "", Method("GetParamValueDefault"));
  const LeafDefault &entry = mLayout.mDefaults[static_cast<size_t>(local)];
  // Only the low eight bits are kept. Controller default 74 with index 3 gives 77.
  const uint8_t byte = static_cast<uint8_t>(entry.mValue + (entry.mAddsIndex ? this->GetIndex() : 0));
  Variant value;
  value.SetBuffer(&byte, 1);
  return value;
}

template <class Interface>
int32_t LLeafModuleT<Interface>::LocalOffset(int32_t id) const {
  // With first id 13 and four parameters, 16 gives 3 and 17 gives -1; 12 wraps to a huge number
  // and also gives -1.
  const uint32_t local = static_cast<uint32_t>(id) - static_cast<uint32_t>(this->GetFirstParamID());
  return local < mLayout.mDefaults.size() ? static_cast<int32_t>(local) : -1;
}

template <class Interface>
std::string LLeafModuleT<Interface>::Method(const char *operation) const {
  return std::string(mLayout.mClassName) + "::" + operation;
}

// The template's methods are defined in this source file, so an interface needs its own line here
// or its module will not link.
template class LLeafModuleT<IKeybed>;
template class LLeafModuleT<IGlobalPadSettings>;
template class LLeafModuleT<IPitchWheel>;
template class LLeafModuleT<IModWheel>;
template class LLeafModuleT<ISustainPedal>;
template class LLeafModuleT<IHardwareKnob>;
template class LLeafModuleT<IPad>;

}  // namespace BV
