/*
 * Checks bitmaps at the level of single pixels: creation, locking, drawing into them, PNG decoding
 * and cloning, for straight and premultiplied storage. Colours go in through SetPixel, a locked
 * area, a brush or a PNG encoded on the spot, and come back through GetPixel or a second lock.
 * Failures are read as Status values, either returned by the call or kept in the bitmap until
 * GetLastStatus takes them. Straight bitmaps are compared exactly, while half-transparent
 * premultiplied pixels are allowed a rounding error.
 */
#include "platform/draw/Bitmap.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/draw/Graphics.h"
#include "support/SpecialFiles.h"
#include "support/TestFolders.h"

namespace BV::Platform {
namespace {

// A 3 x 2 image: opaque red, green and blue over a half-transparent orange, a transparent
// pixel that still carries a colour, and opaque white.
const std::vector<Argb> kImage = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FF8020, 0x00123456, 0xFFFFFFFF};

// Makes the test images with libpng's simplified API, in two passes: the first asks for the size,
// the second writes into a buffer of that size.
std::vector<unsigned char> EncodePng(const std::vector<Argb> &pixels, int width, int height) {
  png_image image{};
  // libpng refuses an image structure whose version is not set.
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  // An Argb such as 0x80FF8020 lies in little-endian memory as the bytes 20 80 FF 80, which is
  // blue, green, red, alpha.
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  // This is a macro that takes the addresses itself, hence no & here, unlike the call below. The
  // row stride of 0 means tightly packed rows.
  EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr));
  std::vector<unsigned char> bytes(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr));
  // The write sets size to the bytes really used, so the buffer is cut to the PNG's true length.
  bytes.resize(size);
  return bytes;
}

// Collects the pixels row by row from the top, the order of kImage: pixel (x, y) is at index y *
// width + x.
std::vector<Argb> ReadAll(Bitmap &bitmap) {
  std::vector<Argb> pixels;
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    for (int x = 0; x < bitmap.GetWidth(); ++x) {
      Argb color = 0;
      EXPECT_EQ(bitmap.GetPixel(x, y, color), Status::Ok);
      pixels.push_back(color);
    }
  }
  return pixels;
}

TEST(BitmapTest, NewBitmapIsTransparentBlackOfItsSize) {
  for (PixelFormat format : {PixelFormat::Argb32, PixelFormat::PArgb32}) {
    Bitmap bitmap(3, 2, format);
    EXPECT_EQ(bitmap.GetLastStatus(), Status::Ok);
    EXPECT_EQ(bitmap.GetWidth(), 3);
    EXPECT_EQ(bitmap.GetHeight(), 2);
    EXPECT_EQ(bitmap.GetPixelFormat(), format);
    EXPECT_EQ(ReadAll(bitmap), std::vector<Argb>(6, 0));
  }
}

TEST(BitmapTest, BadSizeGivesAnEmptyBitmapThatFailsEveryOperation) {
  // Zero, negative and too large sizes end alike: width 0 and an error from each later call,
  // including drawing through a Graphics.
  for (auto [width, height] : {std::pair{0, 5}, {5, -1}, {40000, 1}}) {
    Bitmap bitmap(width, height);
    EXPECT_EQ(bitmap.GetLastStatus(), Status::InvalidParameter);
    EXPECT_EQ(bitmap.GetWidth(), 0);
    Argb color = 0;
    EXPECT_EQ(bitmap.GetPixel(0, 0, color), Status::InvalidParameter);
    BitmapData data;
    EXPECT_EQ(bitmap.LockBits({0, 0, 1, 1}, LockMode::Read, data), Status::InvalidParameter);
    Graphics graphics(bitmap);
    EXPECT_EQ(graphics.Clear(0xFF000000), Status::InvalidParameter);
  }
}

// A failure stays recorded through later successes until GetLastStatus hands it out and resets it
// to Ok. A caller can thus run several calls and ask once at the end.
TEST(BitmapTest, LastStatusIsReadOnce) {
  Bitmap bitmap(2, 2);
  Argb color = 0;
  EXPECT_EQ(bitmap.GetPixel(5, 5, color), Status::InvalidParameter);
  EXPECT_EQ(bitmap.GetPixel(1, 1, color), Status::Ok);  // success keeps the failure
  EXPECT_EQ(bitmap.GetLastStatus(), Status::InvalidParameter);
  EXPECT_EQ(bitmap.GetLastStatus(), Status::Ok);
}

