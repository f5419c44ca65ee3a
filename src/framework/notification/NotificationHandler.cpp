/*
 * Calls the receiver directly on the caller's thread, past any distributor, so an
 * LNotificationHandler there finds a function only if AddSenderlessHandler bound one.
 */
#include "framework/notification/NotificationHandler.h"

namespace BV {

BVRESULT SendNotification(const RCPtr<LNotificationReceiver> &receiver, const char16_t *name,
                          const RCPtr<LRefCountedObject> &data) {
  if (!receiver)
    return E_INVALIDARG;
  const RCPtr<LNotification> notification = LNotification::Create(name, data);
  if (!notification)
    return E_INVALIDARG;
  return receiver->OnNotification(RCPtr<LNotificationDistributor>(), notification);
}

}  // namespace BV
