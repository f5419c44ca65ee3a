/*
 * Tests bitmaps from creation to pixel access: loading resources and files through a shared cache,
 * views and copies, filled and recoloured images, and pixel locks. An embedded 2 x 2 image is the
 * common input, and its known pixels are the measure for the results. The cache belongs to the
 * whole process, so where an exact count matters it is compared with one read earlier in the same
 * test. Tests that change pixels work on a Clone, because the loaded object is shared.
 */
#include "framework/renderer/Bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/ThrowText.h"
#include "framework/renderer/Colorizer.h"
#include "platform/resources/EmbeddedResources.h"
#include "support/TestFolders.h"

namespace {

using BV::LBitmap;
using BV::LBitmapData;
using BV::LColorizer;
using BV::RCPtr;
using BV::RectT;
using BV::RGBAColor;
using BV::WString;
using BV::Platform::LockMode;

// Stops just before the line number, so the expected texts do not depend on where in the source an
// exception is thrown.
constexpr const char *kBitmapSource = " : framework/renderer/Bitmap : Line ";

// The embedded 2 x 2 test image: red, green / blue, white at alpha 0x80.
constexpr uint32_t kQuadPixels[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0x80FFFFFF}};

WString Wide(const std::string &text) {
  WString wide;
  wide.AssignFromNarrow(text.c_str());
  return wide;
}

// Returns the PNG as a string that the file tests can write out, cut or damage. Building it from a
// range keeps zero bytes, at which a construction from a C string would end.
std::string QuadPngBytes() {
  const std::span<const uint8_t> bytes = BV::Platform::FindEmbeddedResource("GDIPLUS", "QUAD_PNG");
  return std::string(bytes.begin(), bytes.end());
}

using Bytes = std::vector<uint8_t>;

// The four bytes of the pixel at `pixel`.
Bytes Bytes4(const uint8_t *pixel) { return Bytes(pixel, pixel + 4); }

uint32_t PixelAt(const RCPtr<LBitmap> &bitmap, int32_t x, int32_t y) { return bitmap->GetPixel(x, y).GetARGB(); }

// Taking the array by reference fixes its size at 2 x 2 and lets callers pass a braced list. Rows
// come first, so the index is [y][x]. Only these four pixels are compared; the bitmap's size is
// not.
void ExpectPixels(const RCPtr<LBitmap> &bitmap, const uint32_t (&expected)[2][2]) {
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      EXPECT_EQ(PixelAt(bitmap, x, y), expected[y][x]) << "pixel " << x << ", " << y;
}

RCPtr<LColorizer> SolidColorizer(uint32_t argb) {
  RGBAColor color;
  color.SetARGB(argb);
  return LColorizer::Create(u"solid", LColorizer::kSolidFill, color, color, 0, 0, 0, 0);
}

// The two ends are black and white because a gradient counts as one only when its colours differ.
RCPtr<LColorizer> GradientColorizer(int32_t type) {
  RGBAColor from, to;
  from.SetARGB(0xFF000000);
  to.SetARGB(0xFFFFFFFF);
  return LColorizer::Create(u"fade", type, from, to, 0, 0, 1, 1);
}

// Runs the action and compares the message of the exception it must throw. An exception of another
// type is not caught here and fails the test in the framework. std::domain_error does not derive
// from std::runtime_error, so a caller that names one of them does not accept the other.
template <class Exception, class Action>
void ExpectThrow(Action action, const std::string &head) {
  try {
    action();
    ADD_FAILURE() << "no exception, expected " << head;
  } catch (const Exception &e) {
    ExpectTextWithLine(e, head + kBitmapSource);
  }
}

// ---- loading

