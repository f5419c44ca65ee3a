/*
 * Ties the three keybed bytes to the child panels that edit them, which the getters look up by
 * name; the 3 passed to the base equals the table's length.
 */
#include "editor/views/KeybedEditPanel.h"

#include <array>

LKeybedEditPanel::LKeybedEditPanel(const BV::RCPtr<BV::LControl> &parent, const BV::WString &name)
    : LModuleEditPanel(parent, name, 3) {}

LKeybedEditPanel::~LKeybedEditPanel() = default;

// Each entry pairs a byte position with a getter, so entries may stand in binding order: the MIDI
// channel comes first yet keeps byte 1.
std::span<const ModuleParameter<LKeybedEditPanel>> LKeybedEditPanel::Parameters() {
  // The transpose byte comes before the MIDI channel.
  static constexpr std::array<ModuleParameter<LKeybedEditPanel>, 3> kParameters{{
      {1, &LKeybedEditPanel::GetMidiChannelPanel},
      {0, &LKeybedEditPanel::GetTransposePanel},
      {2, &LKeybedEditPanel::GetKeybedCurvePanel},
  }};
  return kParameters;
}

BV::RCPtr<LVariantBufferSetterParameterPanel> LKeybedEditPanel::GetMidiChannelPanel() {
  return FindParameterPanel(u"midiChannel");
}

BV::RCPtr<LVariantBufferSetterParameterPanel> LKeybedEditPanel::GetTransposePanel() {
  return FindParameterPanel(u"transpose");
}

BV::RCPtr<LVariantBufferSetterParameterPanel> LKeybedEditPanel::GetKeybedCurvePanel() {
  return FindParameterPanel(u"keybedCurve");
}
