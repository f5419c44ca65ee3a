/*
 * Lists the pitch wheel's single parameter, the MIDI channel at offset 0, for the shared module
 * view to bind and update.
 */
#include "editor/views/PitchWheelEditPanel.h"

#include <array>

// The count 1 has to match the single entry in Parameters().
LPitchWheelEditPanel::LPitchWheelEditPanel(const BV::RCPtr<BV::LControl> &parent, const BV::WString &name)
    : LModuleEditPanel(parent, name, 1) {}

LPitchWheelEditPanel::~LPitchWheelEditPanel() = default;

std::span<const ModuleParameter<LPitchWheelEditPanel>> LPitchWheelEditPanel::Parameters() {
  static constexpr std::array<ModuleParameter<LPitchWheelEditPanel>, 1> kParameters{{
      {0, &LPitchWheelEditPanel::GetMidiChannelPanel},
  }};
  return kParameters;
}

BV::RCPtr<LVariantBufferSetterParameterPanel> LPitchWheelEditPanel::GetMidiChannelPanel() {
  return FindParameterPanel(u"midiChannel");
}