TEST(LBitmapLoad, EmbeddedNamesIgnoreCaseAndShareOneObject) {
  const RCPtr<LBitmap> lower = LBitmap::Load(u"::quad.png");
  ASSERT_TRUE(lower);
  // The same address proves that the second spelling found the cached object instead of decoding
  // the image again.
  EXPECT_EQ(LBitmap::Load(u"::QUAD.PNG").Get(), lower.Get());
  EXPECT_EQ(lower->GetRect(), (RectT<int32_t>{0, 0, 2, 2}));
  EXPECT_TRUE(lower->GetName() == u"::quad.png");
  ExpectPixels(lower, kQuadPixels);

  // A blank in the name is "_" in the resource's name.
  const RCPtr<LBitmap> dot = LBitmap::Load(u"::Test Dot.png");
  ASSERT_TRUE(dot);
  EXPECT_EQ(PixelAt(dot, 0, 0), 0xFF0A141Eu);
}

TEST(LBitmapLoad, MissingResourceGivesNullAndLeavesTheCache) {
  // Holding the bitmap keeps its cache entry alive, so the count can change only through the
  // failing loads.
  const RCPtr<LBitmap> held = LBitmap::Load(u"::quad.png");
  const size_t cached = LBitmap::GetCachedCount();
  EXPECT_FALSE(LBitmap::Load(u"::missing.png"));
  // The extension is part of the resource's name, so the name without it finds nothing.
  EXPECT_FALSE(LBitmap::Load(u"::quad"));
  EXPECT_EQ(LBitmap::GetCachedCount(), cached);
  EXPECT_EQ(LBitmap::Load(u"::quad.png").Get(), held.Get());
}

TEST(LBitmapLoad, LeavesTheCacheWithTheLastOutsideReference) {
  const size_t before = LBitmap::GetCachedCount();
  RCPtr<LBitmap> first = LBitmap::Load(u"::quad.png");
  ASSERT_TRUE(first);
  // The count grows by one only if nobody held this image when the test began, so a reference left
  // over from another test would show up here.
  EXPECT_EQ(LBitmap::GetCachedCount(), before + 1);

  // A sub-bitmap holds its parent from outside the cache.
  RCPtr<LBitmap> sub = first->CreateSubBitmap(1, 1, 1, 1);
  first.Reset();
  // The view still refers to its parent, so dropping the caller's reference does not empty the
  // cache entry. Only after the view is gone does the count return to its first value.
  EXPECT_EQ(LBitmap::GetCachedCount(), before + 1);
  EXPECT_EQ(PixelAt(sub, 0, 0), kQuadPixels[1][1]);
  sub.Reset();
  EXPECT_EQ(LBitmap::GetCachedCount(), before);

  // The entry was removed above, so this load has to decode the image and register it afresh.
  const RCPtr<LBitmap> again = LBitmap::Load(u"::quad.png");
  ASSERT_TRUE(again);
  EXPECT_EQ(LBitmap::GetCachedCount(), before + 1);
  EXPECT_EQ(again->GetRefCount(), 2);  // the caller's and the cache's
  ExpectPixels(again, kQuadPixels);
}

// A process may end through exit() with bitmaps in the cache, as Xlib ends one whose display is
// lost: the cache outlives them instead of being torn down under their feet.
TEST(LBitmapLoad, AProcessEndsCleanlyWithBitmapsInTheCache) {
  // EXPECT_EXIT runs the block in a child process, so exit() does not end the test program. The
  // reference is allocated with new and never deleted, which keeps the bitmap cached while static
  // objects are destroyed. Exit code 2 marks a failed load, so a child that never filled the cache
  // cannot pass as a success.
  EXPECT_EXIT(
      {
        // Still in use when the process ends, as the skin's bitmaps are by the controls on the
        // stack of a loop that exit() never returns to.
        static const auto *held = new RCPtr<LBitmap>(LBitmap::Load(u"::quad.png"));
        std::exit(*held && LBitmap::GetCachedCount() >= 1 ? 0 : 2);
      },
      testing::ExitedWithCode(0), "");
}

