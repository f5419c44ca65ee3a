#pragma once

#include <cstdint>

#include "editor/model/IDevice.h"
#include "editor/model/ModuleInterfaces.h"
#include "editor/model/PresetManager.h"
#include "editor/views/StatusView.h"
#include "framework/application/FileDialog.h"
#include "framework/controlbase/MenuDescriptor.h"
#include "framework/controlbase/MenuItemState.h"
#include "framework/controls/Button.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/ScrollView.h"
#include "framework/controls/TabControl.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/NotificationHandler.h"

// The editor's main view ("viewDevice" of the main control): the pages of the keyboard's areas in
// a tab control, mirrored by five hardware buttons over the pictured keyboard; the model choice;
// the shortcut buttons and menu commands (get, send, open, save, exit, user guide, about); and
// the program-file tools. As the views' device module it hands out the edit panels of its pages
// as the keyboard's modules, which is how each panel learns its parameter ids. UI thread only.
class LDeviceView : public BV::LScrollView, public IDevice {
public:
  using Handler = BV::RCPtr<BV::LNotificationHandler<LDeviceView>>;
  using Sender = BV::RCPtr<BV::LNotificationDistributor>;
  using NotificationPtr = BV::RCPtr<BV::LNotification>;

  LDeviceView(const BV::RCPtr<BV::LControl> &parent, const BV::WString &name);

  // Subscribes the menu commands on the root window and open and save on the application
  // center, then selects the stored keyboard model (entry 0 when none matches).
  void OnAttachToRootWindow() override;
  // Enables the get and send menu items only while the MIDI manager has a connection. 0.
  BVRESULT UpdateMenuItemState(const BV::RCPtr<BV::LMenuDescriptor> &menu, int32_t index, const BV::WString &command,
                               BV::LMenuItemState &state) override;
  // Binds the tab control (required), the hardware buttons and the shortcut buttons with the
  // model choice (each group optional: E_FAIL without it; a missing button throws), fills the
  // model choice and makes the file dialog and the program-file manager. A negative result of the
  // scroll view's Initialize is returned at once.
  BVRESULT Initialize() override;

  BV::RCPtr<LStatusView> GetStatusView() const { return mStatusView; }

  // The command handlers (menu, shortcut buttons, global shortcuts); each returns 1.
  BVRESULT OnExitRequest(const Sender &sender, const NotificationPtr &notification);
  BVRESULT OnLoadPresetFromFile(const Sender &sender, const NotificationPtr &notification);
  BVRESULT OnSavePresetToFile(const Sender &sender, const NotificationPtr &notification);
  BVRESULT OnSendPresetToDevice(const Sender &sender, const NotificationPtr &notification);
  BVRESULT OnGetPresetFromDevice(const Sender &sender, const NotificationPtr &notification);
  BVRESULT OnAbout(const Sender &sender, const NotificationPtr &notification);
  BVRESULT OnHardwareButtonChanged(const Sender &sender, const NotificationPtr &notification);
  BVRESULT OnTabSelected(const Sender &sender, const NotificationPtr &notification);
  BVRESULT OnSaveButtonClicked(const Sender &sender, const NotificationPtr &notification);
  BVRESULT OnLoadButtonClicked(const Sender &sender, const NotificationPtr &notification);
  BVRESULT OnSendButtonClicked(const Sender &sender, const NotificationPtr &notification);
  BVRESULT OnGetButtonClicked(const Sender &sender, const NotificationPtr &notification);
  BVRESULT OnOpenUserGuide(const Sender &sender, const NotificationPtr &notification);

