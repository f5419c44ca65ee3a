/*
 * Ties the device view's controls, menu commands and settings together. Initialize creates the
 * handler first, because the binding helpers subscribe through it, and then finds the child
 * controls; the commands of the root window follow in OnAttachToRootWindow. Hardware buttons and
 * tab pages steer each other through the shared table kHardwareButtons. The lookup functions for
 * keybed, pads, knobs, wheels and pedal search by name on each call and can return null, so
 * callers have to test the result.
 */
#include "editor/views/DeviceView.h"

#include <stdexcept>
#include <string>

#include "editor/views/DeviceModelEntry.h"
#include "editor/views/MainControl.h"
#include "editor/views/PresetEditorServices.h"
#include "framework/application/IniFileManager.h"
#include "framework/controls/MainMenu.h"
#include "framework/core/ApplicationServices.h"
#include "framework/core/Exception.h"
#include "framework/notification/NotificationCenterManager.h"

using namespace BV;

namespace {

constexpr const char *kInitialize = "LDeviceView::Initialize";
constexpr const char16_t *kValueChange = u"NID_VALUE_CHANGE";
constexpr const char16_t *kSelectionChange = u"NID_SELECTION_CHANGE";
constexpr const char16_t *kSendToDevice = u"NID_MENU_FILE_SEND_PRESET_TO_DEVICE";
constexpr const char16_t *kGetFromDevice = u"NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE";
constexpr const char16_t *kLoadFromFile = u"NID_MENU_FILE_LOAD_PRESET_FROM_FILE";
constexpr const char16_t *kSaveToFile = u"NID_MENU_FILE_SAVE_PRESET_TO_FILE";
// Folder id of the user's documents.
constexpr int32_t kDocumentsFolder = 4;
constexpr int32_t kUserSettingsFile = 1;

// Binds a required child as a button: throws the null-pointer error without it.
RCPtr<LButton> RequireButton(const RCPtr<LControl> &parent, const char16_t *name, const char *missing) {
  // A child that is not a button counts as missing and throws too.
  const RCPtr<LButton> button = RCPtr<LButton>::DynamicCast(parent->FindChild(name));
  if (!button)
    BV_THROW(std::runtime_error, std::string("Null Pointer : ") + missing, kInitialize);
  return button;
}

RCPtr<LMidiManager> MidiManager() {
  IPresetEditorServices *services = GetPresetEditorServices();
  return services ? services->GetMidiManager() : RCPtr<LMidiManager>();
}

}  // namespace

// Joins each hardware button to its tab page and to the member that holds it. Member pointers let
// one static table serve every view. Binding and both directions of the button and tab selection
// walk these rows, and the page names are also used by the lookup functions further down, so a
// renamed page must be changed there as well.
const LDeviceView::HardwareButton LDeviceView::kHardwareButtons[5] = {
    {u"knobsButton", u"knobs", &LDeviceView::mKnobsButton},
    {u"keybedButton", u"keybed", &LDeviceView::mKeybedButton},
    {u"pads1to4Button", u"pads1to4", &LDeviceView::mPads1to4Button},
    {u"pads5to8Button", u"pads5to8", &LDeviceView::mPads5to8Button},
    {u"wheelsAndSustainButton", u"wheelsAndSustain", &LDeviceView::mWheelsAndSustainButton},
};

LDeviceView::LDeviceView(const RCPtr<LControl> &parent, const WString &name) : LScrollView(parent, name) {}

LDeviceView::~LDeviceView() = default;

WString LDeviceView::ReadUserSetting(const char16_t *key, const WString &defaultValue) {
  IApplicationServices *application = GetApplication();
  IIniFileManager *settings = application ? application->GetSettingsManager() : nullptr;
  const uint32_t file = application ? application->GetSettingsFileId(kUserSettingsFile) : 0;
  // Set before the lookup, so the default is what comes back without an application, a settings
  // manager or a file id other than 0.
  WString value = defaultValue;
  if (settings && file != 0)
    settings->GetString(file, key, defaultValue, value);
  return value;
}