TEST(LBitmapLoad, ReadsImageFilesKeyedByTheirRealPath) {
  const BV::Test::TemporaryFolder folder;
  BV::Test::WriteTextFile(folder / "quad.png", QuadPngBytes());
  const size_t before = LBitmap::GetCachedCount();

  const RCPtr<LBitmap> bitmap = LBitmap::Load(Wide(folder / "quad.png"));
  ASSERT_TRUE(bitmap);
  ExpectPixels(bitmap, kQuadPixels);
  // "/./" names the same file by another path. Both resolve to one real path, so the object is
  // shared and the cache gains a single entry.
  EXPECT_EQ(LBitmap::Load(Wide(folder.Path() + "/./quad.png")).Get(), bitmap.Get());
  EXPECT_EQ(LBitmap::GetCachedCount(), before + 1);
  // File names keep their case: this one names no file.
  EXPECT_FALSE(LBitmap::Load(Wide(folder / "QUAD.PNG")));
}

TEST(LBitmapLoad, UnreadableFilesFailCleanly) {
  const BV::Test::TemporaryFolder folder;
  const std::string png = QuadPngBytes();
  // The files fail at different depths. The damaged one keeps its first 40 bytes, which cover the
  // 8-byte PNG signature and the 25-byte header chunk, and has the rest overwritten at unchanged
  // length. The image must be longer than 40 bytes, since the subtraction is unsigned.
  const struct {
    const char *name;
    std::string bytes;
  } cases[] = {
      {"truncated.png", png.substr(0, png.size() / 2)},
      {"damaged.png", png.substr(0, 40) + std::string(png.size() - 40, '\x5A')},
      {"text.png", "not an image"},
      {"empty.png", ""},
  };
  const size_t before = LBitmap::GetCachedCount();
  for (const auto &entry : cases) {
    BV::Test::WriteTextFile(folder / entry.name, entry.bytes);
    EXPECT_FALSE(LBitmap::Load(Wide(folder / entry.name))) << entry.name;
  }
  EXPECT_FALSE(LBitmap::Load(Wide(folder / "absent.png")));
  // No failed load may leave an entry behind, not even an empty one.
  EXPECT_EQ(LBitmap::GetCachedCount(), before);
}

// ---- sub-bitmaps and copies

TEST(LBitmapSub, ViewsTheOwnersImage) {
  const RCPtr<LBitmap> top = LBitmap::CreateFilledBitmap(40, 20, RGBAColor{1, 1, 1, 1});
  // A width of 0 selects the whole image; the offset (3, 4) and the height 10 are then ignored.
  const RCPtr<LBitmap> whole = top->CreateSubBitmap(3, 4, 0, 10);
  EXPECT_EQ(whole->GetRect(), (RectT<int32_t>{0, 0, 40, 20}));
  EXPECT_EQ(whole->GetParent().Get(), top.Get());

  // Offsets add up: (10, 5) and (2, 3) give (12, 8). The inner view refers straight to the top
  // bitmap, so the view in between may vanish at the end of this statement.
  const RCPtr<LBitmap> inner = top->CreateSubBitmap(10, 5, 20, 10)->CreateSubBitmap(2, 3, 4, 4);
  EXPECT_EQ(inner->GetRect(), (RectT<int32_t>{12, 8, 4, 4}));
  EXPECT_EQ(inner->GetParent().Get(), top.Get());
  EXPECT_EQ(inner->GetOwnerBitmap(), top.Get());
  // A view has no pixels of its own; image and handle are the owner's.
  EXPECT_EQ(inner->GetImage(), top->GetImage());
  EXPECT_EQ(LBitmap::GetHandle(inner), LBitmap::GetHandle(top));
  EXPECT_NE(LBitmap::GetHandle(top), 0u);
  EXPECT_EQ(LBitmap::GetHandle(RCPtr<LBitmap>()), 0u);
  EXPECT_TRUE((inner->GetPixel(0, 0) == RGBAColor{1, 1, 1, 1}));
}

