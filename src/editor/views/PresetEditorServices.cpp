/*
 * Reaches the editor services by a runtime cast of the application pointer; a null pointer stays
 * null.
 */
#include "editor/views/PresetEditorServices.h"

#include "framework/core/ApplicationServices.h"

IPresetEditorServices *GetPresetEditorServices() {
  return dynamic_cast<IPresetEditorServices *>(BV::GetApplication());
}
