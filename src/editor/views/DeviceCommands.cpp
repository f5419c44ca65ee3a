/*
 * Runs the two preset transfers between the editor and the keyboard and reports how each one
 * ended. A command asks the editor services for the MIDI manager on each call, hands it the index,
 * lets ShowResult pick a message from the command's own set of string keys, and returns the result
 * unchanged.
 */
#include "editor/views/DeviceCommands.h"

#include "editor/views/PresetEditorServices.h"
#include "framework/core/ApplicationServices.h"
#include "framework/core/Result.h"

using namespace BV;

namespace {

// The result of a manager's request to the keyboard for which the firmware is too old.
constexpr int32_t kFirmwareIncompatible = -2;

// Holds string-table keys, not texts: ShowResult looks them up when it shows the box. Both error
// texts share the one failure caption.
struct ResultBox {
  const char16_t *successCaption;
  const char16_t *successText;
  const char16_t *failedCaption;
  const char16_t *midiErrorText;
  const char16_t *firmwareText;
};

// The keys must be spelled just as the string table has them, so a rename here needs the same
// rename there.
constexpr ResultBox kGetBox = {
    u"LABEL_GET_PRESET_SUCEESS_MSGBOX_CAPTION", u"LABEL_GET_PRESET_SUCEESS_MSGBOX_TEXT",
    u"LABEL_GET_PRESET_FAILED_MSGBOX_CAPTION", u"LABEL_GET_PRESET_FAILED_MIDI_ERROR_MSGBOX_TEXT",
    u"LABEL_GET_PRESET_FAILED_FW_COMPATIBILITY_ERROR_MSGBOX_TEXT"};

constexpr ResultBox kSendBox = {
    u"LABEL_SEND_PRESET_SUCEESS_MSGBOX_CAPTION", u"LABEL_SEND_PRESET_SUCEESS_MSGBOX_TEXT",
    u"LABEL_SEND_PRESET_FAILED_MSGBOX_CAPTION", u"LABEL_SEND_PRESET_FAILED_MIDI_ERROR_MSGBOX_TEXT",
    u"LABEL_SEND_PRESET_FAILED_FW_COMPATIBILITY_ERROR_MSGBOX_TEXT"};

// Success needs a result of 0 or more: any failure of the manager, whatever its code, gets the
// error box.
void ShowResult(const ResultBox &box, int32_t result) {
  const char16_t *caption = result >= 0 ? box.successCaption : box.failedCaption;
  const char16_t *text = result >= 0                         ? box.successText
                         : result == kFirmwareIncompatible ? box.firmwareText
                                                           : box.midiErrorText;
  const WString message = GetLocalizedString(text);
  // A message that comes back empty shows no box at all, while an empty caption does not prevent
  // it.
  if (!message.IsEmpty())
    ShowAppMessageBox(message, GetLocalizedString(caption), 0);
}

RCPtr<LMidiManager> MidiManager() {
  IPresetEditorServices *services = GetPresetEditorServices();
  return services ? services->GetMidiManager() : RCPtr<LMidiManager>();
}

}  // namespace

int32_t GetPresetFromDeviceCommand(int32_t presetIndex) {
  const RCPtr<LMidiManager> manager = MidiManager();
  // E_FAIL is negative and differs from -2, so a missing manager leads to the MIDI error text.
  const int32_t result = manager ? manager->GetPresetFromMidiDevice(presetIndex) : E_FAIL;
  ShowResult(kGetBox, result);
  return result;
}

int32_t SendPresetToDeviceCommand(int32_t presetIndex) {
  const RCPtr<LMidiManager> manager = MidiManager();
  const int32_t result = manager ? manager->SendPresetToMidiDevice(presetIndex) : E_FAIL;
  ShowResult(kSendBox, result);
  return result;
}
