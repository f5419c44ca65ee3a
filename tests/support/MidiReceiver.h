#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "platform/midi/MidiInputDevice.h"
#include "platform/thread/Clock.h"

namespace BV::Test {

// Collects what an input device receives, for the test thread to wait on. A wait ends after
// `wait` at most, which only a lost message reaches; the sanitizer builds stretch it by
// Platform::kTimeScale, as they do the MIDI layer's own waits.
class MidiReceiver {
 public:
  using Bytes = std::vector<uint8_t>;

  explicit MidiReceiver(std::chrono::milliseconds wait = std::chrono::seconds(3))
      : mWait(wait * Platform::kTimeScale) {}

  Platform::MidiReceiveCallback Callback() {
    return [this](std::span<const uint8_t> message, uint32_t timeMs) {
      std::lock_guard lock(mMutex);
      mMessages.emplace_back(message.begin(), message.end());
      mTimes.push_back(timeMs);
      mArrived.notify_all();
    };
  }
  bool WaitFor(size_t count) {
    std::unique_lock lock(mMutex);
    return mArrived.wait_for(lock, mWait, [&] { return mMessages.size() >= count; });
  }
  // Waits until `message` has arrived, whatever else came before or after it.
  bool WaitForMessage(const Bytes &message) {
    std::unique_lock lock(mMutex);
    return mArrived.wait_for(lock, mWait, [&] { return std::ranges::find(mMessages, message) != mMessages.end(); });
  }
  // Waits until `count` bytes have arrived in all; all of them, in order of arrival.
  Bytes WaitForBytes(size_t count) {
    std::unique_lock lock(mMutex);
    Bytes all;
    mArrived.wait_for(lock, mWait, [&] {
      all.clear();
      for (const Bytes &message : mMessages)
        all.insert(all.end(), message.begin(), message.end());
      return all.size() >= count;
    });
    return all;
  }
  std::vector<Bytes> Messages() {
    std::lock_guard lock(mMutex);
    return mMessages;
  }
  std::vector<uint32_t> Times() {
    std::lock_guard lock(mMutex);
    return mTimes;
  }
  void Clear() {
    std::lock_guard lock(mMutex);
    mMessages.clear();
    mTimes.clear();
  }

 private:
  const std::chrono::milliseconds mWait;
  std::mutex mMutex;
  std::condition_variable mArrived;
  std::vector<Bytes> mMessages;
  std::vector<uint32_t> mTimes;
};

}  // namespace BV::Test
