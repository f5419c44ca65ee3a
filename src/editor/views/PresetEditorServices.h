#pragma once

#include "editor/midi/MidiManager.h"
#include "editor/model/RootModuleEngine.h"
#include "framework/core/RCPtr.h"

// What the editor's views ask of the editor's application object beyond the framework's
// services: the parameter engine and the MIDI manager. The application object implements it; the
// views reach it through the process's application pointer. UI thread only.
class IPresetEditorServices {
public:
  // The parameter engine; empty before start-up.
  virtual BV::RCPtr<LRootModuleEngine> GetEngine() = 0;
  // The MIDI manager; empty before start-up.
  virtual BV::RCPtr<BV::LMidiManager> GetMidiManager() = 0;
  // Replaces the MIDI manager by a new one for the keyboard model in "DeviceModel"; throws when
  // none can be made.
  virtual void ReinitalizeMidiManager() = 0;

protected:
  ~IPresetEditorServices() = default;
};

// The editor services of the process's application object; null when it offers none.
IPresetEditorServices *GetPresetEditorServices();
