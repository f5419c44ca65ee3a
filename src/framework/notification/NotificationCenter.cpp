#include "framework/notification/NotificationCenter.h"

namespace BV {

RCPtr<LNotificationCenter> LNotificationCenter::Create(const WString &name) {
  const RCPtr<LNotificationCenter> center(new LNotificationCenter(name));
  center->SetDistributor(center);
  center->AdjustSelfReferenceCount(1);
  center->mHoldsItself.store(true);
  return center;
}

BVRESULT LNotificationCenter::ReleaseInternalReferences() {
  RemoveAllClients();
  // Uncounted before Disconnect drops the link, and only once: this runs again whenever a later
  // release finds nothing but internal references.
  if (mHoldsItself.exchange(false))
    AdjustSelfReferenceCount(-1);
  Disconnect();
  return LRefCountedObject::ReleaseInternalReferences();
}

}  // namespace BV
