#include "framework/application/FrameworkApp.h"

#include <exception>

#include "framework/controlbase/Control.h"
#include "framework/notification/NotificationCenterManager.h"
#include "platform/thread/Clock.h"

namespace BV {

LFrameworkApp::LFrameworkApp(const RCPtr<LControlFactory> &factory, const RCPtr<LStringTable> &frameworkStrings,
                             const NString &commandLine)
    : mFactory(factory), mCommandLine(commandLine), mFrameworkStrings(frameworkStrings),
      mApplicationStrings(factory ? factory->GetApplicationStringTable() : RCPtr<LStringTable>()) {
  SetApplication(this);
  // Made here, on the UI thread before any worker thread exists: workers only look it up.
  const RCPtr<LNotificationCenter> center = LNotificationCenterManager::GetApplicationCenter();
  // Shortcut commands are posted, so they reach their handlers on idle, never inside key routing.
  mHotKeys = LGlobalHotKeyManager::Create(center->GetPostingReceiver());
}

LFrameworkApp::~LFrameworkApp() {
  UnsubscribeAll();
  LNotificationCenterManager::ReleaseInstance();
  LNotification::SetPoolingEnabled(false);
  SetApplication(nullptr);
}

BVRESULT LFrameworkApp::OnNotification(const RCPtr<LNotificationDistributor> &,
                                       const RCPtr<LNotification> &notification) {
  static const NotificationID exitRequest = NotificationNameToID(u"NID_APP_EXIT_REQ");
  if (notification && notification->mID == exitRequest)
    mExiting = true;
  return S_OK;
}

RCPtr<LControl> LFrameworkApp::CreateControl(const WString &name) {
  return mFactory ? mFactory->CreateRootControl(name, RCPtr<IRootWindow>()) : RCPtr<LControl>();
}

int32_t LFrameworkApp::OnCommandLine(const WString &) { return 0; }

int32_t LFrameworkApp::OnCommandLineAfterInit(const WString &) { return 0; }

int32_t LFrameworkApp::OnRemoteCommandLine(const WString &) { return 0; }

uint32_t LFrameworkApp::GetTickCount() { return Platform::MonotonicMilliseconds(); }

bool LFrameworkApp::OnIdle(bool first) { return LNotificationCenterManager::GetInstance()->DispatchAll(first); }

BVRESULT LFrameworkApp::RunApplicationStartup() {
  try {
    LNotification::SetPoolingEnabled(true);
  } catch (const std::exception &) {
    return E_FAIL;
  }
  return S_OK;
}

}  // namespace BV
