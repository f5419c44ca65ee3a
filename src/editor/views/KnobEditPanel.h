#pragma once

#include <cstdint>
#include <span>

#include "editor/model/ModuleInterfaces.h"
#include "editor/views/ModuleEditPanel.h"
#include "editor/views/VariantBufferSetterParameterPanel.h"

// One of the four hardware knobs (skin class "PresetEditor.KnobEditPanel"): MIDI channel,
// controller number, lower and upper value, bytes 0 to 3; its caption reads "Knob" and the
// knob's number once it is bound.
class LKnobEditPanel : public LModuleEditPanel<LKnobEditPanel, IHardwareKnob> {
public:
  LKnobEditPanel(const BV::RCPtr<BV::LControl> &parent, const BV::WString &name);

  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetMidiChannelPanel();
  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetCCNumberPanel();
  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetMinPanel();
  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetMaxPanel();

  // Binds the four panels and sets the caption "Knob <index + 1>".
  void SetFirstParamID(LParameterizedModule *parent, int32_t firstId, int32_t index) override;

  // The parameters in binding order.
  static std::span<const ModuleParameter<LKnobEditPanel>> Parameters();

protected:
  ~LKnobEditPanel() override;
};
