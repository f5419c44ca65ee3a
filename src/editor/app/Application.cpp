/*
 * Brings the preset editor up on top of LApplicationBase and ties the lifetimes of its engine and
 * its MIDI manager together. RunApplicationStartup loads the hot keys, registers the control
 * classes, creates the engine and then the MIDI manager, and finally selects a skin for the
 * screen. The manager is handed the function CurrentEngine, not an engine, and so asks the running
 * application for it. Teardown goes the other way round, manager before engine.
 */
#include "editor/app/Application.h"

#include <stdexcept>

#include "editor/views/AboutDlg.h"
#include "editor/views/CurveSelectionComboView.h"
#include "editor/views/CurveSelectionView.h"
#include "editor/views/DeviceView.h"
#include "editor/views/GlobalPadSettingsEditPanel.h"
#include "editor/views/KeybedEditPanel.h"
#include "editor/views/KnobEditPanel.h"
#include "editor/views/MainControl.h"
#include "editor/views/MidiNoteSelector.h"
#include "editor/views/ModWheelEditPanel.h"
#include "editor/views/PadEditPanel.h"
#include "editor/views/PitchWheelEditPanel.h"
#include "editor/views/SustainEditPanel.h"
#include "editor/views/VariantBufferSetterParameterPanel.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/controls/Label.h"
#include "framework/controls/Panel.h"
#include "framework/controls/TabControl.h"
#include "platform/window/Screen.h"
#include "platform/window/WindowTypes.h"

using namespace BV;

RCPtr<LApplication> LApplication::Create(const RCPtr<LControlFactory> &factory,
                                         const RCPtr<LStringTable> &frameworkStrings, const WString &commandLine) {
  return RCPtr<LApplication>(new LApplication(factory, frameworkStrings, commandLine));
}

LApplication::LApplication(const RCPtr<LControlFactory> &factory, const RCPtr<LStringTable> &frameworkStrings,
                           const WString &commandLine)
    : LApplicationBase(factory, frameworkStrings, commandLine) {}

// The manager is released first because it was given CurrentEngine as its way to the engine, which
// should still exist while the manager shuts down.
LApplication::~LApplication() {
  mMidiManager.Reset();
  mEngine.Reset();
}

// Reconnects MIDI when the machine wakes from sleep. The manager is null until startup has created
// it, so an earlier resume event does nothing. The answer is 1 whatever the event was.
int32_t LApplication::OnSystemEvent(int32_t event, intptr_t) {
  if (event == Platform::kPowerResumeAutomatic && mMidiManager)
    mMidiManager->Reconnect();
  return 1;
}

// Negative codes mean failure and end the startup at once, so after a failed base startup or hot
// key load there is neither an engine nor a MIDI manager. Later steps report no code of their own
// here.
BVRESULT LApplication::RunApplicationStartup() {
  const BVRESULT started = LApplicationBase::RunApplicationStartup();
  if (started < 0) return started;
  const BVRESULT result = GetGlobalHotKeyManager()->GetHotKeyMap().LoadFromStringTable(GetApplicationStringTable(), u"GHK_WIN");
  if (result < 0) return result;
  // The factory has to know these class names before it can create controls of those classes, so
  // this stays ahead of the skin selection below.
  RegisterControlClasses(*GetControlFactory());
  mEngine = LPresetEditorAppEngine::Create();
  mEngine->Initialize(0);
  // Comes after the engine is created, so that CurrentEngine has one to return when the new
  // manager asks.
  ReinitalizeMidiManager();
  // The indexes follow the order in which MakeTwoDensitySkin writes the skin roots: 0 for high
  // density, 1 for standard. A screen at exactly kHighDensityDpi gets skin 0. With any other
  // number of skins the choice is left as it was.
  if (GetControlFactory()->GetSkinCount() == 2) SetSkin(Platform::GetScreenDpi() >= kHighDensityDpi ? 0 : 1);
  // This is the code of the hot key load, which is not negative at this point.
  return result;
}

