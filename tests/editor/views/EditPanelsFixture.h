#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/model/IDevice.h"
#include "editor/model/IRootModule.h"
#include "editor/model/ParamValues.h"
#include "editor/views/CurveSelectionComboView.h"
#include "editor/views/CurveSelectionView.h"
#include "editor/views/GlobalPadSettingsEditPanel.h"
#include "editor/views/KeybedEditPanel.h"
#include "editor/views/KnobEditPanel.h"
#include "editor/views/MidiNoteSelector.h"
#include "editor/views/ModWheelEditPanel.h"
#include "editor/views/PadEditPanel.h"
#include "editor/views/PitchWheelEditPanel.h"
#include "editor/views/SustainEditPanel.h"
#include "editor/views/VariantBufferSetterParameterPanel.h"
#include "framework/application/FrameworkControlClasses.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/Label.h"
#include "framework/controls/NumericUpDown.h"
#include "framework/controls/Panel.h"
#include "framework/core/RCPtr.h"
#include "framework/core/StringT.h"
#include "framework/core/Variant.h"
#include "support/FakeRootWindow.h"
#include "support/FixedMeasurer.h"
#include "support/MeasuringApplication.h"
#include "PanelEditors.h"

namespace viewstest {

using namespace BV;

// A one-byte engine value.
inline Variant Byte(uint8_t byte) {
  Variant value;
  value.SetBuffer(&byte, 1);
  return value;
}

// What a panel reported to the root of the module tree: the id, the byte (-1 for any other
// length) and whether an engine value was being applied at that moment.
struct Report {
  int32_t id;
  int32_t byte;
  bool whileApplying;
  bool operator==(const Report &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const Report &report) {
  return out << "{" << report.id << ", " << report.byte << (report.whileApplying ? ", echo}" : "}");
}

// The root of the views' module tree in the shipped skin's place of the editor's main control:
// it records what the panels report, and applies engine values as the main control does (to the
// module of the id, while marking the value as being applied).
class RecordingRoot : public LControl, public IRootModule {
public:
  RecordingRoot(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name), IRootModule(false) {}

  int32_t ParamValueChanged(const ParamDescriptor &descriptor, const Variant &value, int32_t) override {
    uint32_t size = 0;
    const auto *bytes = static_cast<const uint8_t *>(value.GetData(size));
    mReports.push_back({descriptor.mId, size == 1 ? bytes[0] : -1, mApplying});
    return 0;
  }
  RCPtr<IDevice> GetDevice() override { return RCPtr<IDevice>::DynamicCast(FindChild(u"viewDevice")); }

  void Apply(int32_t id, const Variant &value) {
    mApplying = true;
    if (const RCPtr<LParameterizedModule> module = GetModuleByParamID(id))
      module->SetParamValueLocal(ParamDescriptor(id), value, true);
    mApplying = false;
  }

  std::vector<Report> mReports;

protected:
  ~RecordingRoot() override = default;

private:
  bool mApplying = false;
};

// The device view's place: hands out the edit panels of the shipped tree as the device's modules.
class PageDevice : public LPanel, public IDevice {
public:
  PageDevice(const RCPtr<LControl> &parent, const WString &name) : LPanel(parent, name) {}

