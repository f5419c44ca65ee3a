/*
 * Treats seventeen child modules as one block of parameter ids. Numbering, connect notices and
 * broadcasts share one walk over the children, while a lookup goes the other way, from an id to
 * the child whose range holds it. Both rest on the same layout offsets, so the walk and the lookup
 * must change together. The children have to be numbered before a lookup, because the chosen child
 * checks the id against its own first id.
 */
#include "editor/model/IDevice.h"

#include "editor/model/ParamLayout.h"

namespace Layout = BV::ParamLayout;
using BV::ConstRCPtr;
using BV::RCPtr;

// A getter may answer null, and that null is passed on, so each visitor tests the child before
// using it.
template <class Visit>
void IDevice::ForEachChild(Visit visit) {
  visit(RCPtr<LParameterizedModule>(GetKeybed()), Layout::kKeybedOffset, 0);
  visit(RCPtr<LParameterizedModule>(GetGlobalPadSettings()), Layout::kGlobalPadSettingsOffset, 0);
  visit(RCPtr<LParameterizedModule>(GetPitchWheel()), Layout::kPitchWheelOffset, 0);
  visit(RCPtr<LParameterizedModule>(GetModWheel()), Layout::kModWheelOffset, 0);
  visit(RCPtr<LParameterizedModule>(GetSustainPedal()), Layout::kSustainPedalOffset, 0);
  // Knob 2 starts at 13 + 4 * 2 = 21.
  for (int32_t k = 0; k < Layout::kHardwareKnobCount; ++k)
    visit(RCPtr<LParameterizedModule>(GetHardwareKnob(k)),
          Layout::kHardwareKnobOffset + Layout::kHardwareKnobParamCount * k, k);
  for (int32_t p = 0; p < Layout::kPadCount; ++p)
    visit(RCPtr<LParameterizedModule>(GetPad(p)), Layout::kPadOffset + Layout::kPadParamCount * p, p);
}

void IDevice::SetFirstParamID(LParameterizedModule *parent, int32_t firstId, int32_t index) {
  LParameterizedModule::SetFirstParamID(parent, firstId, index);
  ForEachChild([&](const RCPtr<LParameterizedModule> &child, int32_t offset, int32_t childIndex) {
    if (child)
      child->SetFirstParamID(this, firstId + offset, childIndex);
  });
}

RCPtr<LParameterizedModule> IDevice::GetModuleByParamID(int32_t id) {
  // Unsigned subtraction lets one comparison check both ends: with a first id of 1000, id 999
  // wraps to 4294967295 and is refused.
  const uint32_t d = static_cast<uint32_t>(id) - static_cast<uint32_t>(GetFirstParamID());
  if (d >= static_cast<uint32_t>(Layout::kParamCount))
    return {};
  const int32_t offset = static_cast<int32_t>(d);
  RCPtr<LParameterizedModule> child;
  // The limits rise, so each branch needs only its upper one. Offset 22 reaches the knobs, and (22
  // - 13) / 4 picks knob 2; offset 45 reaches the pads, and (45 - 29) / 13 picks pad 1.
  if (offset < Layout::kGlobalPadSettingsOffset)
    child = GetKeybed();
  else if (offset < Layout::kPitchWheelOffset)
    child = GetGlobalPadSettings();
  else if (offset < Layout::kModWheelOffset)
    child = GetPitchWheel();
  else if (offset < Layout::kSustainPedalOffset)
    child = GetModWheel();
  else if (offset < Layout::kHardwareKnobOffset)
    child = GetSustainPedal();
  else if (offset < Layout::kPadOffset)
    child = GetHardwareKnob((offset - Layout::kHardwareKnobOffset) / Layout::kHardwareKnobParamCount);
  else
    child = GetPad((offset - Layout::kPadOffset) / Layout::kPadParamCount);
  // The child gets the full id, not the offset, since it was numbered with full ids.
  return child ? child->GetModuleByParamID(id) : RCPtr<LParameterizedModule>();
}

void IDevice::NotifyConnected() {
  ForEachChild([](const RCPtr<LParameterizedModule> &child, int32_t, int32_t) {
    if (child)
      child->NotifyConnected();
  });
}

void IDevice::BroadcastToModules() {
  ForEachChild([](const RCPtr<LParameterizedModule> &child, int32_t, int32_t) {
    if (child)
      child->BroadcastToModules();
  });
}

// Subclasses supply only the non-const getter, so the const ones cast to reach it and return a
// pointer to const.
ConstRCPtr<IKeybed> IDevice::GetKeybedConst() const { return Mutable()->GetKeybed(); }

ConstRCPtr<IGlobalPadSettings> IDevice::GetGlobalPadSettingsConst() const { return Mutable()->GetGlobalPadSettings(); }

ConstRCPtr<IPitchWheel> IDevice::GetPitchWheelConst() const { return Mutable()->GetPitchWheel(); }

ConstRCPtr<IModWheel> IDevice::GetModWheelConst() const { return Mutable()->GetModWheel(); }

ConstRCPtr<ISustainPedal> IDevice::GetSustainPedalConst() const { return Mutable()->GetSustainPedal(); }

ConstRCPtr<IHardwareKnob> IDevice::GetHardwareKnobConst(int32_t index) const {
  return Mutable()->GetHardwareKnob(index);
}

ConstRCPtr<IPad> IDevice::GetPadConst(int32_t index) const { return Mutable()->GetPad(index); }
