/*
 * Lists the sustain pedal's four byte-value panels with their parameter offsets, from which the
 * shared module view binds ids and routes engine values. The accessors find their panels by child
 * name on each call and give null for a child that is absent, which the module view skips.
 */
#include "editor/views/SustainEditPanel.h"

#include <array>

// The count 4 has to match the table in Parameters(), whose offsets run from 0 to 3.
LSustainEditPanel::LSustainEditPanel(const BV::RCPtr<BV::LControl> &parent, const BV::WString &name)
    : LModuleEditPanel(parent, name, 4) {}

LSustainEditPanel::~LSustainEditPanel() = default;

std::span<const ModuleParameter<LSustainEditPanel>> LSustainEditPanel::Parameters() {
  // The MIDI channel is bound last.
  static constexpr std::array<ModuleParameter<LSustainEditPanel>, 4> kParameters{{
      {1, &LSustainEditPanel::GetCCNumberPanel},
      {2, &LSustainEditPanel::GetPressedPanel},
      {3, &LSustainEditPanel::GetReleasedPanel},
      {0, &LSustainEditPanel::GetMidiChannelPanel},
  }};
  // The array is static, so the span stays valid for the caller.
  return kParameters;
}

BV::RCPtr<LVariantBufferSetterParameterPanel> LSustainEditPanel::GetMidiChannelPanel() {
  return FindParameterPanel(u"midiChannel");
}

BV::RCPtr<LVariantBufferSetterParameterPanel> LSustainEditPanel::GetCCNumberPanel() {
  return FindParameterPanel(u"ccNumber");
}

BV::RCPtr<LVariantBufferSetterParameterPanel> LSustainEditPanel::GetPressedPanel() { return FindParameterPanel(u"pressed"); }

BV::RCPtr<LVariantBufferSetterParameterPanel> LSustainEditPanel::GetReleasedPanel() { return FindParameterPanel(u"released"); }
