#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/app/Application.h"
#include "editor/midi/MidiManager.h"
#include "editor/model/RootModuleEngine.h"
#include "editor/views/DeviceView.h"
#include "editor/views/MainControl.h"
#include "editor/views/PresetEditorServices.h"
#include "editor/views/VariantBufferSetterParameterPanel.h"
#include "framework/application/FrameworkControlClasses.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/notification/NotificationCenterManager.h"
#include "support/FakeRootWindow.h"
#include "support/SettingsApplication.h"
#include "support/TestFolders.h"

namespace BV::Test {

// A MIDI manager that talks to no keyboard: its get and send results and its connection are the
// test's, and it counts the requests.
class FakeMidiManager : public LMidiManager {
public:
  static RCPtr<FakeMidiManager> Create() { return RCPtr<FakeMidiManager>(new FakeMidiManager()); }

  int32_t GetPresetFromMidiDevice(int32_t) override {
    ++mGets;
    if (mOnGet) mOnGet();
    return mGetResult;
  }
  int32_t SendPresetToMidiDevice(int32_t) override {
    ++mSends;
    return mSendResult;
  }
  bool IsConnected() const override { return mConnected; }

  int32_t mGetResult = 0;
  int32_t mSendResult = 0;
  bool mConnected = false;
  int32_t mGets = 0;
  int32_t mSends = 0;
  // Runs while a get waits for the keyboard, as the keyboard's reply would.
  std::function<void()> mOnGet;

private:
  FakeMidiManager() : LMidiManager(nullptr, nullptr, Timing()) {}
  ~FakeMidiManager() override = default;
};

// The engine of the program that counts the values handed to it.
class CountingEngine : public LPresetEditorAppEngine {
public:
  static RCPtr<CountingEngine> Create() { return RCPtr<CountingEngine>(new CountingEngine()); }
  int32_t SetParamValue(const ParamDescriptor &descriptor, const Variant &value) override {
    ++mSets;
    return LPresetEditorAppEngine::SetParamValue(descriptor, value);
  }
  int32_t mSets = 0;

private:
  CountingEngine() : LPresetEditorAppEngine(DeviceConnectionConfig()) {}
  ~CountingEngine() override = default;
};

// The editor's services for tests: the shipped skin and texts with every framework and editor
// class, an in-memory user settings file, a real engine, the fake MIDI manager, documents
// folders of its own, and message boxes and modal runs recorded instead of shown.
class EditorTestApplication : public SettingsApplication, public IPresetEditorServices {
public:
  static RCPtr<EditorTestApplication> Create() {
    const RCPtr<LControlFactory> factory = LControlFactory::Create(u"Ferros Rev2 Editor");
    RegisterFrameworkControlClasses([&](const WString &name, ControlCreateFunction create) {
      return factory->RegisterControlCreateFunction(name, create);
    });
    LApplication::RegisterControlClasses(*factory);
    EXPECT_EQ(factory->LoadResources(u"::", 0x0009), S_OK) << factory->GetLastError();
    factory->SetCurrentSkinIndex(1);
    return RCPtr<EditorTestApplication>(new EditorTestApplication(factory));
  }

  RCPtr<LRootModuleEngine> GetEngine() override { return mEngine; }
  // None unless the test sets one: texts then take no room in the layout.
  RCPtr<LMeasurementRenderer> GetMeasurementRenderer() override { return mMeasurer; }
  RCPtr<LMidiManager> GetMidiManager() override { return mMidi; }
  // Counts the re-creations; the fake manager stays, with the results the test gave it.
  void ReinitalizeMidiManager() override { ++mReinitializations; }
  WString GetFolder(int32_t folderId) override {
    return WString(NString((folderId == 5 ? mEditorDocuments : mDocuments).Path().c_str()));
  }
  int32_t MessageBox(const WString &text, const WString &caption, uint32_t style) override {
    mBoxes.push_back({text.ToNarrowString().GetChars(), caption.ToNarrowString().GetChars(), style});
    if (mOnMessageBox) mOnMessageBox();
    return TestApplication::MessageBox(text, caption, style);
  }
  int32_t RunModal(const RCPtr<LControl> &control, bool systemMenu) override {
    mModalRuns.push_back(control);
    mModalSystemMenu = systemMenu;
    return 1;
  }