TEST(LBitmapSub, ReadsPixelsAtItsOffset) {
  const RCPtr<LBitmap> quad = LBitmap::Load(u"::quad.png");
  // The view's (0, 0) is the image's (1, 1). Its (1, 0) would be the image's (2, 1), one column
  // past the right edge.
  const RCPtr<LBitmap> lowerRight = quad->CreateSubBitmap(1, 1, 1, 1);
  EXPECT_EQ(PixelAt(lowerRight, 0, 0), kQuadPixels[1][1]);
  // Outside the image: zeros.
  EXPECT_EQ(PixelAt(lowerRight, 1, 0), 0u);
}

TEST(LBitmapSub, CloneCopiesTheArea) {
  const RCPtr<LBitmap> quad = LBitmap::Load(u"::quad.png");
  // The copied area is the lower row, blue and white. The clone starts at (0, 0) again, has its
  // own handle and no parent, so it does not depend on the source.
  const RCPtr<LBitmap> copy = quad->CreateSubBitmap(0, 1, 2, 1)->Clone();
  EXPECT_EQ(copy->GetRect(), (RectT<int32_t>{0, 0, 2, 1}));
  EXPECT_FALSE(copy->GetParent());
  EXPECT_NE(LBitmap::GetHandle(copy), LBitmap::GetHandle(quad));
  EXPECT_EQ(PixelAt(copy, 0, 0), kQuadPixels[1][0]);
  EXPECT_EQ(PixelAt(copy, 1, 0), kQuadPixels[1][1]);
}

// ---- made bitmaps

TEST(LBitmapMade, FilledBitmapShowsItsWholeImage) {
  const RCPtr<LBitmap> red = LBitmap::CreateFilledBitmap(2, 3, RGBAColor{1, 0, 0, 1});
  EXPECT_EQ(red->GetRect(), (RectT<int32_t>{0, 0, 2, 3}));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x)
      EXPECT_EQ(PixelAt(red, x, y), 0xFFFF0000u);
  // The lock reports the size of the underlying image, which shows that it is no larger than the
  // rectangle above.
  const RCPtr<LBitmapData> data = red->LockBits();
  EXPECT_EQ(data->GetWidth(), 2);
  EXPECT_EQ(data->GetHeight(), 3);
}

TEST(LBitmapMade, ColorizedBitmapWeighsTheAlpha) {
  // The factor weighs only the alpha: 0xFF x 0.5 is 127.5, rounded to 0x80, while the colour bytes
  // 33, 66 and 99 stay as they are.
  const RCPtr<LBitmap> bitmap = LBitmap::CreateColorizedBitmap(SolidColorizer(0xFF336699), 0.5f, 3, 1);
  EXPECT_EQ(bitmap->GetRect(), (RectT<int32_t>{0, 0, 3, 1}));
  EXPECT_EQ(PixelAt(bitmap, 2, 0), 0x80336699u);
}

