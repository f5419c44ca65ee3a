#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "editor/model/ModuleInterfaces.h"

namespace BV {

// The default of one local offset of a leaf module: a byte, plus the module's instance index
// where the default depends on it.
struct LeafDefault {
  uint8_t mValue;
  bool mAddsIndex;
};

// What tells one kind of leaf module from another.
struct LeafModuleLayout {
  // The qualified class name that failure texts carry ("BV::LPad").
  const char *mClassName;
  // The offsets (from the root's first id) at which an instance may start.
  std::span<const int32_t> mPositions;
  // One default per local offset; their number is the module's parameter count.
  std::span<const LeafDefault> mDefaults;
};

// A module that owns a run of parameters and no children: the keybed, the global pad settings,
// the wheels, the sustain pedal, a knob or a pad. It keeps no values: reads and writes of its
// parameters climb to the root. Interface is the module interface it implements.
template <class Interface>
class LLeafModuleT : public Interface {
public:
  // Stores the parent, first id and index, then accepts only the layout's positions relative to
  // the root's first id; any other throws "Invalid FirstParamID" (with the values kept).
  void SetFirstParamID(LParameterizedModule *parent, int32_t firstId, int32_t index) override;
  // An own parameter goes to the parent: the root's result. A module-special id (-256 to -129)
  // from the device is dropped, one from the editor goes to the root's device communication;
  // both answer 1. Any other id answers -1.
  int32_t SetParamValueLocal(const ParamDescriptor &descriptor, const Variant &value, bool fromDevice) override;
  // The current value of an own parameter, from the root; any other id throws a logic error.
  Variant GetParamValueLocal(const ParamDescriptor &descriptor) const override;
  // A one-byte buffer holding the default of an own parameter; any other id throws a logic error.
  Variant GetParamValueDefault(int32_t id) const override;
  // A leaf has no children to create.
  virtual void CreateChildren() {}

protected:
  explicit LLeafModuleT(const LeafModuleLayout &layout);
  ~LLeafModuleT() override = default;

private:
  // The local offset of `id`, taken unsigned, when it is one of this module's; else -1.
  int32_t LocalOffset(int32_t id) const;
  // The qualified method name of an operation, as failure texts carry it.
  std::string Method(const char *operation) const;

  const LeafModuleLayout &mLayout;
};

extern template class LLeafModuleT<IKeybed>;
extern template class LLeafModuleT<IGlobalPadSettings>;
extern template class LLeafModuleT<IPitchWheel>;
extern template class LLeafModuleT<IModWheel>;
extern template class LLeafModuleT<ISustainPedal>;
extern template class LLeafModuleT<IHardwareKnob>;
extern template class LLeafModuleT<IPad>;

}  // namespace BV