  struct Box {
    std::string text;
    std::string caption;
    uint32_t style;
  };
  RCPtr<LMeasurementRenderer> mMeasurer;
  RCPtr<CountingEngine> mEngine = CountingEngine::Create();
  RCPtr<FakeMidiManager> mMidi = FakeMidiManager::Create();
  int32_t mReinitializations = 0;
  std::vector<Box> mBoxes;
  std::function<void()> mOnMessageBox;
  std::vector<RCPtr<LControl>> mModalRuns;
  bool mModalSystemMenu = false;
  TemporaryFolder mDocuments;
  TemporaryFolder mEditorDocuments;

private:
  explicit EditorTestApplication(const RCPtr<LControlFactory> &factory) : SettingsApplication(factory) {
    mEngine->Initialize(0);
  }
  ~EditorTestApplication() override { mEngine->Uninitialize(); }
};

// The shipped main control in a window of its own (a fake one), attached like the program's.
class EditorViews : public ::testing::Test {
protected:
  void SetUp() override {
    // The engine's first report of all values is delivered now, before the views exist.
    DeliverQueued();
    Open();
  }
  void TearDown() override {
    if (mWindow) mWindow->SetRootControl(RCPtr<LControl>());
    DeliverQueued();
  }

  // Creates the main control and attaches it to the window.
  void Open() {
    mWindow = FakeRootWindow::Create();
    mMain = RCPtr<LMainControl>::DynamicCast(mApplication->GetControlFactory()->CreateRootControl(u"mainControl", RCPtr<IRootWindow>(mWindow)));
    ASSERT_TRUE(mMain);
    mWindow->SetRootControl(RCPtr<LControl>(mMain));
    mView = mMain->GetDeviceView();
    ASSERT_TRUE(mView);
  }

  // The application center's queued notifications, then the window's.
  static void DeliverQueued() { LNotificationCenterManager::GetInstance()->DispatchAll(true); }
  void DeliverWindowQueue() { mWindow->RunIdle(); }

  // The control at a path of child names below the device view.
  RCPtr<LControl> Find(std::initializer_list<const char16_t *> path) const {
    RCPtr<LControl> control(mView);
    for (const char16_t *name : path) {
      if (!control) return control;
      control = control->FindChild(name);
    }
    return control;
  }

  // The byte-value panel bound to a parameter id, searched through the whole tree.
  RCPtr<LVariantBufferSetterParameterPanel> PanelOf(int32_t id) const { return PanelOf(RCPtr<LControl>(mMain), id); }
  static RCPtr<LVariantBufferSetterParameterPanel> PanelOf(const RCPtr<LControl> &control, int32_t id) {
    const auto panel = RCPtr<LVariantBufferSetterParameterPanel>::DynamicCast(control);
    if (panel && panel->GetParamDescriptor().mId == id) return panel;
    for (uint32_t i = 0; i < control->GetChildren().GetCount(); ++i)
      if (const auto found = PanelOf(control->GetChildren().GetAt(i, LControl::kInsertionOrder), id)) return found;
    return RCPtr<LVariantBufferSetterParameterPanel>();
  }

  static Variant Byte(uint8_t byte) {
    Variant value;
    value.SetBuffer(&byte, 1);
    return value;
  }

  RCPtr<EditorTestApplication> mApplication = EditorTestApplication::Create();
  RCPtr<FakeRootWindow> mWindow;
  RCPtr<LMainControl> mMain;
  RCPtr<LDeviceView> mView;
};

}  // namespace BV::Test
