#pragma once

#include <atomic>

#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/NotificationDistributor.h"
#include "framework/notification/NotificationQueue.h"

namespace BV {

// A named distributor with its own queue, which delivers through the center itself: senders
// post into it or notify it, receivers subscribe to it.
class LNotificationCenter : public LNotificationDistributor, public LNotificationQueue {
public:
  static RCPtr<LNotificationCenter> Create(const WString &name);

  // Unsubscribes every client, drops the center's hold on itself and disconnects its queue;
  // 0 when then no internal reference remains and the count is 1.
  BVRESULT ReleaseInternalReferences() override;

  const WString &GetName() const { return mName; }

protected:
  ~LNotificationCenter() override = default;

private:
  explicit LNotificationCenter(const WString &name) : mName(name) {}

  const WString mName;
  // Set while the queue's link to the center itself is counted as an internal reference.
  std::atomic<bool> mHoldsItself{false};
};

}  // namespace BV