// Locked pixels are straight BGRA; a straight bitmap gives back exactly what was written, even
// after it has been drawn (which makes its premultiplied copy) and drawn into.
TEST(BitmapTest, StraightLockRoundTripKeepsHalfTransparentColours) {
  Bitmap bitmap(4, 3);
  BitmapData data;
  ASSERT_EQ(bitmap.LockBits({1, 1, 2, 2}, LockMode::Write, data), Status::Ok);
  EXPECT_EQ(data.width, 2);
  EXPECT_EQ(data.height, 2);
  // Two pixels of 4 bytes need 8 bytes; the stride may be larger, so rows are reached through
  // data.stride.
  EXPECT_GE(data.stride, 8);
  const unsigned char bgra[] = {0x32, 0x64, 0xC8, 0x80};  // 0x80C86432
  std::memcpy(data.scan0, bgra, 4);
  // scan0 is the corner of the locked rectangle, not of the bitmap. One row and one pixel further
  // is therefore bitmap pixel (2, 2), and scan0 itself is (1, 1).
  std::memcpy(data.scan0 + data.stride + 4, bgra, 4);
  ASSERT_EQ(bitmap.UnlockBits(data), Status::Ok);

  Bitmap target(4, 3, PixelFormat::PArgb32);
  Graphics(target).DrawImage(bitmap, PointF{0, 0}, RectI{0, 0, 4, 3});

  Argb color = 0;
  EXPECT_EQ(bitmap.GetPixel(1, 1, color), Status::Ok);
  EXPECT_EQ(color, 0x80C86432u);
  ASSERT_EQ(bitmap.LockBits({0, 0, 4, 3}, LockMode::Read, data), Status::Ok);
  Argb locked[2];
  // This lock starts at (0, 0), so the same two pixels are now at one row plus 4 bytes and two
  // rows plus 8 bytes.
  std::memcpy(locked, data.scan0 + data.stride + 4, 4);
  std::memcpy(locked + 1, data.scan0 + 2 * data.stride + 8, 4);
  EXPECT_EQ(locked[0], 0x80C86432u);
  EXPECT_EQ(locked[1], 0x80C86432u);
  ASSERT_EQ(bitmap.UnlockBits(data), Status::Ok);

  // Drawing into it is seen by the next read.
  SolidBrush green(0xFF00FF00);
  EXPECT_EQ(Graphics(bitmap).FillRectangle(green, {0, 0, 1, 1}), Status::Ok);
  EXPECT_EQ(bitmap.GetPixel(0, 0, color), Status::Ok);
  EXPECT_EQ(color, 0xFF00FF00u);
  // The fill touched pixel (0, 0) alone; the half-transparent one must not have been recomputed
  // from a premultiplied copy.
  EXPECT_EQ(bitmap.GetPixel(1, 1, color), Status::Ok);
  EXPECT_EQ(color, 0x80C86432u);
}

// A premultiplied bitmap converts on lock and unlock: opaque pixels are exact, half-transparent
// ones keep their straight colour within the rounding of premultiplication.
TEST(BitmapTest, PremultipliedLockConvertsToStraightAndBack) {
  Bitmap bitmap(2, 1, PixelFormat::PArgb32);
  BitmapData data;
  ASSERT_EQ(bitmap.LockBits({0, 0, 2, 1}, LockMode::ReadWrite, data), Status::Ok);
  const Argb written[] = {0xFF102030, 0x80C86432};
  std::memcpy(data.scan0, written, sizeof written);
  ASSERT_EQ(bitmap.UnlockBits(data), Status::Ok);
  Argb color = 0;
  EXPECT_EQ(bitmap.GetPixel(0, 0, color), Status::Ok);
  EXPECT_EQ(color, 0xFF102030u);
  EXPECT_EQ(bitmap.GetPixel(1, 0, color), Status::Ok);
  // Alpha is stored as it is and must match exactly; the colour channels may be off by 2 after
  // being multiplied and divided again.
  EXPECT_EQ(color >> 24, 0x80u);
  EXPECT_NEAR(int(color >> 16 & 0xFF), 0xC8, 2);
  EXPECT_NEAR(int(color >> 8 & 0xFF), 0x64, 2);
  EXPECT_NEAR(int(color & 0xFF), 0x32, 2);
}

TEST(BitmapTest, ReadLockDoesNotWriteBack) {
  Bitmap bitmap(2, 2);
  BitmapData data;
  ASSERT_EQ(bitmap.LockBits({0, 0, 2, 2}, LockMode::Read, data), Status::Ok);
  // Overwrites the first pixel in the locked memory; unlocking must leave the bitmap's own pixel
  // at 0.
  std::memset(data.scan0, 0xFF, 4);
  ASSERT_EQ(bitmap.UnlockBits(data), Status::Ok);
  // Starts at 1 so that a GetPixel that leaves it unset cannot pass as the expected 0.
  Argb color = 1;
  EXPECT_EQ(bitmap.GetPixel(0, 0, color), Status::Ok);
  EXPECT_EQ(color, 0u);
}

