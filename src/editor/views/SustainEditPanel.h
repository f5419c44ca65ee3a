#pragma once

#include <cstdint>
#include <span>

#include "editor/model/ModuleInterfaces.h"
#include "editor/views/ModuleEditPanel.h"
#include "editor/views/VariantBufferSetterParameterPanel.h"

// The sustain pedal (skin class "PresetEditor.WheelsAndSustainEditPanel.SustainEditPanel"): MIDI
// channel, controller number, the values sent on press and on release, bytes 0 to 3.
class LSustainEditPanel : public LModuleEditPanel<LSustainEditPanel, ISustainPedal> {
public:
  LSustainEditPanel(const BV::RCPtr<BV::LControl> &parent, const BV::WString &name);

  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetMidiChannelPanel();
  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetCCNumberPanel();
  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetPressedPanel();
  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetReleasedPanel();

  // The parameters in binding order.
  static std::span<const ModuleParameter<LSustainEditPanel>> Parameters();

protected:
  ~LSustainEditPanel() override;
};
