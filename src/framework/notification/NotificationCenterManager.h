#pragma once

#include "framework/core/Mutex.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RCPtrArray.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/StringT.h"
#include "framework/notification/NotificationCenter.h"

namespace BV {

// Keeps the process's notification centers by name and drains them all on idle. Centers are
// handed out by counted pointer, so a center found on one thread stays valid while another
// thread creates more.
class LNotificationCenterManager : public virtual LRefCountedObject {
public:
  // The process-wide manager, created on first call (also after ReleaseInstance).
  static RCPtr<LNotificationCenterManager> GetInstance();
  // Drops the process-wide manager; its centers go with it unless held elsewhere.
  static void ReleaseInstance();
  // The center named "application" of the process-wide manager, created on first use.
  static RCPtr<LNotificationCenter> GetApplicationCenter();

  // The first center named `name` (exact text), or null.
  RCPtr<LNotificationCenter> FindCenter(const WString &name);
  // The center named `name`, created when there is none; null for an empty name.
  RCPtr<LNotificationCenter> GetCenter(const WString &name);
  // Drains every center, the newest first, delivering its "NID_IDLE" notification too when
  // asked; returns whether any center still holds queued notifications.
  bool DispatchAll(bool deliverIdle);

protected:
  ~LNotificationCenterManager() override = default;

private:
  LNotificationCenterManager() = default;

  Mutex mLock;
  RCPtrArray<LNotificationCenter> mCenters;
};

}  // namespace BV