// The second rectangle does not overlap the first and is refused all the same, so the lock holds
// for the whole bitmap. Reading, writing and cloning pixels report ObjectBusy meanwhile. The
// refused calls must not disturb the first lock, which still unlocks with Ok.
TEST(BitmapTest, OneLockAtATime) {
  Bitmap bitmap(4, 4);
  BitmapData data, second;
  EXPECT_EQ(bitmap.UnlockBits(data), Status::WrongState);
  ASSERT_EQ(bitmap.LockBits({0, 0, 2, 2}, LockMode::ReadWrite, data), Status::Ok);
  EXPECT_EQ(bitmap.LockBits({2, 2, 2, 2}, LockMode::Read, second), Status::WrongState);
  Argb color = 0;
  EXPECT_EQ(bitmap.GetPixel(0, 0, color), Status::ObjectBusy);
  EXPECT_EQ(bitmap.SetPixel(0, 0, color), Status::ObjectBusy);
  EXPECT_EQ(bitmap.Clone({0, 0, 1, 1}).GetLastStatus(), Status::ObjectBusy);
  EXPECT_EQ(bitmap.UnlockBits(data), Status::Ok);
  EXPECT_EQ(bitmap.GetPixel(0, 0, color), Status::Ok);
}

TEST(BitmapTest, LockNeedsARectangleInsideAndAMode) {
  Bitmap bitmap(4, 4);
  BitmapData data;
  // In a 4 x 4 bitmap these start left of it, end at column 5, have no width, and are one column
  // too wide.
  for (RectI rect : {RectI{-1, 0, 2, 2}, RectI{3, 3, 2, 1}, RectI{0, 0, 0, 1}, RectI{0, 0, 5, 4}})
    EXPECT_EQ(bitmap.LockBits(rect, LockMode::Read, data), Status::InvalidParameter);
  // A mode that asks for neither reading nor writing is refused even though the rectangle fits.
  EXPECT_EQ(bitmap.LockBits({0, 0, 1, 1}, LockMode{0}, data), Status::InvalidParameter);
}

TEST(BitmapTest, SetPixelThenGetPixel) {
  for (PixelFormat format : {PixelFormat::Argb32, PixelFormat::PArgb32}) {
    Bitmap bitmap(3, 3, format);
    // An opaque colour is unchanged by premultiplication, so the same exact value is expected in
    // both formats.
    EXPECT_EQ(bitmap.SetPixel(2, 1, 0xFF336699), Status::Ok);
    EXPECT_EQ(bitmap.SetPixel(3, 0, 0xFF336699), Status::InvalidParameter);
    Argb color = 0;
    EXPECT_EQ(bitmap.GetPixel(2, 1, color), Status::Ok);
    EXPECT_EQ(color, 0xFF336699u);
  }
}

TEST(BitmapTest, DecodesAColourPngFromMemory) {
  std::vector<unsigned char> png = EncodePng(kImage, 3, 2);
  Bitmap bitmap = Bitmap::FromMemory(png.data(), png.size());
  ASSERT_EQ(bitmap.GetLastStatus(), Status::Ok);
  EXPECT_EQ(bitmap.GetWidth(), 3);
  EXPECT_EQ(bitmap.GetHeight(), 2);
  EXPECT_EQ(bitmap.GetPixelFormat(), PixelFormat::Argb32);
  // Includes the fully transparent 0x00123456, whose colour would be lost if decoding went through
  // premultiplied pixels.
  EXPECT_EQ(ReadAll(bitmap), kImage);
}

TEST(BitmapTest, DecodesAPngFile) {
  std::vector<unsigned char> png = EncodePng(kImage, 3, 2);
  // The process id keeps test runs in parallel from using the same file.
  auto path = std::filesystem::temp_directory_path() / ("ferros-draw-" + std::to_string(::getpid()) + ".png");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is read.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(png.data()), std::streamsize(png.size()));
  Bitmap bitmap = Bitmap::FromFile(path.string());
  // Removed before the first assertion, so a failure leaves no file behind; the same path then
  // serves as the missing file.
  std::filesystem::remove(path);
  ASSERT_EQ(bitmap.GetLastStatus(), Status::Ok);
  EXPECT_EQ(ReadAll(bitmap), kImage);

  Bitmap missing = Bitmap::FromFile(path.string());
  EXPECT_EQ(missing.GetLastStatus(), Status::FileNotFound);
  EXPECT_EQ(missing.GetWidth(), 0);
}