WString LDeviceView::LastFolder(int32_t defaultFolderId) {
  IApplicationServices *application = GetApplication();
  return ReadUserSetting(u"PresetLastFolderPath", application ? application->GetFolder(defaultFolderId) : WString());
}

BVRESULT LDeviceView::Initialize() {
  BVRESULT result = LScrollView::Initialize();
  if (result < 0)
    return result;
  mHandler = LNotificationHandler<LDeviceView>::Create(this);
  if (!mHandler)
    BV_THROW_IF_FAILED(E_OUTOFMEMORY, kInitialize);
  mFileDialog = LFileDialog::Create(LastFolder(kDocumentsFolder));
  // The menu is a child of the main control, not of this view, so the search starts at the parent.
  // Without a main control or menu the setup simply goes on.
  if (const RCPtr<LMainControl> mainControl = RCPtr<LMainControl>::DynamicCast(LControl::GetParent()))
    if (const RCPtr<LMainMenu> menu = RCPtr<LMainMenu>::DynamicCast(mainControl->FindChild(u"mainMenu")))
      menu->SetMenuItemUpdater(GetMenuItemUpdater());
  mTabControl = RCPtr<LTabControl>::DynamicCast(FindChild(u"tabControl"));
  if (!mTabControl)
    BV_THROW(std::runtime_error, "Null Pointer : Cannot find child tabControl", kInitialize);
  BV_THROW_IF_FAILED(mHandler->Subscribe(&LDeviceView::OnTabSelected, Sender(mTabControl), LTabControl::kTabSelected),
                     kInitialize);
  // A missing group or panel turns the result into E_FAIL while the rest is still set up. A
  // required child missing inside one of them throws instead and ends the setup.
  if (const RCPtr<LControl> &group = FindChild(u"hardwareButtonsGroup"))
    BindHardwareButtons(group);
  else
    result = E_FAIL;
  if (const RCPtr<LControl> &panel = FindChild(u"shortcutButtonsPanel"))
    BindShortcutButtons(panel);
  else
    result = E_FAIL;
  mStatusView = LStatusView::Create();
  // Passes a function rather than an engine: the services are asked each time it runs, and it
  // gives null while there are none.
  mPresetManager = LPresetManager::Create([] {
    IPresetEditorServices *services = GetPresetEditorServices();
    return services ? services->GetEngine() : RCPtr<LRootModuleEngine>();
  });
  SetAutoClientExtent(kAutoExtentBoth, 0, 0);
  return result;
}

void LDeviceView::BindHardwareButtons(const RCPtr<LControl> &group) {
  for (const HardwareButton &hardware : kHardwareButtons) {
    // Stores the button in the member its row points to; the selection handlers later compare and
    // switch the buttons through the same pointers.
    this->*hardware.button = RequireButton(group, hardware.name, "Cannot find child control");
    BV_THROW_IF_FAILED(
        mHandler->Subscribe(&LDeviceView::OnHardwareButtonChanged, Sender(this->*hardware.button), kValueChange),
        kInitialize);
  }
}

