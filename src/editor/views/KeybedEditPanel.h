#pragma once

#include <cstdint>
#include <span>

#include "editor/model/ModuleInterfaces.h"
#include "editor/views/ModuleEditPanel.h"
#include "editor/views/VariantBufferSetterParameterPanel.h"

// The keybed page (skin class "PresetEditor.KeybedEditPanel"): transpose (byte 0, semitones + 12),
// MIDI channel (byte 1, channel - 1) and velocity curve (byte 2, curve - 1).
class LKeybedEditPanel : public LModuleEditPanel<LKeybedEditPanel, IKeybed> {
public:
  LKeybedEditPanel(const BV::RCPtr<BV::LControl> &parent, const BV::WString &name);

  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetMidiChannelPanel();
  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetTransposePanel();
  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetKeybedCurvePanel();

  // The parameters in binding order.
  static std::span<const ModuleParameter<LKeybedEditPanel>> Parameters();

protected:
  ~LKeybedEditPanel() override;
};
