#include "framework/notification/NotificationCenterManager.h"

#include <utility>

#include "framework/core/Statics.h"

namespace BV {

namespace {

// The process-wide manager. Built on first use and never destroyed, so the application object
// may reach it whatever the order in which statics are built and torn down.
struct ManagerInstance {
  Mutex mLock;
  RCPtr<LNotificationCenterManager> mManager;
};

ManagerInstance &Instance() {
  static ManagerInstance *const instance = new ManagerInstance;
  return *instance;
}

}  // namespace

RCPtr<LNotificationCenterManager> LNotificationCenterManager::GetInstance() {
  ManagerInstance &instance = Instance();
  MutexLock lock(&instance.mLock);
  if (!instance.mManager)
    instance.mManager = RCPtr<LNotificationCenterManager>(new LNotificationCenterManager);
  return instance.mManager;
}

void LNotificationCenterManager::ReleaseInstance() {
  RCPtr<LNotificationCenterManager> released;  // released after the lock: centers die with it
  ManagerInstance &instance = Instance();
  MutexLock lock(&instance.mLock);
  released = std::move(instance.mManager);
}

RCPtr<LNotificationCenter> LNotificationCenterManager::GetApplicationCenter() {
  return GetInstance()->GetCenter(kApplicationCenterName);
}

RCPtr<LNotificationCenter> LNotificationCenterManager::FindCenter(const WString &name) {
  MutexLock lock(&mLock);
  for (uint32_t i = 0; i < mCenters.GetCount(); ++i) {
    const WString &centerName = mCenters.GetData()[i]->GetName();
    if (centerName.GetChars() == name.GetChars() || centerName.Equals(name))
      return mCenters.GetData()[i];
  }
  return RCPtr<LNotificationCenter>();
}

RCPtr<LNotificationCenter> LNotificationCenterManager::GetCenter(const WString &name) {
  if (name.IsEmpty())
    return RCPtr<LNotificationCenter>();
  MutexLock lock(&mLock);
  RCPtr<LNotificationCenter> center = FindCenter(name);
  if (!center) {
    center = LNotificationCenter::Create(name);
    mCenters.AddItem(center);
  }
  return center;
}

bool LNotificationCenterManager::DispatchAll(bool deliverIdle) {
  // A copy, so that receivers may create centers while the others are drained.
  RCPtrArray<LNotificationCenter> centers;
  {
    MutexLock lock(&mLock);
    centers.Assign(mCenters);
  }
  bool pending = false;
  for (uint32_t i = centers.GetCount(); i-- > 0;) {
    const RCPtr<LNotificationCenter> &center = centers.GetData()[i];
    if (center->DispatchThrough(center, deliverIdle))
      pending = true;
  }
  return pending;
}

}  // namespace BV