void LDeviceView::BindShortcutButtons(const RCPtr<LControl> &panel) {
  struct Shortcut {
    const char16_t *name;
    const char *missing;
    BVRESULT (LDeviceView::*handler)(const Sender &, const NotificationPtr &);
  };
  static const Shortcut kShortcuts[] = {
      {u"getButton", "Cannot find child getButton", &LDeviceView::OnGetButtonClicked},
      {u"sendButton", "Cannot find child sendButton", &LDeviceView::OnSendButtonClicked},
      {u"loadButton", "Cannot find child loadButton", &LDeviceView::OnLoadButtonClicked},
      {u"saveButton", "Cannot find child saveButton", &LDeviceView::OnSaveButtonClicked},
  };
  for (const Shortcut &shortcut : kShortcuts) {
    const RCPtr<LButton> button = RequireButton(panel, shortcut.name, shortcut.missing);
    BV_THROW_IF_FAILED(mHandler->Subscribe(shortcut.handler, Sender(button), kLeftClick), kInitialize);
  }
  // Searched from the view, not from `panel`, but reached only if the panel exists. Without the
  // panel the member stays null, which is why SelectStoredModel tests it.
  mModelComboBox = RCPtr<LComboBox>::DynamicCast(FindChild(u"deviceSelectionComboBox"));
  if (!mModelComboBox)
    BV_THROW(std::runtime_error, "Null Pointer : Cannot find child deviceSelectionComboBox", kInitialize);
  BV_THROW_IF_FAILED(mHandler->Subscribe(&LDeviceView::OnDeviceModelSelected, Sender(mModelComboBox), kSelectionChange),
                     kInitialize);
  // The order fixes the row numbers: row 0 is the S model, which SelectStoredModel falls back on.
  for (const int32_t model : {LDeviceModelEntry::kFerrosS, LDeviceModelEntry::kFerrosM, LDeviceModelEntry::kFerrosL})
    mModelComboBox->AppendItem(LDeviceModelEntry::Create(model));
}

// The window commands are subscribed here and not in Initialize because they need the root window
// as their sender.
void LDeviceView::OnAttachToRootWindow() {
  SubscribeCommands();
  SelectStoredModel();
  LScrollView::OnAttachToRootWindow();
}

void LDeviceView::SubscribeCommands() {
  struct Command {
    const char16_t *name;
    BVRESULT (LDeviceView::*handler)(const Sender &, const NotificationPtr &);
  };
  static const Command kWindowCommands[] = {
      {kLoadFromFile, &LDeviceView::OnLoadPresetFromFile},
      {kSaveToFile, &LDeviceView::OnSavePresetToFile},
      {u"NID_MENU_FILE_EXIT_REQ", &LDeviceView::OnExitRequest},
      {u"NID_MENU_HELP_ABOUT_REQ", &LDeviceView::OnAbout},
      {kGetFromDevice, &LDeviceView::OnGetPresetFromDevice},
      {kSendToDevice, &LDeviceView::OnSendPresetToDevice},
      {u"NID_MENU_HELP_OPEN_USER_GUIDE_REQ", &LDeviceView::OnOpenUserGuide},
  };
  if (!mHandler)
    return;
  // A failed subscription leaves that command without its handler; the others still work.
  if (const RCPtr<IRootWindow> &window = GetRootWindow())
    for (const Command &command : kWindowCommands)
      mHandler->Subscribe(command.handler, Sender(window), command.name);
  // Load and save are heard from two senders, the root window and the application's notification
  // center. The other commands in the table come from the window alone.
  const RCPtr<LNotificationCenter> center = LNotificationCenterManager::GetApplicationCenter();
  mHandler->Subscribe(&LDeviceView::OnLoadPresetFromFile, Sender(center), kLoadFromFile);
  mHandler->Subscribe(&LDeviceView::OnSavePresetToFile, Sender(center), kSaveToFile);
}

void LDeviceView::SelectStoredModel() {
  if (!mModelComboBox)
    return;
  const int32_t model = LMidiManager::GetDeviceModel();
  // No row count is used: an item without data marks the end of the list. A row appended without
  // data would therefore end the search early and hide the rows behind it.
  for (int32_t index = 0;; ++index) {
    const RCPtr<LTaggableObject> &data = mModelComboBox->GetItem(index).mData;
    if (!data)
      break;
    const RCPtr<LDeviceModelEntry> entry = RCPtr<LDeviceModelEntry>::DynamicCast(data);
    if (entry && entry->GetModelId() == model) {
      mModelComboBox->SetSelection(index);
      break;
    }
  }
  // Reached with nothing selected when the stored id matches no row: for an id of 90 the loop
  // passes 86, 87 and 88, and row 0 is taken. A selection made earlier is kept.
  if (mModelComboBox->GetSelectedIndex() < 0)
    mModelComboBox->SetSelection(0);
}

