#pragma once

#include <cstdint>
#include <string>

#include "editor/views/MidiNoteSelector.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/NumericUpDown.h"
#include "framework/core/RCPtr.h"
#include "framework/core/StringT.h"

namespace viewstest {

using namespace BV;

inline std::string Narrow(const WString &text) { return NString(text).GetChars(); }

// What a byte-value panel's editor shows: the combo box's or the curve picker's text, the number,
// or for a note the number, name and octave.
inline std::string Shown(const RCPtr<LControl> &panel) {
  if (!panel)
    return "(no panel)";
  if (const RCPtr<LComboBox> combo = RCPtr<LComboBox>::DynamicCast(panel->FindChild(u"comboBox")))
    return Narrow(combo->GetText());
  const RCPtr<LControl> &control = panel->FindChild(u"parameterControl");
  if (const RCPtr<LNumericUpDown> number = RCPtr<LNumericUpDown>::DynamicCast(control))
    return Narrow(number->GetTextBox()->GetText());
  if (const RCPtr<LMidiNoteSelector> note = RCPtr<LMidiNoteSelector>::DynamicCast(control))
    return Narrow(note->GetNumericUpDown()->GetTextBox()->GetText()) + " " +
           Narrow(note->GetNoteNameLabel()->GetText()) + " " + Narrow(note->GetOctaveNameLabel()->GetText());
  return control ? Narrow(control->GetText()) : "(no editor)";
}

// Replaces the text of a number field and confirms it, as Return does.
inline void TypeNumber(const RCPtr<LNumericUpDown> &number, int32_t value) {
  number->GetTextBox()->SetText(WString::Format(u"%d", value));
  number->GetTextBox()->Validate();
}

// Changes a byte-value panel's editor to `value` as the user does: picks item `value` of the
// combo box, types the number or note, or clicks curve `value` + 1 of the curve picker. False
// when the panel has no such editor.
inline bool Choose(const RCPtr<LControl> &panel, int32_t value) {
  if (!panel)
    return false;
  if (const RCPtr<LComboBox> combo = RCPtr<LComboBox>::DynamicCast(panel->FindChild(u"comboBox")))
    return combo->SetSelection(value) == value;
  const RCPtr<LControl> &control = panel->FindChild(u"parameterControl");
  if (const RCPtr<LNumericUpDown> number = RCPtr<LNumericUpDown>::DynamicCast(control)) {
    TypeNumber(number, value);
    return true;
  }
  if (const RCPtr<LMidiNoteSelector> note = RCPtr<LMidiNoteSelector>::DynamicCast(control)) {
    TypeNumber(note->GetNumericUpDown(), value);
    return true;
  }
  const RCPtr<LControl> view = control ? control->FindChild(u"view") : RCPtr<LControl>();
  const RCPtr<LControl> button =
      view ? view->FindChild(WString::Format(u"curve%dButton", value + 1)) : RCPtr<LControl>();
  if (!button)
    return false;
  button->SetNormalizedValue(1.0);
  return true;
}

}  // namespace viewstest
