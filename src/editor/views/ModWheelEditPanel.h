#pragma once

#include <cstdint>
#include <span>

#include "editor/model/ModuleInterfaces.h"
#include "editor/views/ModuleEditPanel.h"
#include "editor/views/VariantBufferSetterParameterPanel.h"

// The mod wheel (skin class "PresetEditor.WheelsAndSustainEditPanel.ModWheelEditPanel"): MIDI
// channel, controller number, lower and upper value, bytes 0 to 3.
class LModWheelEditPanel : public LModuleEditPanel<LModWheelEditPanel, IModWheel> {
public:
  LModWheelEditPanel(const BV::RCPtr<BV::LControl> &parent, const BV::WString &name);

  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetMidiChannelPanel();
  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetCCNumberPanel();
  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetMinPanel();
  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetMaxPanel();

  // The parameters in binding order.
  static std::span<const ModuleParameter<LModWheelEditPanel>> Parameters();

protected:
  ~LModWheelEditPanel() override;
};
