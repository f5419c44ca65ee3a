#pragma once

#include <cstdint>
#include <span>

#include "editor/model/ModuleInterfaces.h"
#include "editor/views/ModuleEditPanel.h"
#include "editor/views/VariantBufferSetterParameterPanel.h"

// The pitch wheel (skin class "PresetEditor.WheelsAndSustainEditPanel.PitchWheelEditPanel"): its
// MIDI channel, one byte.
class LPitchWheelEditPanel : public LModuleEditPanel<LPitchWheelEditPanel, IPitchWheel> {
public:
  LPitchWheelEditPanel(const BV::RCPtr<BV::LControl> &parent, const BV::WString &name);

  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetMidiChannelPanel();

  // The parameters in binding order.
  static std::span<const ModuleParameter<LPitchWheelEditPanel>> Parameters();

protected:
  ~LPitchWheelEditPanel() override;
};
