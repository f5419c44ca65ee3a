#include "framework/core/Thread.h"

#include <string>
#include <utility>

#include "framework/core/DebugLog.h"
#include "framework/core/OptionalLock.h"

namespace BV {
namespace {

using StateGuard = OptionalLock<EventLock>;

// The routine the platform thread runs. The user data is let go before the routine returns, so
// that whatever it keeps alive is released before the thread counts as finished.
std::function<void()> MakeRoutine(ThreadProcedure procedure, std::shared_ptr<void> userData) {
  return [procedure, userData = std::move(userData)]() mutable {
    const std::shared_ptr<void> data = std::move(userData);
    procedure(data.get());
  };
}

}  // namespace

Thread::Thread(ThreadProcedure procedure, void *userData, uint32_t stopTimeoutMs)
    : Thread(procedure, std::shared_ptr<void>(userData, [](void *) {}), stopTimeoutMs) {}

Thread::Thread(ThreadProcedure procedure, std::shared_ptr<void> userData, uint32_t stopTimeoutMs)
    : mStopTimeoutMs(stopTimeoutMs), mThread(MakeRoutine(procedure, std::move(userData))) {}

Thread::~Thread() {
  // A thread that drops the last reference to its own owner ends right after; it cannot wait for
  // itself, and the platform thread lets it finish.
  if (mThread.IsCurrentThread())
    return;
  if (!Wait(mStopTimeoutMs)) {
    DebugLog::Write("BV::Thread::~Thread : the thread did not end within " + std::to_string(mStopTimeoutMs) +
                    " ms and is left running\n");
  }
}

bool Thread::Start() {
  StateGuard guard(&mStateLock);
  if (mFlags != 0)
    return false;
  mFlags = kResumed;
  if (mThread.Start())
    return true;
  mFlags = kNoRun;
  return false;
}

bool Thread::IsFinished() {
  StateGuard guard(&mStateLock);
  if (mFlags & kNoRun)
    return true;
  return mFlags == kResumed && mThread.Join(0);
}

bool Thread::Wait(uint32_t timeoutMs) {
  {
    StateGuard guard(&mStateLock);
    if (mFlags & kNoRun)
      return true;
    if (mFlags == 0) {
      // Never started: it is released without ever running its procedure.
      mFlags = kResumed | kNoRun;
      return true;
    }
  }
  if (mThread.IsCurrentThread())
    return false;
  return mThread.Join(timeoutMs);
}

bool Thread::SetPriority(int priority) {
  mThread.SetPriority(priority);
  return true;
}

bool Thread::SetPriorityBoost(bool /*enable*/) { return true; }

}  // namespace BV
