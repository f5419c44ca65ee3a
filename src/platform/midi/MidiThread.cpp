#include "platform/midi/MidiThread.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace BV::Platform {

MidiThread &MidiThread::Instance() {
  // Never destroyed: a call that does not come back keeps the thread, and what it uses, to the
  // process's end.
  static MidiThread *const instance = [] {
    auto *thread = new MidiThread();
    std::atexit(&MidiThread::Stop);
    return thread;
  }();
  return *instance;
}

MidiThread::MidiThread() : mThread(&MidiThread::Loop, this) {}

uint64_t MidiThread::Queue(std::function<void()> work) {
  mJobs.push_back(std::move(work));
  mChanged.notify_all();
  return ++mQueued;
}

bool MidiThread::Run(std::function<void()> work, std::chrono::milliseconds limit, const std::string &system) {
  std::unique_lock lock(mMutex);
  if (IsStalled() || mStopping)
    return false;
  const uint64_t job = Queue(std::move(work));
  if (mChanged.wait_for(lock, limit, [&] { return mFinished >= job; }))
    return true;
  if (!IsStalled()) {
    const std::string line = "MIDI: " + system + " did not answer within " + std::to_string(limit.count()) +
                             " ms; no MIDI devices until it does\n";
    std::fputs(line.c_str(), stderr);
  }
  mStalledUntil = std::max(mStalledUntil, job);
  return false;
}

void MidiThread::Post(std::function<void()> work) {
  std::lock_guard lock(mMutex);
  Queue(std::move(work));
}

void MidiThread::Loop() {
  std::unique_lock lock(mMutex);
  for (;;) {
    mChanged.wait(lock, [&] { return mStopping || !mJobs.empty(); });
    if (mJobs.empty())
      return;
    std::function<void()> job = std::move(mJobs.front());
    mJobs.pop_front();
    lock.unlock();
    try {
      job();
    } catch (...) {
      // Nothing may leave the thread; a call that failed has simply not given its result.
    }
    job = nullptr;  // what the call owned goes here too, before the call counts as finished
    lock.lock();
    ++mFinished;
    mChanged.notify_all();
  }
}

void MidiThread::Stop() {
  MidiThread &thread = Instance();
  std::unique_lock lock(thread.mMutex);
  thread.mStopping = true;
  thread.mChanged.notify_all();
  const bool finished = thread.mChanged.wait_for(lock, kMidiAnswerLimit, [&] { return thread.mFinished == thread.mQueued; });
  lock.unlock();
  if (finished)
    thread.mThread.join();
  else
    thread.mThread.detach();  // a call that does not come back ends with the process
}

}  // namespace BV::Platform
