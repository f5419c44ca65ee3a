/*
 * Builds the device's tree of modules and hands out knobs and pads by checked index; Create fills
 * in the children, while numbering them is a separate, later call to SetFirstParamID.
 */
#include "editor/model/Device.h"

#include <stdexcept>

#include "editor/model/ParamLayout.h"
#include "framework/core/Exception.h"

namespace BV {

RCPtr<LDevice> LDevice::Create() {
  RCPtr<LDevice> device(new LDevice);
  // Runs after construction because a virtual call from the constructor would not reach an
  // override of CreateChildren.
  device->CreateChildren();
  return device;
}

void LDevice::SetFirstParamID(LParameterizedModule *parent, int32_t firstId, int32_t index) {
  IDevice::SetFirstParamID(parent, firstId, index);
  // The comparison needs the id that the base call has just assigned, so a throw leaves that
  // numbering in place.
  if (GetFirstParamID() != Root().GetFirstParamID())
    BV_THROW(std::logic_error, "Invalid FirstParamID", "BV::LDevice::SetFirstParamID");
}

RCPtr<IHardwareKnob> LDevice::GetHardwareKnob(int32_t index) {
  // With negatives ruled out first, the cast to unsigned keeps the value.
  if (index < 0 || static_cast<uint32_t>(index) >= mKnobs.GetCount())
    BV_THROW(std::out_of_range, "", "BV::LDevice::GetHardwareKnob");
  return mKnobs.ElementAt(static_cast<uint32_t>(index));
}

RCPtr<IPad> LDevice::GetPad(int32_t index) {
  if (index < 0 || static_cast<uint32_t>(index) >= mPads.GetCount())
    BV_THROW(std::out_of_range, "", "BV::LDevice::GetPad");
  return mPads.ElementAt(static_cast<uint32_t>(index));
}

void LDevice::CreateChildren() {
  mKeybed = LKeybed::Create();
  mGlobalPadSettings = LGlobalPadSettings::Create();
  mPitchWheel = LPitchWheel::Create();
  mModWheel = LModWheel::Create();
  mSustainPedal = LSustainPedal::Create();
  mKnobs.SetCount(ParamLayout::kHardwareKnobCount);
  for (uint32_t k = 0; k < mKnobs.GetCount(); ++k)
    mKnobs.ElementAt(k) = LHardwareKnob::Create();
  mPads.SetCount(ParamLayout::kPadCount);
  for (uint32_t p = 0; p < mPads.GetCount(); ++p)
    mPads.ElementAt(p) = LPad::Create();
}

}  // namespace BV
