/*
 * Runs a background thread that decodes queued images and hands them over by name. Start sets the
 * wanted names and launches the thread if none is running, Run moves each name from the queue
 * through mDecoding into mImages, and Take removes the result. mMutex guards all of this shared
 * state and is released while an image is decoded, so the other calls need not wait for a decode.
 */
#include "framework/renderer/ImagePrefetch.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace BV {

LImagePrefetch::LImagePrefetch(Decode decode) : mDecode(std::move(decode)) {}

LImagePrefetch::~LImagePrefetch() {
  {
    const std::lock_guard lock(mMutex);
    mEnding = true;
    mQueue.clear();
  }
  // The lock is released before joining, because Run needs it to finish its last image and see
  // mEnding.
  if (mThread.joinable())
    mThread.join();
}

void LImagePrefetch::Start(const std::vector<WString> &names) {
  std::unique_lock lock(mMutex);
  std::map<WString, std::unique_ptr<Platform::Bitmap>> kept;
  mQueue.clear();
  // Whatever is being decoded now counts as unwanted until its name turns up in the new list.
  mKeepDecoding = false;
  for (const WString &name : names) {
    if (const auto found = mImages.find(name); found != mImages.end())
      kept.insert(mImages.extract(found));
    else if (mDecoding && *mDecoding == name)
      mKeepDecoding = true;
    else
      mQueue.push_back(name);
  }
  mImages = std::move(kept);
  if (mRunning || mQueue.empty())
    return;
  // The thread of an earlier call has left its loop: it ends at once.
  std::thread ended = std::move(mThread);
  mRunning = true;
  lock.unlock();
  // Destroying a std::thread that is still joinable terminates the program, so even a finished
  // thread must be joined.
  if (ended.joinable())
    ended.join();
  try {
    mThread = std::thread(&LImagePrefetch::Run, this);
  } catch (const std::system_error &) {
    // Without a thread the UI thread decodes every image itself.
    lock.lock();
    mRunning = false;
    mQueue.clear();
  }
}

std::unique_ptr<Platform::Bitmap> LImagePrefetch::Take(const WString &name) {
  std::unique_lock lock(mMutex);
  if (mDecoding && *mDecoding == name) {
    // An earlier Start may have dropped this image; setting the flag again makes Run store it for
    // the lookup below.
    mKeepDecoding = true;
    mDecoded.wait(lock, [&] { return !mDecoding || *mDecoding != name; });
  }
  if (const auto found = mImages.find(name); found != mImages.end()) {
    std::unique_ptr<Platform::Bitmap> image = std::move(found->second);
    mImages.erase(found);
    return image;
  }
  // The caller now decodes this image itself, so leaving it queued would decode it twice.
  if (const auto queued = std::find(mQueue.begin(), mQueue.end(), name); queued != mQueue.end())
    mQueue.erase(queued);
  return nullptr;
}

size_t LImagePrefetch::GetDecodedCount() {
  const std::lock_guard lock(mMutex);
  return mImages.size();
}

void LImagePrefetch::Run() {
  std::unique_lock lock(mMutex);
  while (!mEnding && !mQueue.empty()) {
    const WString name = mQueue.front();
    mQueue.pop_front();
    mDecoding = name;
    mKeepDecoding = true;
    lock.unlock();
    std::unique_ptr<Platform::Bitmap> image;
    try {
      image = mDecode(name);
    } catch (...) {
      // Left to the UI thread, which meets the failure itself.
    }
    lock.lock();
    if (image && mKeepDecoding)
      mImages.emplace(name, std::move(image));
    mDecoding.reset();
    mDecoded.notify_all();
  }
  // Cleared under the same lock as the last queue check, so Start cannot add names to a thread
  // that has already stopped looking.
  mRunning = false;
}

}  // namespace BV