  // Program files: the extension "kvzp", the dialogs' filter (the flag is not used) and the
  // default extension "*.kvzp".
  BV::WString GetPresetFileExtension() const;
  BV::WString GetPresetFileFilter(bool forOpen) const;
  BV::WString GetPresetFileDefaultExtension() const;
  // Open: the load result with its error box for -1 to -5, or the dialog's result when no file
  // was loaded.
  int32_t LoadPresetFromFile();
  // Save: the write's result, a failure shown in the error box, or the dialog's result.
  int32_t SavePresetToFile();
  // The dialogs: 0 with the chosen path, or a negative result (cancelled or failed).
  BVRESULT ShowSaveDialog(BV::WString &path);
  BVRESULT ShowOpenDialog(BV::WString &path);
  // "NID_SELECTION_CHANGE" of the model choice: stores the model and re-creates the MIDI manager.
  BVRESULT OnDeviceModelSelected(const Sender &sender, const NotificationPtr &notification);

  // The modules of the device face: the edit panels of the pages; null when missing.
  BV::RCPtr<IKeybed> GetKeybed() override;
  BV::RCPtr<IGlobalPadSettings> GetGlobalPadSettings() override;
  BV::RCPtr<IPitchWheel> GetPitchWheel() override;
  BV::RCPtr<IModWheel> GetModWheel() override;
  BV::RCPtr<ISustainPedal> GetSustainPedal() override;
  BV::RCPtr<IHardwareKnob> GetHardwareKnob(int32_t index) override;
  BV::RCPtr<IPad> GetPad(int32_t index) override;

  BV::RCPtr<BV::LTabControl> GetTabControl() const { return mTabControl; }
  BV::RCPtr<BV::LComboBox> GetModelComboBox() const { return mModelComboBox; }
  BV::RCPtr<BV::LFileDialog> GetFileDialog() const { return mFileDialog; }

  BVRESULT OnNotification(const Sender &sender, const NotificationPtr &notification) override;
  BVRESULT Unsubscribe(const Sender &distributor, BV::NotificationID id) override;

protected:
  ~LDeviceView() override;

private:
  // The hardware buttons and their pages, in binding order.
  struct HardwareButton {
    const char16_t *name;
    const char16_t *page;
    BV::RCPtr<BV::LButton> LDeviceView::*button;
  };
  static const HardwareButton kHardwareButtons[5];

  void BindHardwareButtons(const BV::RCPtr<BV::LControl> &group);
  void BindShortcutButtons(const BV::RCPtr<BV::LControl> &panel);
  void SubscribeCommands();
  void SelectStoredModel();
  // The page named `page` of the tab control, and its child `child`.
  BV::RCPtr<BV::LControl> GetPage(const char16_t *page) const;
  BV::RCPtr<BV::LControl> GetPageChild(const char16_t *page, const BV::WString &child) const;
  // Shows "globalPads" exactly when `button` is a pads button.
  void ShowGlobalPadsFor(const BV::RCPtr<BV::LButton> &button);
  bool IsPadsButton(const BV::RCPtr<BV::LButton> &button) const;
  // A message box from the application string table's caption and text ids.
  static void ShowMessage(const char16_t *textId, const char16_t *captionId, uint32_t style);
  // A text of the user settings file, or `defaultValue`.
  static BV::WString ReadUserSetting(const char16_t *key, const BV::WString &defaultValue);
  // "PresetLastFolderPath", by default the application's folder of that id.
  static BV::WString LastFolder(int32_t defaultFolderId);

  Handler mHandler;
  BV::RCPtr<LStatusView> mStatusView;
  BV::RCPtr<BV::LPresetManager> mPresetManager;
  BV::RCPtr<BV::LFileDialog> mFileDialog;
  BV::RCPtr<BV::LTabControl> mTabControl;
  BV::RCPtr<BV::LComboBox> mModelComboBox;
  BV::RCPtr<BV::LButton> mKnobsButton;
  BV::RCPtr<BV::LButton> mKeybedButton;
  BV::RCPtr<BV::LButton> mPads1to4Button;
  BV::RCPtr<BV::LButton> mPads5to8Button;
  BV::RCPtr<BV::LButton> mWheelsAndSustainButton;
};
