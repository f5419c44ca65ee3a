#pragma once

// The queue baselines' queue: a std::mutex guarding a std::deque of std::shared_ptr, the lock
// taken around each single operation, as the project's queues take theirs.

#include <deque>
#include <memory>
#include <mutex>
#include <utility>

namespace BV::Bench {

template <class Item>
class PlainQueue {
public:
  void Enqueue(std::shared_ptr<Item> item) {
    const std::lock_guard<std::mutex> guard(mMutex);
    mItems.push_back(std::move(item));
  }
  std::shared_ptr<Item> Dequeue() {
    const std::lock_guard<std::mutex> guard(mMutex);
    std::shared_ptr<Item> taken = std::move(mItems.front());
    mItems.pop_front();
    return taken;
  }

private:
  std::mutex mMutex;
  std::deque<std::shared_ptr<Item>> mItems;
};

}  // namespace BV::Bench
