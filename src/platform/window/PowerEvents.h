#pragma once

#include <functional>

#include "platform/window/WindowTypes.h"

typedef struct _GCancellable GCancellable;
typedef struct _GDBusConnection GDBusConnection;

namespace BV::Platform {

// The computer's sleep and wake, as the window system reports them to windows: kPowerSuspend
// before it sleeps, kPowerResumeAutomatic once it woke. They are logind's PrepareForSleep signal
// on the system bus, taken only from logind's own bus name, and come on the UI thread from the
// message loop, each counting as an event of the loop. Without a system bus or without logind
// none ever come, and nothing is said about it. The watch ends with the object. UI thread only.
class PowerEvents {
public:
  explicit PowerEvents(std::function<void(PowerEvent)> onEvent);
  ~PowerEvents();
  PowerEvents(const PowerEvents &) = delete;
  PowerEvents &operator=(const PowerEvents &) = delete;

private:
  friend struct PowerEventsCalls;

  std::function<void(PowerEvent)> mOnEvent;
  GCancellable *mCancellable;
  GDBusConnection *mConnection = nullptr;
  unsigned mSubscription = 0;
};

}  // namespace BV::Platform