TEST(LBitmapMade, UnavailableAndInvalidRequestsThrow) {
  const RCPtr<LColorizer> solid = SolidColorizer(0xFFFFFFFF);
  const RCPtr<LBitmap> quad = LBitmap::Load(u"::quad.png");
  ExpectThrow<std::runtime_error>([] { LBitmap::CreateFilledBitmap(0, 3, RGBAColor{}); },
                                  "Runtime Error : BV::LBitmap::CreateFilledBitmap");
  ExpectThrow<std::runtime_error>([&] { LBitmap::CreateColorizedBitmap(solid, 1, 2, -1); },
                                  "Runtime Error : BV::LBitmap::CreateColorizedBitmap");
  // Both gradient types are refused with the same message, whether a new bitmap is to be filled or
  // an existing one recoloured.
  for (int32_t type : {LColorizer::kLinearGradient, LColorizer::kRadialGradient}) {
    ExpectThrow<std::domain_error>(
        [&] { LBitmap::CreateColorizedPartBitmap(nullptr, GradientColorizer(type), 1, 2, 2, nullptr); },
        "Domain Error : BV::LBitmap::CreateGradientFilledBitmap");
    ExpectThrow<std::domain_error>([&] { LBitmap::ApplyColorizer(quad->Clone(), GradientColorizer(type), 1); },
                                   "Domain Error : BV::LBitmap::CreateGradientFilledBitmap");
  }
  // The first and the last argument can each supply the image, but giving both at once is refused.
  ExpectThrow<std::domain_error>([&] { LBitmap::CreateColorizedPartBitmap(quad, solid, 1, 2, 2, quad); },
                                 "Domain Error : BV::LBitmap::ApplyColorizer");
  ExpectThrow<std::runtime_error>([&] { LBitmap::ApplyColorizer(nullptr, solid, 1); },
                                  "Runtime Error : BV::LBitmap::ApplyColorizer");
  // A clone is passed here so that the missing colorizer is the only thing wrong with the call.
  ExpectThrow<std::runtime_error>([&] { LBitmap::ApplyColorizer(quad->Clone(), nullptr, 1); },
                                  "Runtime Error : BV::LBitmap::ApplyColorizer");
}

// ---- recolouring

TEST(LBitmapColorize, BlendsTheColourIntoEachPixelKeepingItsAlpha) {
  // The expected pixels are indexed [y][x], and their alpha is the source's in every case. Factor
  // 1 with an opaque colour replaces the colour bytes, factor 0 leaves them. At half weight with
  // white, a 0 byte becomes 127.5, rounded to 0x80. In the last case alpha 0x80 weighs 128/255, so
  // black reduces 255 to 127, which is 0x7F.
  const struct {
    uint32_t color;
    float factor;
    uint32_t expected[2][2];
  } cases[] = {
      {0xFF204060, 1.0f, {{0xFF204060, 0xFF204060}, {0xFF204060, 0x80204060}}},
      {0xFF204060, 0.0f, {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0x80FFFFFF}}},
      // Half weight: old x 0.5 + colour x 0.5, rounded.
      {0xFFFFFFFF, 0.5f, {{0xFFFF8080, 0xFF80FF80}, {0xFF8080FF, 0x80FFFFFF}}},
      // The colour's own alpha weighs too.
      {0x80000000, 1.0f, {{0xFF7F0000, 0xFF007F00}, {0xFF00007F, 0x807F7F7F}}},
  };
  for (const auto &entry : cases) {
    SCOPED_TRACE(entry.color);
    // Each case gets a fresh clone; otherwise it would blend into the result of the case before.
    const RCPtr<LBitmap> copy = LBitmap::Load(u"::quad.png")->Clone();
    LBitmap::ApplyColorizer(copy, SolidColorizer(entry.color), entry.factor);
    ExpectPixels(copy, entry.expected);
  }
}

TEST(LBitmapColorize, RecoloursOnlyTheSubBitmapsArea) {
  const RCPtr<LBitmap> copy = LBitmap::Load(u"::quad.png")->Clone();
  // The view covers column 1 in both rows, so green and white turn black in the owner's image
  // while red and blue keep their colours.
  LBitmap::ApplyColorizer(copy->CreateSubBitmap(1, 0, 1, 2), SolidColorizer(0xFF000000), 1);
  ExpectPixels(copy, {{0xFFFF0000, 0xFF000000}, {0xFF0000FF, 0x80000000}});
}

