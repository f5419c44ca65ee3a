#pragma once

#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/Result.h"
#include "framework/notification/Notification.h"

namespace BV {

class LNotificationDistributor;

// What a distributor delivers to.
class LNotificationReceiver : public virtual LRefCountedObject {
public:
  // Receives one notification; `sender` is null when it was handed over without a distributor.
  // The distributor ignores the result.
  virtual BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                  const RCPtr<LNotification> &notification) = 0;
  // Removes the registration for (distributor, id); `id` may also be a name.
  virtual BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) = 0;

protected:
  ~LNotificationReceiver() override = default;
};

}  // namespace BV
