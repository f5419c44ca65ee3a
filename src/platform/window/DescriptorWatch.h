#pragma once

#include <functional>

namespace BV::Platform {

// Calls a function on the UI thread, from the message loop, whenever a file descriptor becomes
// readable; each call counts as an event of the loop. The watch ends with the object. UI thread
// only.
class DescriptorWatch {
public:
  DescriptorWatch(int fd, std::function<void()> onReadable);
  ~DescriptorWatch();
  DescriptorWatch(const DescriptorWatch &) = delete;
  DescriptorWatch &operator=(const DescriptorWatch &) = delete;

private:
  std::function<void()> mOnReadable;
  unsigned mSource = 0;
};

}  // namespace BV::Platform
