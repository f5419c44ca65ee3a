#pragma once

#include <cstdint>

#include "editor/midi/MidiManager.h"
#include "editor/model/RootModuleEngine.h"
#include "editor/views/PresetEditorServices.h"
#include "framework/application/ApplicationBase.h"

// The editor's application object: the settings version, the main control's name, the renderer
// kind, the editor's cursors and skin control classes, the parameter engine and the MIDI manager,
// and the skin that suits the screen's density. The process's driver makes it in its run stage
// and lets it go after the message loop.
class LApplication : public BV::LApplicationBase<LApplication>, public IPresetEditorServices {
public:
  // The renderer kind of every window: the 2D renderer.
  static constexpr int32_t kRendererType = 1;
  // From this density on (dots per inch across) the high-density skin (0) is chosen, below it
  // the standard one (1).
  static constexpr double kHighDensityDpi = 160.0;

  static BV::RCPtr<LApplication> Create(const BV::RCPtr<BV::LControlFactory> &factory,
                                        const BV::RCPtr<BV::LStringTable> &frameworkStrings,
                                        const BV::WString &commandLine);

  BV::WString GetSettingsVersion() override { return u"1_0_0"; }
  BV::WString GetMainControlName() override { return u"mainControl"; }
  int32_t GetRendererType() override { return kRendererType; }
  // After an automatic resume from suspend (event 18) the keyboard's ports are closed and opened
  // again. Returns 1.
  int32_t OnSystemEvent(int32_t event, intptr_t eventData) override;
  // The framework's and the application layer's start-up, then the "GHK_WIN" shortcuts, the
  // editor's skin control classes, the engine, the MIDI manager and the skin for the screen's
  // density. The shortcuts' result: negative results of the first steps are returned at once.
  BVRESULT RunApplicationStartup() override;
  bool CanExit() override { return true; }

  // The MIDI manager; empty before start-up.
  BV::RCPtr<BV::LMidiManager> GetMidiManager() override { return mMidiManager; }
  // The parameter engine; empty before start-up. The MIDI manager, the program files and the
  // views reach the engine only through it.
  BV::RCPtr<LRootModuleEngine> GetEngine() override { return mEngine; }
  // Replaces the MIDI manager by a new one for the configured keyboard model and starts its
  // port polling; throws when none can be made.
  void ReinitalizeMidiManager() override;

  // Registers the editor's skin control classes with the factory, in their fixed order.
  static void RegisterControlClasses(BV::LControlFactory &factory);

protected:
  LApplication(const BV::RCPtr<BV::LControlFactory> &factory, const BV::RCPtr<BV::LStringTable> &frameworkStrings,
               const BV::WString &commandLine);
  // The MIDI manager goes first, then the engine; the settings files are saved after them.
  ~LApplication() override;

private:
  // The engine of the process's application, for the MIDI manager's threads.
  static BV::RCPtr<LRootModuleEngine> CurrentEngine();

  BV::RCPtr<BV::LPresetEditorAppEngine> mEngine;
  BV::RCPtr<BV::LMidiManager> mMidiManager;
};
