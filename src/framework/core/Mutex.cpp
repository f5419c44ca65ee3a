#include "framework/core/Mutex.h"

namespace BV {

void EventLock::Lock() {
  if (mWord.exchange(1) == 0)
    return;
  // Marking the word 2 makes the holder's unlock set the event. A thread that gets the lock this
  // way leaves the word at 2, so the next unlock sets the event once more than needed; the next
  // waiter then wakes once for nothing and tries again.
  while (mWord.exchange(2) != 0)
    mEvent.Wait(kInfinite);
}

void EventLock::Unlock() {
  if (mWord.exchange(0) == 2)
    mEvent.Set();
}

}  // namespace BV
