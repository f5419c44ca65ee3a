/*
 * Uploads bitmaps and raw pixel images into textures, draws them over the fixture's whole window
 * and reads pixels back, so both the sizes a texture reports and what it shows are checked. The
 * tests need the current GL context of the fixture. Each one fills its texture first, then draws
 * it through a shared helper and compares sample points with one orange.
 */
#include <cstdint>
#include <vector>

#include "framework/renderer/Bitmap.h"
#include "framework/renderer/opengl/GLTexture.h"
#include "framework/renderer/opengl/GLTextureImage.h"

// After our headers: it brings in Xlib.
#include "GLContextFixture.h"

namespace {

using BV::GLTextureImage;
using BV::LGLTexture;
using BV::RCPtr;

using GLTextureGuiTest = GLContextFixture;

const std::array<int, 3> kOrange = {255, 128, 0};

RCPtr<LGLTexture> NewTexture() { return RCPtr<LGLTexture>(new LGLTexture()); }

void DrawWhole(const LGLTexture &texture) {
  // The source rectangle is in the units of GetSourceWidth and GetSourceHeight, not in storage
  // texels, so the same call fits padded, stretched and scaled-down textures.
  const float source[4] = {0, 0, texture.GetSourceWidth(), texture.GetSourceHeight()};
  const float destination[4] = {0, 0, GLContextFixture::kSize, GLContextFixture::kSize};
  texture.Draw(source, destination);
}

using Points = std::initializer_list<std::pair<int, int>>;

// The default points are near the four corners and in the middle, so an image that is offset or
// does not fill the window misses at least one. A channel may be off by 2 to allow for rounding.
void ExpectCovered(const std::array<int, 3> &color, Points points = {{4, 4}, {59, 4}, {4, 59}, {59, 59}, {32, 32}}) {
  for (const auto &[x, y] : points) {
    const auto pixel = GLContextFixture::PixelAt(x, y);
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(pixel[c], color[c], 2) << "channel " << c << " at " << x << ", " << y;
    }
  }
}

TEST_F(GLTextureGuiTest, ABitmapDrawsItsPixelsFromTheCornerOfItsStorage) {
  const auto bitmap = BV::LBitmap::CreateFilledBitmap(300, 200, {1.0f, 128 / 255.0f, 0.0f, 1.0f});
  const auto texture = NewTexture();
  texture->SetBitmap(bitmap);

  EXPECT_EQ(texture->GetBitmap(), bitmap);
  EXPECT_NE(texture->GetName(), LGLTexture::kNoName);
  // Storage sides go up to the next power of two, 300 to 512 and 200 to 256, while the image size
  // stays 300 x 200.
  EXPECT_EQ(texture->GetTextureWidth(), 512);
  EXPECT_EQ(texture->GetTextureHeight(), 256);
  EXPECT_EQ(texture->GetImageWidth(), 300);
  EXPECT_EQ(texture->GetImageHeight(), 200);
  GLint filter = 0;
  GLint wrap = 0;
  // glGetTexParameteriv reads from whichever texture is bound to the target, so this one is bound
  // first.
  glBindTexture(GL_TEXTURE_2D, texture->GetName());
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
  EXPECT_EQ(filter, GL_LINEAR);
  EXPECT_EQ(wrap, GL_CLAMP);

  // Only the image's part of the storage may show: the rest of it holds no pixels.
  DrawWhole(*texture);
  ExpectCovered(kOrange);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLTextureGuiTest, RepeatStretchesTheImageOverTheWholeStorage) {
  // On a little-endian machine 0xFFFF8000 lies in memory as 00 80 FF FF, which GL_BGRA reads as
  // blue 0, green 128, red 255, alpha 255: the expected orange.
  std::vector<uint32_t> pixels(300 * 200, 0xFFFF8000);
  GLTextureImage image;
  image.Wrap(reinterpret_cast<uint8_t *>(pixels.data()), 300 * 4, 4, 300, 200, GL_BGRA, GL_UNSIGNED_BYTE);
  const auto texture = NewTexture();
  texture->Upload(image, GL_RGBA8, LGLTexture::kRepeat);

  // With repeat the image must fill its storage, or the unfilled part would show between the
  // tiles; so its size equals the storage size.
  EXPECT_EQ(texture->GetImageWidth(), 512);
  EXPECT_EQ(texture->GetImageHeight(), 256);
  DrawWhole(*texture);
  ExpectCovered(kOrange);
}

TEST_F(GLTextureGuiTest, AnOversizedRequestIsShrunkUntilTheDriverAcceptsIt) {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  ASSERT_GT(largest, 1);
  const auto texture = NewTexture();
  float width = 2.0f * static_cast<float>(largest);
  float height = 4;
  // Shrinks width and height in place and returns the divisor. If the largest side is 16384, a
  // request of 32768 x 4 with factor 2 becomes 16384 x 2, and multiplying back gives the request
  // exactly.
  const int32_t factor = texture->FitProxySize(&width, &height, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE);

  EXPECT_GE(factor, 2);
  EXPECT_LE(width, static_cast<float>(largest));
  EXPECT_EQ(width * static_cast<float>(factor), 2.0f * static_cast<float>(largest));
  EXPECT_EQ(height * static_cast<float>(factor), 4.0f);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // Null data only allocates storage. The check above has already read the error flag, so the next
  // one speaks for this call alone.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_BGRA,
               GL_UNSIGNED_BYTE, nullptr);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the shrunk size is a real texture";
}

TEST_F(GLTextureGuiTest, AnImageWiderThanTheLargestStorageIsScaledDownAndDraws) {
  const int32_t wide = LGLTexture::kMaxSize + 3616;
  std::vector<uint32_t> pixels(static_cast<size_t>(wide) * 2, 0xFFFF8000);
  GLTextureImage image;
  image.Wrap(reinterpret_cast<uint8_t *>(pixels.data()), wide * 4, 4, wide, 2, GL_BGRA, GL_UNSIGNED_BYTE);
  const auto texture = NewTexture();
  texture->Upload(image, GL_RGBA8, 0);

  // Not an exact size, as the driver's own limit may be below kMaxSize.
  EXPECT_LE(texture->GetTextureWidth(), static_cast<float>(LGLTexture::kMaxSize));
  EXPECT_EQ(texture->GetImageWidth(), texture->GetTextureWidth());
  // The source size keeps the original width although fewer texels are stored, so callers go on
  // addressing the image in its own pixels.
  EXPECT_EQ(texture->GetSourceWidth(), static_cast<float>(wide));
  DrawWhole(*texture);
  // Two rows stretched over the window blend with the clamped border towards the top and bottom.
  ExpectCovered(kOrange, {{4, 32}, {32, 32}, {59, 32}});
}

TEST_F(GLTextureGuiTest, AnAlphaTextureMakesDarkPixelsOpaque) {
  std::vector<uint32_t> pixels(4 * 4, 0xFF000000);
  GLTextureImage image;
  image.Wrap(reinterpret_cast<uint8_t *>(pixels.data()), 16, 4, 4, 4, GL_BGRA, GL_UNSIGNED_BYTE);
  const auto texture = NewTexture();
  texture->Upload(image, GL_ALPHA8, LGLTexture::kNearest);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // An alpha texture has no colour of its own: modulation takes orange from here and the alpha
  // from the texture. Were the black pixels not opaque, blending would let the background through.
  glColor3ub(255, 128, 0);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  DrawWhole(*texture);
  glDisable(GL_BLEND);
  ExpectCovered(kOrange);
}

}  // namespace
