#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/thread/Clock.h"

namespace BV::Platform {

// How long a caller waits for a MIDI system to list its ports, to tell whether a connection still
// stands, or to open a client that was there a moment before.
inline constexpr std::chrono::milliseconds kMidiAnswerLimit{1000 * kTimeScale};

// The MIDI layer's own thread. Every call into a MIDI system that can block runs here, one at a
// time in the order given: a JACK client that never opens (libjack waits without limit for a lock
// that a killed process left held), a server that stopped answering. The caller waits a bounded
// time; when a call outruns it, the MIDI system counts as absent until the call comes back, and
// until then no further call is started. The thread lives until the process ends; at the end it
// finishes the calls given, unless one of them does not come back.
class MidiThread {
 public:
  // The process's MIDI layer uses Instance(); a thread made here serves until Stop. Neither is
  // ever destroyed, since a call that does not come back keeps its thread to the process's end.
  static MidiThread &Instance();
  MidiThread();
  MidiThread(const MidiThread &) = delete;
  MidiThread &operator=(const MidiThread &) = delete;

  // Runs `work` here and waits for it up to `limit`; true when it finished in time. False at
  // once, with `work` not run, while a call that outran its caller has not come back. When
  // `work` outruns `limit`, one line on standard error names `system` (the MIDI system `work`
  // calls, as "the JACK server \"default\""). `work` may run on after the caller gave up, so it
  // owns what it uses.
  bool Run(std::function<void()> work, std::chrono::milliseconds limit, const std::string &system);
  // Queues `work` without waiting for it; it runs even after a call that has not come back yet.
  void Post(std::function<void()> work);
  // Starts no further call and ends the thread once the calls given have finished; true when they
  // did. Waits up to `busyLimit` while the calls come back, but no longer once none has come back
  // for `stalledLimit`, and only up to `stalledLimit` in all while one that outran its caller is
  // out, since that one may never come back; then the thread is left to end with the process.
  bool Stop(std::chrono::milliseconds busyLimit, std::chrono::milliseconds stalledLimit);

 private:
  ~MidiThread() = default;
  uint64_t Queue(std::function<void()> work);  // with mMutex held; the job's number
  // Whether a call that outran its caller has not come back yet.
  bool IsStalled() const { return mFinished < mStalledUntil; }  // with mMutex held
  void Loop();
  // At the process's end: closes in order what the calls given still hold open.
  static void StopAtExit();

  std::mutex mMutex;
  std::condition_variable mChanged;  // a call was queued or has finished
  std::deque<std::function<void()>> mJobs;
  uint64_t mQueued = 0;        // calls queued so far, numbered from 1
  uint64_t mFinished = 0;      // calls finished so far; they finish in their order
  uint64_t mStalledUntil = 0;  // stalled until this call has finished
  bool mStopping = false;
  std::thread mThread;
};

// Runs `work` on the MIDI layer's thread (see MidiThread::Run) and hands its result over; none
// when it did not finish within `limit` or was not started. A result that comes after the caller
// gave up is destroyed on the MIDI layer's thread, so that closing it never blocks anyone else.
template <class Result>
std::optional<Result> CallOnMidiThread(std::function<Result()> work, std::chrono::milliseconds limit,
                                       const std::string &system) {
  struct Slot {
    std::mutex mutex;
    std::optional<Result> result;
    bool abandoned = false;
  };
  auto slot = std::make_shared<Slot>();
  MidiThread::Instance().Run(
      [slot, work = std::move(work)] {
        std::optional<Result> result(work());
        std::lock_guard lock(slot->mutex);
        if (!slot->abandoned)
          slot->result = std::move(result);
      },
      limit, system);
  std::lock_guard lock(slot->mutex);
  slot->abandoned = true;
  return std::move(slot->result);  // also when `work` finished just after the limit
}

// Closes `object` (a connection to a MIDI system) on the MIDI layer's thread, without waiting.
template <class Object>
void CloseOnMidiThread(std::unique_ptr<Object> object) {
  if (!object)
    return;
  auto held = std::make_shared<std::unique_ptr<Object>>(std::move(object));
  MidiThread::Instance().Post([held] { held->reset(); });
}

}  // namespace BV::Platform
