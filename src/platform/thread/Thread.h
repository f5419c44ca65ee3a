#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace BV::Platform {

class Event;

// A thread created suspended: the procedure runs only once Start is called. An exception that
// leaves the procedure is reported on stderr and ends the thread, never the process.
class Thread {
public:
  explicit Thread(std::function<void()> procedure);
  Thread(const Thread &) = delete;
  Thread &operator=(const Thread &) = delete;
  // A thread that is still running is left to finish on its own; the object never blocks here.
  ~Thread();

  // True when this call started the thread; false when it was started before or could not be
  // created.
  bool Start();
  // True once the procedure has returned, or at once when the thread was never started; false
  // when it is still running after timeoutMs (kInfinite waits for good).
  bool Join(uint32_t timeoutMs);

  // The id of the started thread; the default id before Start.
  std::thread::id GetId() const;
  bool IsCurrentThread() const;

  // Priorities are kept for whoever asks, not applied: an unprivileged Linux process cannot raise
  // a thread above normal.
  void SetPriority(int priority) { mPriority = priority; }
  int GetPriority() const { return mPriority; }

private:
  std::function<void()> mProcedure;
  std::shared_ptr<Event> mDone;  // shared with the running thread, which may outlive this object
  std::atomic<int> mPriority{0};
  mutable std::mutex mLock;  // guards the members below
  std::thread mThread;
  std::thread::id mId;
  bool mStarted = false;
};

}  // namespace BV::Platform