BVRESULT LDeviceView::OnDeviceModelSelected(const Sender &, const NotificationPtr &) {
  const RCPtr<LDeviceModelEntry> entry = RCPtr<LDeviceModelEntry>::DynamicCast(
      mModelComboBox->GetItem(mModelComboBox->GetSelectedIndex()).mData);
  IApplicationServices *application = GetApplication();
  IIniFileManager *settings = application ? application->GetSettingsManager() : nullptr;
  const uint32_t file = application ? application->GetSettingsFileId(kUserSettingsFile) : 0;
  // The id is stored before the MIDI manager is reinitialized below, so the new model is already
  // in the settings by then. If there is no valid entry or no settings file, only the storing is
  // skipped.
  if (entry && LDeviceModelEntry::IsKnownModel(entry->GetModelId()) && settings && file != 0)
    settings->SetInt(file, u"DeviceModel", entry->GetModelId());
  if (IPresetEditorServices *services = GetPresetEditorServices())
    services->ReinitalizeMidiManager();
  return S_FALSE;
}

BVRESULT LDeviceView::UpdateMenuItemState(const RCPtr<LMenuDescriptor> &, int32_t, const WString &command,
                                          LMenuItemState &state) {
  // Only the two device commands depend on the connection; for other commands the state stays as
  // it came in. Without a manager both are disabled.
  if (command == kSendToDevice || command == kGetFromDevice) {
    const RCPtr<LMidiManager> manager = MidiManager();
    state.enabled = manager && manager->IsConnected();
  }
  return 0;
}

bool LDeviceView::IsPadsButton(const RCPtr<LButton> &button) const {
  // The null test is needed because a pads member that is not yet bound is null too and would
  // equal a null `button`.
  return button && (button == mPads1to4Button || button == mPads5to8Button);
}

// Accepts null: OnTabSelected passes it for a page without a hardware button, and the global pads
// are then hidden.
void LDeviceView::ShowGlobalPadsFor(const RCPtr<LButton> &button) {
  if (const RCPtr<LControl> &globalPads = FindChild(u"globalPads"))
    globalPads->SetVisible(IsPadsButton(button));
}

BVRESULT LDeviceView::OnHardwareButtonChanged(const Sender &sender, const NotificationPtr &) {
  const RCPtr<LButton> button = RCPtr<LButton>::DynamicCast(sender);
  // A button that turns off reports its change here too. Without this test it would select its own
  // page again and undo the choice of the new button.
  if (!button || button->GetNormalizedValue() != 1.0)
    return S_FALSE;
  for (const HardwareButton &hardware : kHardwareButtons)
    if (this->*hardware.button == button)
      mTabControl->SelectTab(hardware.page);
  // Turns on the button of the tab as well, so that the tab row agrees with the page chosen
  // through the hardware button.
  if (const RCPtr<LControl> tab = mTabControl->GetButtonByName(mTabControl->GetSelectedName()))
    tab->SetNormalizedValue(1.0);
  ShowGlobalPadsFor(button);
  return S_FALSE;
}

// The opposite direction of OnHardwareButtonChanged: the selected page decides which hardware
// button turns on. Selecting "keybed", for example, turns on mKeybedButton. If that button's
// change leads back to OnHardwareButtonChanged, it asks for the page that is already selected.
BVRESULT LDeviceView::OnTabSelected(const Sender &, const NotificationPtr &) {
  const WString selected = mTabControl->GetSelectedName();
  RCPtr<LButton> found;
  for (const HardwareButton &hardware : kHardwareButtons)
    if (selected == hardware.page)
      found = this->*hardware.button;
  // A page that is not in the table leaves the hardware buttons and the focus alone, but still
  // hides the global pads below.
  if (found) {
    found->SetNormalizedValue(1.0);
    if (const RCPtr<LControl> &pageHolder = mTabControl->FindChild(u"pageHolder"))
      pageHolder->SetFocus(true);
  }
  ShowGlobalPadsFor(found);
  return S_FALSE;
}

