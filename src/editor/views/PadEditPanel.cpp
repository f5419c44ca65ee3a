/*
 * Shows one pad's 13 bytes, split between two panels that are direct children and eleven that sit
 * in four sub-panels, one for each message type. Parameters() pairs each byte offset with an
 * accessor, and the module view uses that table both to bind ids and to deliver engine values. An
 * engine value for the message type byte also decides which sub-panel is visible. The panels are
 * found by name on each call, so a child that the skin leaves out gives null and is passed over.
 */
#include "editor/views/PadEditPanel.h"

#include <array>

#include "framework/controls/ComboBox.h"
#include "framework/controls/Label.h"
#include "framework/core/WrapperStringable.h"

namespace {

// The fixed-velocity list: "OFF" (from the string table) and the velocities 1 to 127.
constexpr int32_t kFixedVelocityItems = 128;

// Gives the caption "label" of a byte-value panel the text of its own string-table entry `id`.
void SetCaptionFromTable(const BV::RCPtr<LVariantBufferSetterParameterPanel> &panel, const BV::WString &id) {
  // The accessors give null when the skin has no such panel, and the caption is then simply not
  // set.
  if (!panel)
    return;
  const BV::RCPtr<BV::LLabel> label =
      BV::RCPtr<BV::LLabel>::DynamicCast(panel->FindChild(LVariantBufferSetterParameterPanel::kLabel));
  if (!label)
    return;
  // The text stays empty when the label has no string table, and the caption is then cleared.
  BV::WString text;
  if (const BV::RCPtr<BV::LStringTable> table = label->GetStringTable())
    table->GetString(id, text);
  label->SetText(text);
}

}  // namespace

// The count 13 has to match the table in Parameters(), which covers the offsets 0 to 12 once each.
LPadEditPanel::LPadEditPanel(const BV::RCPtr<BV::LControl> &parent, const BV::WString &name)
    : LModuleEditPanel(parent, name, 13) {}

LPadEditPanel::~LPadEditPanel() = default;

std::span<const ModuleParameter<LPadEditPanel>> LPadEditPanel::Parameters() {
  // Accessor order; the bank LSB is byte 11 and the MSB byte 12.
  static constexpr std::array<ModuleParameter<LPadEditPanel>, 13> kParameters{{
      {0, &LPadEditPanel::GetMidiChannelPanel},
      {kMessageTypeOffset, &LPadEditPanel::GetMessageTypePanel},
      {7, &LPadEditPanel::GetMomentaryCCNumberPanel},
      {8, &LPadEditPanel::GetMomentaryPressedValuePanel},
      {9, &LPadEditPanel::GetMomentaryReleasedValuePanel},
      {4, &LPadEditPanel::GetToggleCCNumberPanel},
      {5, &LPadEditPanel::GetTogglePressedValue1Panel},
      {6, &LPadEditPanel::GetTogglePressedValue2Panel},
      {2, &LPadEditPanel::GetNoteNumberPanel},
      {3, &LPadEditPanel::GetNoteFixedVelocityPanel},
      {10, &LPadEditPanel::GetProgramNumberPanel},
      {12, &LPadEditPanel::GetProgramMSBPanel},
      {11, &LPadEditPanel::GetProgramLSBPanel},
  }};
  // The array is static, so the returned span outlives the call.
  return kParameters;
}

// --- creation ---

BVRESULT LPadEditPanel::Initialize() {
  // The module view's part runs first; on failure the list and the captions are left as they are.
  const BVRESULT result = LModuleEditPanel::Initialize();
  if (result < 0)
    return result;
  if (const BV::RCPtr<LVariantBufferSetterParameterPanel> velocity = GetNoteFixedVelocityPanel()) {
    const BV::RCPtr<BV::LComboBox> comboBox =
        BV::RCPtr<BV::LComboBox>::DynamicCast(velocity->FindChild(LVariantBufferSetterParameterPanel::kComboBox));
    if (comboBox) {
      // 128 items give the indexes 0 to 127, so an item's index is the velocity it stands for.
      comboBox->SetItemCount(kFixedVelocityItems);
      // The loop starts at 1 to leave item 0 with its "OFF" text; item 64, for example, gets the
      // text "64".
      for (int32_t i = 1; i < kFixedVelocityItems; ++i)
        comboBox->SetItemData(i, BV::MakeStringTag(BV::WString::Format(u"%d", i)));
    }
  }
  // Both toggle values use the same kind of panel, so each caption is set here by its own
  // string-table entry.
  SetCaptionFromTable(GetTogglePressedValue1Panel(), u"LABEL_PRESS_1");
  SetCaptionFromTable(GetTogglePressedValue2Panel(), u"LABEL_PRESS_2");
  return result;
}

void LPadEditPanel::SetFirstParamID(LParameterizedModule *parent, int32_t firstId, int32_t index) {
  LModuleEditPanel::SetFirstParamID(parent, firstId, index);
  // The index counts from 0 and the caption from 1, so index 0 reads "Pad 1".
  SetCaptionNumber(u"Pad %d", index + 1);
}

// --- values ---