  RCPtr<IKeybed> GetKeybed() override { return Find<IKeybed>({u"tabControl", u"pageHolder", u"keybed"}); }
  RCPtr<IGlobalPadSettings> GetGlobalPadSettings() override { return Find<IGlobalPadSettings>({u"globalPads"}); }
  RCPtr<IPitchWheel> GetPitchWheel() override { return Find<IPitchWheel>(Wheels(u"pitchWheel")); }
  RCPtr<IModWheel> GetModWheel() override { return Find<IModWheel>(Wheels(u"modWheel")); }
  RCPtr<ISustainPedal> GetSustainPedal() override { return Find<ISustainPedal>(Wheels(u"sustainPedal")); }
  RCPtr<IHardwareKnob> GetHardwareKnob(int32_t index) override {
    const WString knob = WString::Format(u"knob%d", index + 1);
    return Find<IHardwareKnob>({u"tabControl", u"pageHolder", u"knobs", knob});
  }
  RCPtr<IPad> GetPad(int32_t index) override {
    const WString pad = WString::Format(u"pad%d", index % 4 + 1);
    return Find<IPad>({u"tabControl", u"pageHolder", index < 4 ? u"pads1to4" : u"pads5to8", pad});
  }

protected:
  ~PageDevice() override = default;

private:
  static std::vector<WString> Wheels(const char16_t *name) {
    return {u"tabControl", u"pageHolder", u"wheelsAndSustain", name};
  }
  template <class T>
  RCPtr<T> Find(const std::vector<WString> &path) {
    RCPtr<LControl> control(this);
    for (const WString &name : path)
      control = control ? control->FindChild(name) : RCPtr<LControl>();
    return RCPtr<T>::DynamicCast(control);
  }
};

// Registers the framework's classes, the views' own, and the test root and device in place of the
// editor's main control and device view; the other containers of the tree are plain panels.
inline void RegisterViewsClasses(LControlFactory &factory) {
  RegisterFrameworkControlClasses(
      [&factory](const WString &name, ControlCreateFunction function) { return factory.RegisterControlCreateFunction(name, function); });
  const struct {
    const char16_t *name;
    ControlCreateFunction function;
  } classes[] = {
      {u"PresetEditor.MainControl", NewControl<RecordingRoot>},
      {u"PresetEditor.MainControl.DeviceView", NewControl<PageDevice>},
      {u"PresetEditor.KeybedEditPanel", NewControl<LKeybedEditPanel>},
      {u"PresetEditor.GlobalPadsEditPanel", NewControl<LGlobalPadSettingsEditPanel>},
      {u"PresetEditor.KnobEditPanel", NewControl<LKnobEditPanel>},
      {u"PresetEditor.WheelsAndSustainEditPanel.PitchWheelEditPanel", NewControl<LPitchWheelEditPanel>},
      {u"PresetEditor.WheelsAndSustainEditPanel.ModWheelEditPanel", NewControl<LModWheelEditPanel>},
      {u"PresetEditor.WheelsAndSustainEditPanel.SustainEditPanel", NewControl<LSustainEditPanel>},
      {u"PresetEditor.PadsEditPanel.PadEditPanel", NewControl<LPadEditPanel>},
      {u"PresetEditor.MidiNoteSelector", NewControl<LMidiNoteSelector>},
      {u"PresetEditor.CurveComboView", NewControl<LCurveSelectionComboView>},
      {u"PresetEditor.CurveComboView.View", NewControl<LCurveSelectionView>},
      {u"PresetEditor.MainControl.DeviceView.ControllerBody", NewControl<LLabel>},
  };
  for (const auto &each : classes)
    factory.RegisterControlCreateFunction(each.name, each.function);
  for (const char16_t *name :
       {u"MidiChannel", u"KeyboardTranspose", u"KeybedCurve", u"PadsVelocityCurvePanel", u"PadTypeValuePanel",
        u"NoteFixedValocityPanel", u"MidiNote", u"CCValuePanel", u"MinValuePanel", u"MaxValuePanel",
        u"PressedValuePanel", u"ReleasedValuePanel", u"TogglePressedValue", u"ProgramNumber", u"ProgramMSB",
        u"ProgramLSB"})
    factory.RegisterControlCreateFunction(WString(u"PresetEditor.ParameterControl.") + name,
                                            NewControl<LVariantBufferSetterParameterPanel>);
  // The containers around the panels; a class the framework registers keeps its own.
  for (const char16_t *name :
       {u"Framework.MainMenu", u"PresetEditor.DeviceView.TabControl", u"PresetEditor.DeviceView.TabControl.ButtonHolder",
        u"PresetEditor.DeviceView.TabControl.PageHolder", u"PresetEditor.MainControl.DeviceView.ShortcutButtonsPanel",
        u"PresetEditor.MainControl.DeviceView.HardwareButtonsGroup", u"PresetEditor.WheelsAndSustainEditPanel",
        u"PresetEditor.KnobsEditPanel", u"PresetEditor.PadsEditPanel", u"PresetEditor.PadsEditPanel.PadEditPanel.NotePanel",
        u"PresetEditor.PadsEditPanel.PadEditPanel.CCTogglePanel",
        u"PresetEditor.PadsEditPanel.PadEditPanel.CCMomentaryPanel",
        u"PresetEditor.PadsEditPanel.PadEditPanel.ProgramChangePanel"})
    factory.RegisterControlCreateFunction(name, NewControl<LPanel>);
}

// The shipped skin's main window tree, with the test root and device in place of the editor's
// main control and device view, its modules numbered from kFirstId.
class EditPanelsFixture : public ::testing::Test {
protected:
  static constexpr int32_t kFirstId = 1000;

  void SetUp() override {
    RegisterViewsClasses(*mFactory);
    ASSERT_EQ(mFactory->LoadResources(u"::", 0x0009), S_OK) << mFactory->GetLastError();
    mFactory->SetCurrentSkinIndex(1);
    mMain = mFactory->CreateRootControl(u"mainControl", mWindow);
    ASSERT_TRUE(mMain);
    mWindow->SetRootControl(mMain);
    mRoot = RCPtr<RecordingRoot>::DynamicCast(mMain);
    ASSERT_TRUE(mRoot);
    mRoot->SetFirstParamID(nullptr, kFirstId, 0);
    mRoot->mReports.clear();
  }
  void TearDown() override { mWindow->SetRootControl(RCPtr<LControl>()); }

  // The control at the path of names below the device view.
  RCPtr<LControl> At(const std::vector<const char16_t *> &path) const {
    RCPtr<LControl> control = mMain->FindChild(u"viewDevice");
    for (const char16_t *name : path)
      control = control ? control->FindChild(name) : RCPtr<LControl>();
    return control;
  }
  template <class T>
  RCPtr<T> At(const std::vector<const char16_t *> &path) const {
    return RCPtr<T>::DynamicCast(At(path));
  }

  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"PresetEditor");
  RCPtr<BV::Test::MeasuringApplication> mApplication = [this] {
    RCPtr<BV::Test::MeasuringApplication> application = BV::Test::MeasuringApplication::Create(mFactory);
    application->SetMeasurer(BV::Test::FixedMeasurer::Create());
    return application;
  }();
  RCPtr<BV::Test::FakeRootWindow> mWindow = BV::Test::FakeRootWindow::Create();
  RCPtr<LControl> mMain;
  RCPtr<RecordingRoot> mRoot;
};

}  // namespace viewstest
