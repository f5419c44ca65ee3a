#pragma once

#include "framework/controlbase/HotKeyMap.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/Result.h"
#include "framework/notification/NotificationReceiver.h"

namespace BV {

// A shortcut table with a receiver to send its commands to: the application has one, every root
// window one. A key that nobody else handled comes here; when it is bound, the command's
// notification goes to the target, usually a queue's posting receiver, so that it is delivered
// later on the UI thread. UI thread only.
class LGlobalHotKeyManager : public virtual LRefCountedObject {
public:
  // A manager with an empty table that sends to `target` (which may be null).
  static RCPtr<LGlobalHotKeyManager> Create(const RCPtr<LNotificationReceiver> &target);

  // When `key` is bound, hands the target a notification named after the command that carries a
  // key parameter (flag 1) with the key, and returns 0 (also without a target); 1 when the key is
  // not bound.
  BVRESULT ProcessKey(const KeyCode &key);

  // The table, for binding keys, loading string tables and the queries.
  LHotKeyMap &GetHotKeyMap() { return mHotKeys; }
  const LHotKeyMap &GetHotKeyMap() const { return mHotKeys; }
  // The receiver the commands go to; may be null.
  const RCPtr<LNotificationReceiver> &GetTarget() const { return mTarget; }

protected:
  ~LGlobalHotKeyManager() override = default;

private:
  explicit LGlobalHotKeyManager(const RCPtr<LNotificationReceiver> &target) : mTarget(target) {}

  LHotKeyMap mHotKeys;
  const RCPtr<LNotificationReceiver> mTarget;
};

}  // namespace BV