TEST(LBitmapColorize, PartBitmapIsARecolouredCopy) {
  const RCPtr<LBitmap> quad = LBitmap::Load(u"::quad.png");
  const RCPtr<LColorizer> black = SolidColorizer(0xFF000000);
  const uint32_t recoloured[2][2] = {{0xFF000000, 0xFF000000}, {0xFF000000, 0x80000000}};
  // The image may come as the first or the last argument. The 9 x 9 size passed with it does not
  // alter the pixels compared, and the source itself stays unchanged.
  ExpectPixels(LBitmap::CreateColorizedPartBitmap(quad, black, 1, 9, 9, nullptr), recoloured);
  ExpectPixels(LBitmap::CreateColorizedPartBitmap(nullptr, black, 1, 9, 9, quad), recoloured);
  ExpectPixels(quad, kQuadPixels);

  // Without any image the size arguments count, and the result is a solid area of 4 x 5.
  const RCPtr<LBitmap> filled = LBitmap::CreateColorizedPartBitmap(nullptr, black, 1, 4, 5, nullptr);
  EXPECT_EQ(filled->GetRect(), (RectT<int32_t>{0, 0, 4, 5}));
  EXPECT_EQ(PixelAt(filled, 3, 4), 0xFF000000u);
}

TEST(LBitmapColorize, LockedPixelsCannotBeRecoloured) {
  const RCPtr<LBitmap> copy = LBitmap::Load(u"::quad.png")->Clone();
  // The lock lives to the end of the test, so the recolouring below meets an image that is still
  // locked.
  const RCPtr<LBitmapData> lock = copy->LockBits();
  ExpectThrow<std::runtime_error>([&] { LBitmap::ApplyColorizer(copy, SolidColorizer(0xFF000000), 1); },
                                  "Runtime Error : BV::LBitmap::ApplyColorizer");
}

// ---- pixel locking

TEST(LBitmapData, GivesStraightBgraRows) {
  const RCPtr<LBitmap> quad = LBitmap::Load(u"::quad.png");
  // A sub-bitmap locks its owner's whole area.
  const RCPtr<LBitmapData> data = quad->CreateSubBitmap(1, 1, 1, 1)->LockBits();
  ASSERT_EQ(data->GetWidth(), 2);
  ASSERT_EQ(data->GetHeight(), 2);
  // Two pixels of four bytes need 8 bytes; a row may be longer, so code that steps between rows
  // must use the pitch and not the width.
  EXPECT_GE(data->GetPitch(), 8);
  const uint8_t *red = data->GetPixelPointer(0, 0);
  // The bytes lie in the order blue, green, red, alpha, so 0xFFFF0000 is stored as 00 00 FF FF.
  EXPECT_EQ(Bytes4(red), (Bytes{0x00, 0x00, 0xFF, 0xFF}));
  const uint8_t *white = data->GetPixelAddress(1, 1);
  // One pitch leads down to the second row and four bytes lead right to the second pixel.
  EXPECT_EQ(white, red + data->GetPitch() + 4);
  // The colour bytes stay at FF beside alpha 0x80; premultiplied pixels would hold 80 there.
  EXPECT_EQ(Bytes4(white), (Bytes{0xFF, 0xFF, 0xFF, 0x80}));
  // One lock at a time.
  EXPECT_EQ(quad->LockBits()->GetWidth(), 0);
}

TEST(LBitmapData, WriteLockStoresThePixelsBack) {
  const RCPtr<LBitmap> copy = LBitmap::Load(u"::quad.png")->Clone();
  {
    // The lock is constructed directly to ask for write access. The block ends its life, and that
    // is when the changed pixels are stored back, so they are read only after the brace.
    const RCPtr<LBitmapData> data(new LBitmapData(copy, LockMode::ReadWrite));
    uint8_t *pixel = data->GetPixelPointer(1, 0);
    pixel[0] = 0x11;
    pixel[1] = 0x22;
    pixel[2] = 0x33;
    pixel[3] = 0x44;
  }
  // The bytes 11, 22, 33, 44 are blue, green, red and alpha, which read as ARGB give 0x44332211.
  EXPECT_EQ(PixelAt(copy, 1, 0), 0x44332211u);
  EXPECT_EQ(PixelAt(copy, 0, 0), kQuadPixels[0][0]);
  // The lock is gone with the buffer.
  EXPECT_EQ(copy->LockBits()->GetWidth(), 2);
}

}  // namespace
