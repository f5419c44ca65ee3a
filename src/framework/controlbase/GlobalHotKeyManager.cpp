/*
 * Turns a key into a notification: the key is looked up in the manager's own table, and a bound
 * command is sent on with that key as its parameter.
 */
#include "framework/controlbase/GlobalHotKeyManager.h"

#include "framework/controlbase/KeyParam.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationDistributor.h"

namespace BV {

RCPtr<LGlobalHotKeyManager> LGlobalHotKeyManager::Create(const RCPtr<LNotificationReceiver> &target) {
  return RCPtr<LGlobalHotKeyManager>(new LGlobalHotKeyManager(target));
}

BVRESULT LGlobalHotKeyManager::ProcessKey(const KeyCode &key) {
  const WString command = mHotKeys.FindCommand(key);
  // The table never stores an empty command, so empty can only mean unbound.
  if (command.IsEmpty())
    return 1;
  const RCPtr<LNotification> notification = LNotification::Create(command.GetChars(), LKeyParam::Create(key, 1));
  if (mTarget)
    mTarget->OnNotification(RCPtr<LNotificationDistributor>(), notification);
  return S_OK;
}

}  // namespace BV
