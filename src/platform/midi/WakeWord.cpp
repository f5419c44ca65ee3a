#include "platform/midi/WakeWord.h"

#include <climits>
#include <ctime>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace BV::Platform {

void WakeWord::MoveOn() {
  ++mValue;
  // Either a sleeper counted itself before this reads the count, and is woken, or the kernel finds
  // the count moved on when it would put it to sleep.
  if (mSleepers != 0)
    syscall(SYS_futex, &mValue, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

void WakeWord::Await(uint32_t seen, std::chrono::steady_clock::time_point deadline) const {
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= std::chrono::steady_clock::duration::zero())
    return;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
  const timespec timeout{static_cast<time_t>(seconds.count()),
                         static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds).count())};
  Sleep(seen, &timeout);
}

void WakeWord::Await(uint32_t seen) const {
  Sleep(seen, nullptr);
}

void WakeWord::Sleep(uint32_t seen, const timespec *timeout) const {
  ++mSleepers;
  syscall(SYS_futex, &mValue, FUTEX_WAIT_PRIVATE, seen, timeout, nullptr, 0);
  --mSleepers;
}

}  // namespace BV::Platform