RCPtr<LControl> LDeviceView::GetPage(const char16_t *page) const {
  return mTabControl ? mTabControl->GetPageByName(page) : RCPtr<LControl>();
}

// Searches inside one page instead of the whole view because names repeat: both pad pages have
// children called "pad1" to "pad4".
RCPtr<LControl> LDeviceView::GetPageChild(const char16_t *page, const WString &child) const {
  const RCPtr<LControl> holder = GetPage(page);
  return holder ? holder->FindChild(child) : RCPtr<LControl>();
}

// The page itself provides the keybed interface, so no child is searched for.
RCPtr<IKeybed> LDeviceView::GetKeybed() { return RCPtr<IKeybed>::DynamicCast(GetPage(u"keybed")); }

RCPtr<IGlobalPadSettings> LDeviceView::GetGlobalPadSettings() {
  // These settings are looked up from the view itself, not from a tab page, since they are shown
  // for both pad pages.
  return RCPtr<IGlobalPadSettings>::DynamicCast(FindChild(u"globalPads"));
}

RCPtr<IPitchWheel> LDeviceView::GetPitchWheel() {
  return RCPtr<IPitchWheel>::DynamicCast(GetPageChild(u"wheelsAndSustain", u"pitchWheel"));
}

RCPtr<IModWheel> LDeviceView::GetModWheel() {
  return RCPtr<IModWheel>::DynamicCast(GetPageChild(u"wheelsAndSustain", u"modWheel"));
}

RCPtr<ISustainPedal> LDeviceView::GetSustainPedal() {
  return RCPtr<ISustainPedal>::DynamicCast(GetPageChild(u"wheelsAndSustain", u"sustainPedal"));
}

RCPtr<IHardwareKnob> LDeviceView::GetHardwareKnob(int32_t index) {
  // The index counts from 0 and the control names from 1, so index 0 finds "knob1". There is no
  // range check: an index with no control of that name gives null.
  return RCPtr<IHardwareKnob>::DynamicCast(GetPageChild(u"knobs", WString(("knob" + std::to_string(index + 1)).c_str())));
}

RCPtr<IPad> LDeviceView::GetPad(int32_t index) {
  // The unsigned cast lets one test cover both ends: -1 becomes 4294967295 and is refused just as
  // 8 is.
  const uint32_t pad = static_cast<uint32_t>(index);
  if (pad > 7)
    return RCPtr<IPad>();
  const char16_t *page = pad < 4 ? u"pads1to4" : u"pads5to8";
  // Numbering starts again on the second page: index 5 selects "pads5to8", and 5 % 4 + 1 = 2 makes
  // the name "pad2".
  return RCPtr<IPad>::DynamicCast(GetPageChild(page, WString(("pad" + std::to_string(pad % 4 + 1)).c_str())));
}

BVRESULT LDeviceView::OnNotification(const Sender &sender, const NotificationPtr &notification) {
  if (mHandler && IsCreated()) {
    const BVRESULT result = mHandler->Dispatch(sender, notification);
    // Only S_OK lets the scroll view handle the notification as well; any other result, a failure
    // included, goes back to the caller at once.
    if (result != S_OK)
      return result;
  }
  return LScrollView::OnNotification(sender, notification);
}

BVRESULT LDeviceView::Unsubscribe(const Sender &distributor, NotificationID id) {
  // The handler is null until Initialize has created it, so a call before that goes to the base
  // class alone.
  if (mHandler)
    mHandler->Unsubscribe(distributor, id);
  return LScrollView::Unsubscribe(distributor, id);
}
