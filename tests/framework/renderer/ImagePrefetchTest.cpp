#include "framework/renderer/ImagePrefetch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/renderer/Bitmap.h"
#include "framework/renderer/RGBAColor.h"
#include "platform/resources/EmbeddedResources.h"
#include "support/TestFolders.h"

namespace {

using BV::LImagePrefetch;
using BV::WString;
using namespace std::chrono_literals;

std::string Narrow(const WString &text) { return text.ToNarrowString().GetChars(); }

// A decoder whose images are as wide as their names are long, which counts what it decodes and
// holds the names it is told to in the middle of their decoding until they are let go. "bad"
// cannot be decoded and "throws" throws.
class Decoder {
public:
  LImagePrefetch::Decode Function() {
    return [this](const WString &name) { return Decode(Narrow(name)); };
  }
  void Hold(const std::string &name) {
    const std::lock_guard lock(mMutex);
    mHeld[name] = true;
  }
  void Release(const std::string &name) {
    const std::lock_guard lock(mMutex);
    mHeld[name] = false;
    mChanged.notify_all();
  }
  // Waits until the decoding of `name` has begun, or `count` images in all have been decoded.
  bool WaitForBegun(const std::string &name) {
    std::unique_lock lock(mMutex);
    return mChanged.wait_for(lock, 10s, [&] { return mBegun.contains(name); });
  }
  bool WaitForDecoded(int count) {
    std::unique_lock lock(mMutex);
    return mChanged.wait_for(lock, 10s, [&] { return mDecoded >= count; });
  }
  int Count(const std::string &name) {
    const std::lock_guard lock(mMutex);
    return mBegun.contains(name) ? mBegun[name] : 0;
  }

private:
  std::unique_ptr<BV::Platform::Bitmap> Decode(const std::string &name) {
    std::unique_lock lock(mMutex);
    ++mBegun[name];
    mChanged.notify_all();
    mChanged.wait(lock, [&] { return !mHeld[name]; });
    ++mDecoded;
    mChanged.notify_all();
    if (name == "throws")
      throw std::runtime_error("cannot decode");
    if (name == "bad")
      return nullptr;
    return std::make_unique<BV::Platform::Bitmap>(static_cast<int>(name.size()), 1,
                                                  BV::Platform::PixelFormat::Argb32);
  }

