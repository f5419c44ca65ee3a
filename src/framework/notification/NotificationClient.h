#pragma once

#include <cstdint>

#include "framework/core/Array.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationDistributor.h"
#include "framework/notification/NotificationReceiver.h"

namespace BV {

// A receiver that remembers where it is registered, so that it can leave everything when it is
// torn down. Each registration counts as one internal reference of the client, since the
// distributor's record holds the client. One client is used by one thread at a time.
class LNotificationClient : public LNotificationReceiver {
public:
  // Registers this client for `name` at `distributor` (or replaces the flags of its registration
  // there); returns the id, null when the distributor is null or the name has no id.
  NotificationID Subscribe(const RCPtr<LNotificationDistributor> &distributor, const char16_t *name,
                           int32_t flags = 0);
  // Removes the registration for `id` (or a name) at `distributor`: 1 when this client holds no
  // registration at all, E_INVALIDARG for a null distributor or id, else the distributor's
  // RemoveClient result.
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;
  // Leaves every distributor; returns how many registrations were removed.
  BVRESULT UnsubscribeAll();
  // Leaves every distributor; 0 when then no internal reference remains and the count is 1.
  BVRESULT ReleaseInternalReferences() override;

protected:
  ~LNotificationClient() override = default;

private:
  // The distributors where this client holds a registration, each once. Plain pointers: the
  // registrations keep them alive.
  Array<LNotificationDistributor *> mDistributors;
  int32_t mRegistrationCount = 0;
};

}  // namespace BV
