#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "framework/core/StringT.h"
#include "platform/draw/Bitmap.h"

namespace BV {

// Decodes images on a thread of its own ahead of the UI thread's need, so that making a skin's
// controls does not wait for each image's decoding in turn. The UI thread takes each image from
// here instead of decoding it: one decoded already, or one being decoded (it then waits for that
// one). An image not begun yet is left to the UI thread, which decodes it at once as before, so
// the UI thread never waits for more than the image in hand.
class LImagePrefetch {
public:
  // Decodes the image of a name: null when it cannot. Runs on the prefetch thread.
  using Decode = std::function<std::unique_ptr<Platform::Bitmap>(const WString &name)>;

  explicit LImagePrefetch(Decode decode);
  // Waits for the image being decoded; the others are dropped.
  ~LImagePrefetch();
  LImagePrefetch(const LImagePrefetch &) = delete;
  LImagePrefetch &operator=(const LImagePrefetch &) = delete;

  // Decodes the images of `names` in their order; those decoded or being decoded already are kept.
  // What an earlier call queued and `names` leave out is dropped, decoded or not.
  void Start(const std::vector<WString> &names);
  // The image of `name`: taken when decoded here, waited for while it is decoded. Null when it was
  // not queued or not begun (it is then no longer queued), or could not be decoded: the caller
  // decodes it itself.
  std::unique_ptr<Platform::Bitmap> Take(const WString &name);
  // The images decoded and not taken yet.
  size_t GetDecodedCount();

private:
  void Run();

  const Decode mDecode;
  std::mutex mMutex;
  std::condition_variable mDecoded;  // an image is decoded, or failed
  std::deque<WString> mQueue;        // the names not begun
  std::optional<WString> mDecoding;  // the name being decoded
  std::map<WString, std::unique_ptr<Platform::Bitmap>> mImages;  // decoded, not taken
  bool mKeepDecoding = false;        // the image being decoded is still wanted
  bool mRunning = false;             // the thread runs, or is about to end
  bool mEnding = false;
  std::thread mThread;
};

}  // namespace BV