  std::mutex mMutex;
  std::condition_variable mChanged;
  std::map<std::string, bool> mHeld;
  std::map<std::string, int> mBegun;
  int mDecoded = 0;
};

int WidthOf(const std::unique_ptr<BV::Platform::Bitmap> &image) { return image ? image->GetWidth() : 0; }

TEST(ImagePrefetchTest, ImagesDecodedAheadAreTakenOnceAndFailuresAreLeftToTheCaller) {
  Decoder decoder;
  LImagePrefetch prefetch(decoder.Function());
  prefetch.Start({u"four", u"bad", u"throws", u"sixsix"});
  ASSERT_TRUE(decoder.WaitForDecoded(4));
  // The last image is stored just after its decoding ends.
  for (int i = 0; i < 1000 && prefetch.GetDecodedCount() < 2; ++i)
    std::this_thread::sleep_for(1ms);
  EXPECT_EQ(prefetch.GetDecodedCount(), 2u) << "only the images that could be decoded are kept";

  EXPECT_EQ(WidthOf(prefetch.Take(u"sixsix")), 6);
  EXPECT_EQ(WidthOf(prefetch.Take(u"four")), 4);
  for (const char16_t *name : {u"four", u"bad", u"throws", u"never"})
    EXPECT_FALSE(prefetch.Take(name)) << Narrow(name) << ": the caller decodes it itself";
  EXPECT_EQ(prefetch.GetDecodedCount(), 0u);
}

TEST(ImagePrefetchTest, TheCallerWaitsOnlyForTheImageBeingDecoded) {
  Decoder decoder;
  LImagePrefetch prefetch(decoder.Function());
  decoder.Hold("first");
  prefetch.Start({u"first", u"second", u"third"});
  ASSERT_TRUE(decoder.WaitForBegun("first"));

  // An image not begun is the caller's at once, and is not decoded here any more.
  EXPECT_FALSE(prefetch.Take(u"second"));
  // The image being decoded is waited for.
  std::future<int> taken = std::async(std::launch::async, [&] { return WidthOf(prefetch.Take(u"first")); });
  EXPECT_EQ(taken.wait_for(50ms), std::future_status::timeout) << "taken before its decoding ended";
  decoder.Release("first");
  EXPECT_EQ(taken.get(), 5);

  ASSERT_TRUE(decoder.WaitForBegun("third"));
  EXPECT_EQ(WidthOf(prefetch.Take(u"third")), 5);
  EXPECT_EQ(decoder.Count("second"), 0);
}

TEST(ImagePrefetchTest, ANewStartKeepsTheImagesItNamesAndDropsTheOthers) {
  Decoder decoder;
  LImagePrefetch prefetch(decoder.Function());
  prefetch.Start({u"old", u"kept"});
  ASSERT_TRUE(decoder.WaitForDecoded(2));
  decoder.Hold("busy");
  prefetch.Start({u"kept", u"busy", u"later"});
  ASSERT_TRUE(decoder.WaitForBegun("busy"));
  // "busy" is being decoded when the next start names it again: it is neither dropped nor decoded
  // twice; "later", queued and left out now, is never decoded.
  prefetch.Start({u"kept", u"busy", u"new"});
  decoder.Release("busy");
  ASSERT_TRUE(decoder.WaitForDecoded(4));
  ASSERT_TRUE(decoder.WaitForBegun("new"));

  EXPECT_EQ(WidthOf(prefetch.Take(u"kept")), 4);
  EXPECT_EQ(WidthOf(prefetch.Take(u"busy")), 4);
  EXPECT_EQ(WidthOf(prefetch.Take(u"new")), 3);
  EXPECT_FALSE(prefetch.Take(u"old")) << "left out by the second start";
  EXPECT_EQ(decoder.Count("kept"), 1);
  EXPECT_EQ(decoder.Count("busy"), 1);
  EXPECT_EQ(decoder.Count("later"), 0);
}

TEST(ImagePrefetchTest, EndingWaitsForTheImageInHandAndDecodesNoMore) {
  Decoder decoder;
  std::future<void> ended;
  {
    auto prefetch = std::make_unique<LImagePrefetch>(decoder.Function());
    decoder.Hold("first");
    prefetch->Start({u"first", u"second"});
    ASSERT_TRUE(decoder.WaitForBegun("first"));
    ended = std::async(std::launch::async, [&] { prefetch.reset(); });
    EXPECT_EQ(ended.wait_for(50ms), std::future_status::timeout);
    decoder.Release("first");
    ended.get();
  }
  EXPECT_EQ(decoder.Count("second"), 0);
}

// Through the bitmaps: an image decoded ahead is the image the name loads, from a file as from the
// program's resources; a name that cannot be loaded still loads nothing.
TEST(ImagePrefetchTest, PrefetchedBitmapsLoadAsTheyWouldWithout) {
  // The embedded 2 x 2 test image, also written to a file: white at alpha 0x80 in its last pixel.
  const std::span<const uint8_t> bytes = BV::Platform::FindEmbeddedResource("GDIPLUS", "QUAD_PNG");
  const BV::Test::TemporaryFolder folder;
  const std::string file = folder / "copy.png";
  BV::Test::WriteTextFile(file, std::string(bytes.begin(), bytes.end()));
  const WString fileName(file.c_str());

  BV::LBitmap::Prefetch({u"::quad.png", fileName, u"::no_such_image.png"});
  for (const WString &name : {WString(u"::quad.png"), fileName}) {
    const BV::RCPtr<BV::LBitmap> loaded = BV::LBitmap::Load(name);
    ASSERT_TRUE(loaded) << Narrow(name);
    EXPECT_EQ(loaded->GetRect().width, 2) << Narrow(name);
    const BV::RGBAColor pixel = loaded->GetPixel(1, 1);
    EXPECT_FLOAT_EQ(pixel.r + pixel.g + pixel.b, 3.0f) << Narrow(name);
    EXPECT_NEAR(pixel.a, 128 / 255.0f, 1e-6) << Narrow(name);
  }
  EXPECT_FALSE(BV::LBitmap::Load(u"::no_such_image.png"));
}

}  // namespace
