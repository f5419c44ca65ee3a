/*
 * Carries out the device view's commands: loading and saving program files, sending to and getting
 * from the keyboard, the about box, the user guide and the exit request. The shortcut button
 * handlers forward to the handlers of the same commands, which drop the outcome and return
 * S_FALSE; direct callers of LoadPresetFromFile and SavePresetToFile get the outcome itself. Both
 * file paths run a dialog first, then hand the chosen path to mPresetManager. They share
 * mFileDialog, which opening replaces and saving reuses.
 */
#include "editor/views/DeviceCommands.h"
#include "editor/views/DeviceView.h"
#include "framework/application/ShellOpen.h"
#include "framework/controls/Dialog.h"
#include "framework/core/ApplicationServices.h"
#include "framework/notification/NotificationCenterManager.h"
#include "platform/window/WindowTypes.h"

using namespace BV;

namespace {

// Folder id of the program's folder inside the user's documents.
constexpr int32_t kEditorDocumentsFolder = 5;
// The preset index the commands hand to the MIDI manager: the current setting.
constexpr int32_t kCurrentPreset = -1;
// The load result of a file whose values cannot be taken over.
constexpr int32_t kPresetFileTranslationFailure = -5;

}  // namespace

void LDeviceView::ShowMessage(const char16_t *textId, const char16_t *captionId, uint32_t style) {
  ShowAppMessageBox(GetLocalizedString(textId), GetLocalizedString(captionId), style);
}

WString LDeviceView::GetPresetFileExtension() const { return u"kvzp"; }

// Only the middle of the filter is built here: segment 1, then "kvzp)|*.kvzp", then segment 2. The
// closing parenthesis is fixed in the code, so the opening one has to come from segment 1 of the
// string table.
WString LDeviceView::GetPresetFileFilter(bool) const {
  const WString extension = GetPresetFileExtension();
  return GetLocalizedString(u"CONTROL_PANEL_SETTINGS_FILTER_SEGMENT_1") + extension + u")|*." + extension +
         GetLocalizedString(u"CONTROL_PANEL_SETTINGS_FILTER_SEGMENT_2");
}

WString LDeviceView::GetPresetFileDefaultExtension() const { return WString(u"*.") + GetPresetFileExtension(); }

BVRESULT LDeviceView::ShowOpenDialog(WString &path) {
  // A new dialog for each open, so that it starts from the folder stored last. Replacing the
  // member also changes the dialog that the next save uses.
  mFileDialog = LFileDialog::Create(LastFolder(kEditorDocumentsFolder));
  const BVRESULT result = mFileDialog->Open(GetPresetFileFilter(true), GetPresetFileDefaultExtension(),
                                            GetLocalizedString(u"LOAD_PRESET_DIALOG_TITLE"), false);
  if (result >= 0) {
    path = mFileDialog->GetFileName();
    // Stored as soon as a file is chosen, before it is read, so a file that then fails to load
    // still sets the folder for next time.
    StorePresetLastFolderPath(mFileDialog);
  }
  return result;
}

// Uses the dialog left by Initialize or by the last ShowOpenDialog, so one must exist before the
// call. Unlike ShowOpenDialog it leaves storing the folder to SavePresetToFile; a negative result
// leaves `path` untouched.
BVRESULT LDeviceView::ShowSaveDialog(WString &path) {
  const BVRESULT result = mFileDialog->Save(GetPresetFileFilter(false), GetPresetFileDefaultExtension(),
                                            GetLocalizedString(u"SAVE_PRESET_DIALOG_TITLE"), -1);
  if (result >= 0)
    path = mFileDialog->GetFileName();
  return result;
}

int32_t LDeviceView::LoadPresetFromFile() {
  WString path;
  const BVRESULT chosen = ShowOpenDialog(path);
  if (chosen < 0 || !mPresetManager)
    return chosen;
  const int32_t result = mPresetManager->LoadPresetFile(path);
  // Each known failure has its own text. Results without a case, success among them, pass through
  // silently, so a new failure code needs a case here before the user hears of it.
  switch (result) {
  case kPresetFileOlder: ShowPresetFileOlderMessage(); break;
  case kPresetFileNewer: ShowPresetFileNewerMessage(); break;
  case kPresetFileCorrupt: ShowPresetFileCorruptMessage(); break;
  case kPresetFileWrongDevice: ShowPresetFileWrongDeviceMessage(); break;
  case kPresetFileTranslationFailure:
    ShowMessage(u"SETTINGS_FILE_TRANSLATION_FAILURE_MESSAGE", u"SETTINGS_FILE_LOAD_CAPTION", Platform::kMbIconError);
    break;
  default: break;
  }
  return result;
}

