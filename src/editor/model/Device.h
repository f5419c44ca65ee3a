#pragma once

#include <cstdint>

#include "editor/model/GlobalPadSettings.h"
#include "editor/model/HardwareKnob.h"
#include "editor/model/IDevice.h"
#include "editor/model/Keybed.h"
#include "editor/model/ModWheel.h"
#include "editor/model/Pad.h"
#include "editor/model/PitchWheel.h"
#include "editor/model/SustainPedal.h"
#include "framework/core/RCPtrArray.h"

namespace BV {

// The keyboard's device module, which owns its seventeen leaf modules for as long as it lives.
class LDevice : public IDevice {
public:
  // A device with all its children, not yet numbered.
  static RCPtr<LDevice> Create();

  // Numbers the children, then insists on having the root's first id ("Invalid FirstParamID"
  // otherwise). A device without a parent is its own root.
  void SetFirstParamID(LParameterizedModule *parent, int32_t firstId, int32_t index) override;

  RCPtr<IKeybed> GetKeybed() override { return mKeybed; }
  RCPtr<IGlobalPadSettings> GetGlobalPadSettings() override { return mGlobalPadSettings; }
  RCPtr<IPitchWheel> GetPitchWheel() override { return mPitchWheel; }
  RCPtr<IModWheel> GetModWheel() override { return mModWheel; }
  RCPtr<ISustainPedal> GetSustainPedal() override { return mSustainPedal; }
  // An index outside 0 to 3 throws the out-of-range exception.
  RCPtr<IHardwareKnob> GetHardwareKnob(int32_t index) override;
  // An index outside 0 to 7 throws the out-of-range exception.
  RCPtr<IPad> GetPad(int32_t index) override;

  // Creates the keybed, global pad settings, pitch wheel, mod wheel, sustain pedal, four knobs
  // and eight pads.
  virtual void CreateChildren();

protected:
  LDevice() = default;
  ~LDevice() override = default;

private:
  RCPtr<LKeybed> mKeybed;
  RCPtr<LGlobalPadSettings> mGlobalPadSettings;
  RCPtr<LPitchWheel> mPitchWheel;
  RCPtr<LModWheel> mModWheel;
  RCPtr<LSustainPedal> mSustainPedal;
  RCPtrArray<LHardwareKnob> mKnobs;
  RCPtrArray<LPad> mPads;
};

}  // namespace BV