int32_t LPadEditPanel::SetParamValueLocal(const BV::ParamDescriptor &descriptor, const BV::Variant &value,
                                          bool fromDevice) {
  // The base class first shows the value in the panel bound to this id; the check below adds what
  // is special to the message type. The sub-panel thus follows the value that arrives here, not
  // the user's choice in the message type panel itself.
  LModuleEditPanel::SetParamValueLocal(descriptor, value, fromDevice);
  if (descriptor.mId - GetFirstParamID() == kMessageTypeOffset) {
    const int32_t type = value.GetUInt8();
    // Types above 3 have no sub-panel and fall back to the note panel: 2 shows "ccMomentaryPanel",
    // while 7 becomes 0 and shows "notePanel".
    ShowMessageTypePanel(type <= 3 ? type : 0);
  }
  return 0;
}

// One pass sets the visibility of all four sub-panels, so no earlier state has to be remembered. A
// type outside 0 to 3 would match no row and hide them all, which is why the caller maps such
// values to 0 first.
void LPadEditPanel::ShowMessageTypePanel(int32_t type) {
  const struct {
    const char16_t *name;
    int32_t type;
  } kSubPanels[] = {{kProgramChangePanel, 3}, {kNotePanel, 0}, {kCCTogglePanel, 1}, {kCCMomentaryPanel, 2}};
  for (const auto &subPanel : kSubPanels)
    if (const BV::RCPtr<BV::LControl> &panel = FindChild(subPanel.name))
      panel->SetVisible(subPanel.type == type);
}

// --- accessors ---

BV::RCPtr<LVariantBufferSetterParameterPanel> LPadEditPanel::FindSubPanelParameter(const BV::WString &subPanel,
                                                                                    const BV::WString &name) const {
  // The lookup takes two steps because the parameter is a child of the sub-panel, not of the pad.
  // Visibility is not tested, so the panels of hidden message types are bound and updated too.
  const BV::RCPtr<BV::LControl> &panel = FindChild(subPanel);
  return panel ? BV::RCPtr<LVariantBufferSetterParameterPanel>::DynamicCast(panel->FindChild(name))
               : BV::RCPtr<LVariantBufferSetterParameterPanel>();
}

// Channel and message type apply to every kind of message, so they are looked up directly below
// the pad.
BV::RCPtr<LVariantBufferSetterParameterPanel> LPadEditPanel::GetMidiChannelPanel() {
  return FindParameterPanel(u"midiChannel");
}

BV::RCPtr<LVariantBufferSetterParameterPanel> LPadEditPanel::GetMessageTypePanel() {
  return FindParameterPanel(u"messageType");
}

// This accessor and those after it name the sub-panel first; a panel moved to another sub-panel in
// the skin is no longer found.
BV::RCPtr<LVariantBufferSetterParameterPanel> LPadEditPanel::GetMomentaryCCNumberPanel() {
  return FindSubPanelParameter(kCCMomentaryPanel, u"momentaryCCNumber");
}

BV::RCPtr<LVariantBufferSetterParameterPanel> LPadEditPanel::GetMomentaryPressedValuePanel() {
  return FindSubPanelParameter(kCCMomentaryPanel, u"momentaryPressedValue");
}

BV::RCPtr<LVariantBufferSetterParameterPanel> LPadEditPanel::GetMomentaryReleasedValuePanel() {
  return FindSubPanelParameter(kCCMomentaryPanel, u"momentaryReleasedValue");
}

BV::RCPtr<LVariantBufferSetterParameterPanel> LPadEditPanel::GetToggleCCNumberPanel() {
  return FindSubPanelParameter(kCCTogglePanel, u"toggleCCNumber");
}

BV::RCPtr<LVariantBufferSetterParameterPanel> LPadEditPanel::GetTogglePressedValue1Panel() {
  return FindSubPanelParameter(kCCTogglePanel, u"togglePressedValue1");
}

BV::RCPtr<LVariantBufferSetterParameterPanel> LPadEditPanel::GetTogglePressedValue2Panel() {
  return FindSubPanelParameter(kCCTogglePanel, u"togglePressedValue2");
}

BV::RCPtr<LVariantBufferSetterParameterPanel> LPadEditPanel::GetNoteNumberPanel() {
  return FindSubPanelParameter(kNotePanel, u"noteMidiNoteNumber");
}

BV::RCPtr<LVariantBufferSetterParameterPanel> LPadEditPanel::GetNoteFixedVelocityPanel() {
  return FindSubPanelParameter(kNotePanel, u"noteFixedVelocity");
}

BV::RCPtr<LVariantBufferSetterParameterPanel> LPadEditPanel::GetProgramNumberPanel() {
  return FindSubPanelParameter(kProgramChangePanel, u"programNumber");
}

BV::RCPtr<LVariantBufferSetterParameterPanel> LPadEditPanel::GetProgramMSBPanel() {
  return FindSubPanelParameter(kProgramChangePanel, u"programMSB");
}

BV::RCPtr<LVariantBufferSetterParameterPanel> LPadEditPanel::GetProgramLSBPanel() {
  return FindSubPanelParameter(kProgramChangePanel, u"programLSB");
}
