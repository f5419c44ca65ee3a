/*
 * Ties the four bytes of a knob to their child panels and numbers the knob's caption; the 4 passed
 * to the base equals the table's length.
 */
#include "editor/views/KnobEditPanel.h"

#include <array>

LKnobEditPanel::LKnobEditPanel(const BV::RCPtr<BV::LControl> &parent, const BV::WString &name)
    : LModuleEditPanel(parent, name, 4) {}

LKnobEditPanel::~LKnobEditPanel() = default;

// The number in an entry, not its place in the table, selects the byte: the MIDI channel stands
// last but is byte 0.
std::span<const ModuleParameter<LKnobEditPanel>> LKnobEditPanel::Parameters() {
  // The MIDI channel is bound last.
  static constexpr std::array<ModuleParameter<LKnobEditPanel>, 4> kParameters{{
      {1, &LKnobEditPanel::GetCCNumberPanel},
      {2, &LKnobEditPanel::GetMinPanel},
      {3, &LKnobEditPanel::GetMaxPanel},
      {0, &LKnobEditPanel::GetMidiChannelPanel},
  }};
  return kParameters;
}

BV::RCPtr<LVariantBufferSetterParameterPanel> LKnobEditPanel::GetMidiChannelPanel() {
  return FindParameterPanel(u"midiChannel");
}

BV::RCPtr<LVariantBufferSetterParameterPanel> LKnobEditPanel::GetCCNumberPanel() {
  return FindParameterPanel(u"ccNumber");
}

BV::RCPtr<LVariantBufferSetterParameterPanel> LKnobEditPanel::GetMinPanel() { return FindParameterPanel(u"min"); }

BV::RCPtr<LVariantBufferSetterParameterPanel> LKnobEditPanel::GetMaxPanel() { return FindParameterPanel(u"max"); }

// The base call does the binding and must stay. The index counts from 0 and the caption from 1, so
// index 3 reads "Knob 4".
void LKnobEditPanel::SetFirstParamID(LParameterizedModule *parent, int32_t firstId, int32_t index) {
  LModuleEditPanel::SetFirstParamID(parent, firstId, index);
  SetCaptionNumber(u"Knob %d", index + 1);
}
