/*
 * Lists the mod wheel's four byte-value panels with their parameter offsets, from which the shared
 * module view binds ids and routes engine values. Each pass over the table calls the accessors
 * again, so the panels are looked up by child name each time and none is kept here.
 */
#include "editor/views/ModWheelEditPanel.h"

#include <array>

// The count 4 has to match the table in Parameters(), whose offsets run from 0 to 3.
LModWheelEditPanel::LModWheelEditPanel(const BV::RCPtr<BV::LControl> &parent, const BV::WString &name)
    : LModuleEditPanel(parent, name, 4) {}

LModWheelEditPanel::~LModWheelEditPanel() = default;

std::span<const ModuleParameter<LModWheelEditPanel>> LModWheelEditPanel::Parameters() {
  // The MIDI channel is bound last.
  static constexpr std::array<ModuleParameter<LModWheelEditPanel>, 4> kParameters{{
      {1, &LModWheelEditPanel::GetCCNumberPanel},
      {2, &LModWheelEditPanel::GetMinPanel},
      {3, &LModWheelEditPanel::GetMaxPanel},
      {0, &LModWheelEditPanel::GetMidiChannelPanel},
  }};
  // The span points into a static array, so it stays valid after the return.
  return kParameters;
}

BV::RCPtr<LVariantBufferSetterParameterPanel> LModWheelEditPanel::GetMidiChannelPanel() {
  return FindParameterPanel(u"midiChannel");
}

BV::RCPtr<LVariantBufferSetterParameterPanel> LModWheelEditPanel::GetCCNumberPanel() {
  return FindParameterPanel(u"ccNumber");
}

BV::RCPtr<LVariantBufferSetterParameterPanel> LModWheelEditPanel::GetMinPanel() { return FindParameterPanel(u"min"); }

BV::RCPtr<LVariantBufferSetterParameterPanel> LModWheelEditPanel::GetMaxPanel() { return FindParameterPanel(u"max"); }
