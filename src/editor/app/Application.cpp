#include "editor/app/Application.h"

#include <stdexcept>

#include "editor/app/PlainMainControl.h"
#include "framework/controlbase/ControlFactory.h"
#include "platform/window/Screen.h"

using namespace BV;

namespace {

// The power event of an automatic resume after a suspend.
constexpr int32_t kResumeAutomatic = 18;

}  // namespace

RCPtr<LApplication> LApplication::Create(const RCPtr<LControlFactory> &factory,
                                         const RCPtr<LStringTable> &frameworkStrings, const WString &commandLine) {
  return RCPtr<LApplication>(new LApplication(factory, frameworkStrings, commandLine));
}

LApplication::LApplication(const RCPtr<LControlFactory> &factory, const RCPtr<LStringTable> &frameworkStrings,
                           const WString &commandLine)
    : LApplicationBase(factory, frameworkStrings, commandLine) {}

LApplication::~LApplication() {
  mMidiManager.Reset();
  mEngine.Reset();
}

int32_t LApplication::OnSystemEvent(int32_t event, intptr_t) {
  if (event == kResumeAutomatic && mMidiManager) {
    mMidiManager->Disconnect();
    mMidiManager->Connect();
  }
  return 1;
}

BVRESULT LApplication::RunApplicationStartup() {
  const BVRESULT started = LApplicationBase::RunApplicationStartup();
  if (started < 0) return started;
  const BVRESULT result = GetGlobalHotKeyManager()->GetHotKeyMap().LoadFromStringTable(GetApplicationStringTable(), u"GHK_WIN");
  if (result < 0) return result;
  RegisterControlClasses();
  mEngine = LPresetEditorAppEngine::Create();
  mEngine->Initialize(0);
  ReinitalizeMidiManager();
  if (GetControlFactory()->GetSkinCount() == 2) SetSkin(Platform::GetScreenDpi() >= kHighDensityDpi ? 0 : 1);
  return result;
}

void LApplication::RegisterControlClasses() {
  // Only the main control's class for now, as a plain control with its skin look: the editor's
  // views and their fifty class names are registered here once they exist.
  GetControlFactory()->RegisterControlCreateFunction(u"PresetEditor.MainControl", NewControl<LPlainMainControl>);
}

RCPtr<LRootModuleEngine> LApplication::CurrentEngine() {
  auto *application = dynamic_cast<LApplication *>(GetApplication());
  return application ? application->GetEngine() : RCPtr<LRootModuleEngine>();
}

void LApplication::ReinitalizeMidiManager() {
  mMidiManager.Reset();
  mMidiManager = LMidiManager::Create(&LApplication::CurrentEngine);
  if (!mMidiManager)
    BV_THROW(std::runtime_error, "Null Pointer : Cannot Create Midi Manager", "LApplication::ReinitalizeMidiManager");
  mMidiManager->ResumeStatusPolling();
}