// Ties the class names to the functions that create their controls. The names are plain strings
// that the compiler cannot check, so a change of spelling here has to be matched wherever the name
// is used.
void LApplication::RegisterControlClasses(LControlFactory &factory) {
  using CreateFunction = ControlCreateFunction;
  // One row of the table below; className points to a string literal, so nothing has to be freed.
  struct Registration {
    const char16_t *className;
    CreateFunction create;
  };
  // These two functions are shared by many rows. A panel that needs behaviour of its own gets its
  // own control class in its row instead of panel or parameter.
  const CreateFunction panel = NewControl<LPanel>;
  const CreateFunction parameter = NewControl<LVariantBufferSetterParameterPanel>;
  // Pages, groups and sub-panels that only hold and lay out their children are plain panels.
  const Registration registrations[] = {
      {u"PresetEditor.MainControl", NewControl<LMainControl>},
      {u"PresetEditor.DialogAbout", NewControl<LAboutDlg>},
      {u"PresetEditor.MainControl.DeviceView", NewControl<LDeviceView>},
      {u"PresetEditor.MidiNoteSelector", NewControl<LMidiNoteSelector>},
      {u"PresetEditor.MainControl.DeviceView.ControllerBody", NewControl<LLabel>},
      {u"PresetEditor.DeviceView.TabControl", NewControl<LTabControl>},
      {u"PresetEditor.DeviceView.TabControl.ButtonHolder", panel},
      {u"PresetEditor.DeviceView.TabControl.PageHolder", panel},
      {u"PresetEditor.WheelsAndSustainEditPanel", panel},
      {u"PresetEditor.KnobsEditPanel", panel},
      {u"PresetEditor.PadsEditPanel", panel},
      {u"PresetEditor.PadsEditPanel.PadEditPanel.CCMomentaryPanel", panel},
      {u"PresetEditor.PadsEditPanel.PadEditPanel.CCTogglePanel", panel},
      {u"PresetEditor.PadsEditPanel.PadEditPanel.ProgramChangePanel", panel},
      {u"PresetEditor.PadsEditPanel.PadEditPanel.NotePanel", panel},
      {u"PresetEditor.KnobEditPanel", NewControl<LKnobEditPanel>},
      {u"PresetEditor.WheelsAndSustainEditPanel.PitchWheelEditPanel", NewControl<LPitchWheelEditPanel>},
      {u"PresetEditor.WheelsAndSustainEditPanel.ModWheelEditPanel", NewControl<LModWheelEditPanel>},
      {u"PresetEditor.WheelsAndSustainEditPanel.SustainEditPanel", NewControl<LSustainEditPanel>},
      {u"PresetEditor.PadsEditPanel.PadEditPanel", NewControl<LPadEditPanel>},
      {u"PresetEditor.KeybedEditPanel", NewControl<LKeybedEditPanel>},
      {u"PresetEditor.GlobalPadsEditPanel", NewControl<LGlobalPadSettingsEditPanel>},
      {u"PresetEditor.ParameterControl.PadsVelocityCurvePanel", parameter},
      {u"PresetEditor.ProgramBankPanel", panel},
      {u"PresetEditor.PadBank", panel},
      {u"PresetEditor.KnobBank", panel},
      {u"PresetEditor.FavoriteBankPanel", panel},
      {u"PresetEditor.FavoriteBankPanel.FavoritePanel", panel},
      {u"PresetEditor.Keyboard", panel},
      {u"PresetEditor.ParameterControl.MidiNote", parameter},
      {u"PresetEditor.ParameterControl.KeybedCurve", parameter},
      {u"PresetEditor.ParameterControl.PressedValuePanel", parameter},
      {u"PresetEditor.ParameterControl.ReleasedValuePanel", parameter},
      {u"PresetEditor.ParameterControl.PadTypeValuePanel", parameter},
      {u"PresetEditor.ParameterControl.PadTypeValuePanel", parameter},
      {u"PresetEditor.ParameterControl.TogglePressedValue", parameter},
      {u"PresetEditor.ParameterControl.TogglePressedValue", parameter},
      {u"PresetEditor.ParameterControl.MidiChannel", parameter},
      {u"PresetEditor.ParameterControl.KeyboardTranspose", parameter},
      {u"PresetEditor.ParameterControl.CCValuePanel", parameter},
      {u"PresetEditor.ParameterControl.MinValuePanel", parameter},
      {u"PresetEditor.ParameterControl.MaxValuePanel", parameter},
      {u"PresetEditor.ParameterControl.NoteFixedValocityPanel", parameter},
      {u"PresetEditor.ParameterControl.ProgramNumber", parameter},
      {u"PresetEditor.ParameterControl.ProgramMSB", parameter},
      {u"PresetEditor.ParameterControl.ProgramLSB", parameter},
      {u"PresetEditor.MainControl.DeviceView.HardwareButtonsGroup", panel},
      {u"PresetEditor.MainControl.DeviceView.ShortcutButtonsPanel", panel},
      {u"PresetEditor.CurveComboView", NewControl<LCurveSelectionComboView>},
      {u"PresetEditor.CurveComboView.View", NewControl<LCurveSelectionView>},
  };
  // Adding a control class takes one more row in the table; this loop picks it up.
  for (const Registration &registration : registrations)
    factory.RegisterControlCreateFunction(registration.className, registration.create);
}

// dynamic_cast turns a null pointer into null, so a missing application and one of another type
// both give an empty pointer. Callers have to test for that before using the engine.
RCPtr<LRootModuleEngine> LApplication::CurrentEngine() {
  auto *application = dynamic_cast<LApplication *>(GetApplication());
  return application ? application->GetEngine() : RCPtr<LRootModuleEngine>();
}

// Also serves to replace a manager that already exists. The old one is let go before the new one
// is created, so this object does not hold two at a time.
void LApplication::ReinitalizeMidiManager() {
  mMidiManager.Reset();
  mMidiManager = LMidiManager::Create(&LApplication::CurrentEngine);
  // When creation fails, mMidiManager stays empty, a state that OnSystemEvent checks for.
  if (!mMidiManager)
    BV_THROW(std::runtime_error, "Null Pointer : Cannot Create Midi Manager", "LApplication::ReinitalizeMidiManager");
  // Each newly created manager gets this call, and it comes after the null test because it uses
  // the pointer.
  mMidiManager->ResumeStatusPolling();
}
