/*
 * Runs a procedure on a std::thread and sets a shared event when it ends, since std::thread has no
 * join with a time limit. Join waits on that event before it joins the thread, and the destructor
 * polls the same event to choose between joining and detaching.
 */
#include "platform/thread/Thread.h"

#include <cstdio>
#include <exception>
#include <system_error>

#include "platform/thread/Event.h"

namespace BV::Platform {
namespace {

void RunGuarded(const std::function<void()> &procedure) {
  try {
    procedure();
  } catch (const std::exception &e) {
    std::fprintf(stderr, "Thread ended by an exception: %s\n", e.what());
  } catch (...) {
    std::fputs("Thread ended by an unknown exception\n", stderr);
  }
}

}  // namespace

Thread::Thread(std::function<void()> procedure)
    : mProcedure(std::move(procedure)), mDone(std::make_shared<Event>(false)) {}

Thread::~Thread() {
  std::lock_guard guard(mLock);
  if (!mThread.joinable())
    return;
  if (mDone->Wait(0) == kWaitSignalled)
    mThread.join();
  else
    mThread.detach();
}

bool Thread::Start() {
  std::lock_guard guard(mLock);
  if (mStarted)
    return false;
  mStarted = true;
  try {
    // The lambda holds the procedure and its own share of the event and does not touch this
    // object, so it can run on after a detach.
    mThread = std::thread([procedure = std::move(mProcedure), done = mDone] {
      RunGuarded(procedure);
      done->Set();
    });
  } catch (const std::system_error &e) {
    std::fprintf(stderr, "Thread could not be created: %s\n", e.what());
    return false;
  }
  mId = mThread.get_id();
  return true;
}

bool Thread::Join(uint32_t timeoutMs) {
  {
    std::lock_guard guard(mLock);
    if (!mThread.joinable())
      return true;
  }
  // Waited for without mLock, so that GetId is not blocked meanwhile.
  if (mDone->Wait(timeoutMs) != kWaitSignalled)
    return false;
  std::lock_guard guard(mLock);
  // A second Join may have joined the thread during the wait, so joinable is tested again.
  if (mThread.joinable())
    mThread.join();
  return true;
}

std::thread::id Thread::GetId() const {
  std::lock_guard guard(mLock);
  return mId;
}

bool Thread::IsCurrentThread() const { return GetId() == std::this_thread::get_id(); }

}  // namespace BV::Platform