int32_t LDeviceView::SavePresetToFile() {
  WString path;
  const BVRESULT chosen = ShowSaveDialog(path);
  if (chosen < 0)
    return chosen;
  // Without a manager E_FAIL takes the place of the write's result, so the user gets the same
  // error box as for a failed write.
  const int32_t result = mPresetManager ? mPresetManager->SavePresetFile(path) : E_FAIL;
  // Depends on the choice in the dialog and not on the write: the folder is kept even when the
  // file could not be written.
  StorePresetLastFolderPath(mFileDialog);
  // A failed write would otherwise leave the user believing the setting was kept.
  if (result < 0)
    ShowMessage(u"SETTINGS_FILE_SAVE_FAILED_MESSAGE", u"SETTINGS_FILE_SAVE_CAPTION", Platform::kMbIconError);
  return result;
}

// The result can be dropped because LoadPresetFromFile has already shown the box for the failures
// it knows.
BVRESULT LDeviceView::OnLoadPresetFromFile(const Sender &, const NotificationPtr &) {
  LoadPresetFromFile();
  return S_FALSE;
}

BVRESULT LDeviceView::OnSavePresetToFile(const Sender &, const NotificationPtr &) {
  SavePresetToFile();
  return S_FALSE;
}

BVRESULT LDeviceView::OnSendPresetToDevice(const Sender &, const NotificationPtr &) {
  SendPresetToDeviceCommand(kCurrentPreset);
  return S_FALSE;
}

BVRESULT LDeviceView::OnGetPresetFromDevice(const Sender &, const NotificationPtr &) {
  GetPresetFromDeviceCommand(kCurrentPreset);
  return S_FALSE;
}

BVRESULT LDeviceView::OnSaveButtonClicked(const Sender &sender, const NotificationPtr &notification) {
  return OnSavePresetToFile(sender, notification);
}

BVRESULT LDeviceView::OnLoadButtonClicked(const Sender &sender, const NotificationPtr &notification) {
  return OnLoadPresetFromFile(sender, notification);
}

BVRESULT LDeviceView::OnSendButtonClicked(const Sender &sender, const NotificationPtr &notification) {
  return OnSendPresetToDevice(sender, notification);
}

BVRESULT LDeviceView::OnGetButtonClicked(const Sender &sender, const NotificationPtr &notification) {
  return OnGetPresetFromDevice(sender, notification);
}

BVRESULT LDeviceView::OnAbout(const Sender &, const NotificationPtr &) {
  IApplicationServices *application = GetApplication();
  if (!application)
    return S_FALSE;
  // A skin without a dialog "dialogAbout" has no about box to show.
  if (const RCPtr<LDialog> dialog = RCPtr<LDialog>::DynamicCast(application->CreateControl(u"dialogAbout")))
    application->RunModal(RCPtr<LControl>(dialog), true);
  return S_FALSE;
}

BVRESULT LDeviceView::OnOpenUserGuide(const Sender &, const NotificationPtr &) {
  if (ShellOpen(GetLocalizedString(u"URL_USER_GUIDE")) < 0)
    ShowMessage(u"LABEL_OPEN_USERGUIDE_FILE_FAILED_MSGBOX_TEXT", u"LABEL_OPEN_USERGUIDE_FILE_FAILED_MSGBOX_CAPTION", 0);
  return S_FALSE;
}

// Only posts the request on the application center; nothing is closed from inside this handler.
BVRESULT LDeviceView::OnExitRequest(const Sender &, const NotificationPtr &) {
  LNotificationCenterManager::GetApplicationCenter()->Post(LNotification::Create(u"NID_APP_EXIT_REQ"));
  return S_FALSE;
}