// An image file that is no regular file or cannot be read is not found, and nothing waits for a
// FIFO's writer; a large file that is no image is refused by its first bytes.
class BitmapFilesOfOtherKinds : public testing::TestWithParam<BV::Test::SpecialFileCase> {};

TEST_P(BitmapFilesOfOtherKinds, AreRefusedWithoutWaiting) {
  const BV::Test::TemporaryFolder folder;
  const std::string path = folder / "image.png";
  // A non-empty text is the reason why this kind of file could not be made here, and the case is
  // skipped with it.
  if (const std::string skip = BV::Test::MakeSpecialFile(path, GetParam().kind); !skip.empty()) GTEST_SKIP() << skip;
  Status status = Status::Ok;
  EXPECT_TRUE(BV::Test::ReturnsWithoutWaiting(path, [&] { status = Bitmap::FromFile(path).GetLastStatus(); }));
  // Just the huge file gets as far as having its first bytes looked at; the other kinds count as
  // not found.
  EXPECT_EQ(status, GetParam().kind == BV::Test::SpecialFile::Huge ? Status::UnknownImageFormat : Status::FileNotFound);
}

INSTANTIATE_TEST_SUITE_P(Bitmap, BitmapFilesOfOtherKinds, testing::ValuesIn(BV::Test::kSpecialFiles),
                         BV::Test::SpecialFileName);

// The first bytes decide the kind of failure: data that starts with the PNG signature but cannot
// be decoded gives GenericError, anything else UnknownImageFormat. Either way no half-decoded
// image is left, and the width is 0.
TEST(BitmapTest, BadPngDataFailsCleanly) {
  const std::vector<unsigned char> good = EncodePng(kImage, 3, 2);
  std::vector<unsigned char> truncated(good.begin(), good.begin() + good.size() / 2);
  std::vector<unsigned char> corrupted = good;
  // XOR with a non-zero value changes each byte it touches. The last 12 bytes, the closing IEND
  // chunk, stay intact.
  for (size_t i = 40; i < corrupted.size() - 12; ++i) corrupted[i] ^= 0x5A;  // inside the image data
  // The PNG signature is 8 bytes long, so this is recognised as a PNG with nothing after it.
  std::vector<unsigned char> header(good.begin(), good.begin() + 8);
  std::vector<unsigned char> text = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', '!'};
  struct Case {
    const char *name;
    std::vector<unsigned char> bytes;
    Status expected;
  } cases[] = {
      {"truncated", truncated, Status::GenericError},
      {"corrupted", corrupted, Status::GenericError},
      {"signature only", header, Status::GenericError},
      {"not a png", text, Status::UnknownImageFormat},
      {"empty", {}, Status::UnknownImageFormat},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap bitmap = Bitmap::FromMemory(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(bitmap.GetLastStatus(), c.expected);
    EXPECT_EQ(bitmap.GetWidth(), 0);
  }
}

TEST(BitmapTest, CloneCopiesAnAreaExactly) {
  std::vector<unsigned char> png = EncodePng(kImage, 3, 2);
  Bitmap image = Bitmap::FromMemory(png.data(), png.size());
  // Takes columns 1 and 2 of both rows, which are indices 1, 2, 4 and 5 of kImage. The area at x =
  // 2 below would end at column 4 of 3 and is refused.
  Bitmap copy = image.Clone({1, 0, 2, 2});
  ASSERT_EQ(copy.GetLastStatus(), Status::Ok);
  EXPECT_EQ(ReadAll(copy), (std::vector<Argb>{kImage[1], kImage[2], kImage[4], kImage[5]}));
  EXPECT_EQ(image.Clone({2, 0, 2, 2}).GetLastStatus(), Status::InvalidParameter);

  Bitmap surface(2, 2, PixelFormat::PArgb32);
  surface.SetPixel(1, 1, 0x80C86432);
  Bitmap surfaceCopy = surface.Clone({1, 1, 1, 1});
  EXPECT_EQ(surfaceCopy.GetPixelFormat(), PixelFormat::PArgb32);
  // The copy is compared with what the source reads back, not with 0x80C86432, because
  // premultiplied storage may already have rounded it. The different start values keep two failed
  // reads from looking equal.
  Argb original = 0, copied = 1;
  surface.GetPixel(1, 1, original);
  surfaceCopy.GetPixel(0, 0, copied);
  EXPECT_EQ(copied, original);
}

}  // namespace
}  // namespace BV::Platform
