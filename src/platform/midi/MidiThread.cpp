#include "platform/midi/MidiThread.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace BV::Platform {
namespace {

// How long the process's end waits for the calls still queued, such as closing JACK clients and
// ports, while they come back: each close takes a few of the server's cycles, and a client left
// to die with the process instead of closing in order can wedge the user's JACK. A server that
// answers none of them within kMidiAnswerLimit has stopped (a hung server): the end waits no
// longer for it.
constexpr std::chrono::milliseconds kMidiStopLimit{10000 * kTimeScale};

}  // namespace

MidiThread &MidiThread::Instance() {
  // Never destroyed: a call that does not come back keeps the thread, and what it uses, to the
  // process's end.
  static MidiThread *const instance = [] {
    auto *thread = new MidiThread();
    std::atexit(&MidiThread::StopAtExit);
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
  mChanged.notify_all();  // a Stop under way now waits only for a stalled call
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

bool MidiThread::Stop(std::chrono::milliseconds busyLimit, std::chrono::milliseconds stalledLimit) {
  std::unique_lock lock(mMutex);
  mStopping = true;
  mChanged.notify_all();
  const auto start = std::chrono::steady_clock::now();
  auto cameBack = start;  // when a call came back last
  while (mFinished != mQueued) {
    const bool stalled = IsStalled();
    const auto deadline = stalled ? start + stalledLimit : std::min(start + busyLimit, cameBack + stalledLimit);
    const uint64_t finished = mFinished;
    if (!mChanged.wait_until(lock, deadline, [&] { return mFinished != finished || IsStalled() != stalled; }))
      break;
    if (mFinished != finished)
      cameBack = std::chrono::steady_clock::now();
  }
  const bool finished = mFinished == mQueued;
  lock.unlock();
  if (finished)
    mThread.join();
  else
    mThread.detach();  // a call that does not come back ends with the process
  return finished;
}

void MidiThread::StopAtExit() {
  Instance().Stop(kMidiStopLimit, kMidiAnswerLimit);
}

}  // namespace BV::Platform
