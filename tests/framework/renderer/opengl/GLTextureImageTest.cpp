/*
 * Checks the client-side pixel buffer on its own, with no GL context: conversion to alpha, the
 * handover of ownership, and the unpack alignment worked out from a stride. An image starts by
 * wrapping the caller's memory and comes to own a buffer only once it is converted, which the
 * ownership test relies on.
 */
#include "framework/renderer/opengl/GLTextureImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>


namespace {

using BV::GLTextureImage;

TEST(GLTextureImageTest, ConvertToAlphaMakesDarkOpaqueAndWhiteOrClearTransparent) {
  struct Case {
    uint32_t pixel;
    uint8_t alpha;
  };
  // The alpha is not plainly 255 minus the brightness: that would give 127 for 0x80 and 254 for
  // 0x01, where 128 and 255 are expected.
  const Case cases[] = {
      {0x00000000, 0}, {0xFFFFFFFF, 0}, {0xFF000000, 255}, {0xFF808080, 128}, {0xFF010101, 255},
  };
  // One row of five pixels, with slack at the end of the row.
  std::vector<uint8_t> pixels(24, 0xAB);
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::memcpy(pixels.data() + 4 * i, &cases[i].pixel, 4);
  }
  GLTextureImage image;
  image.Wrap(pixels.data(), 24, 4, 5, 1, GL_BGRA, GL_UNSIGNED_BYTE);
  image.ConvertToAlpha();

  EXPECT_EQ(image.GetFormat(), static_cast<GLenum>(GL_ALPHA));
  EXPECT_EQ(image.GetType(), static_cast<GLenum>(GL_UNSIGNED_BYTE));
  EXPECT_TRUE(image.GetOwns());
  EXPECT_EQ(image.GetBytesPerPixel(), 1);
  EXPECT_EQ(image.GetWidth(), 5);
  EXPECT_EQ(image.GetHeight(), 1);
  // Five one-byte pixels are padded to the next multiple of four.
  EXPECT_EQ(image.GetStride(), 8);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(image.GetPixels()[i], cases[i].alpha) << "pixel " << std::hex << cases[i].pixel;
  }
  EXPECT_EQ(pixels[0], 0x00) << "the wrapped memory is the caller's and stays untouched";
}

TEST(GLTextureImageTest, MoveFromTakesOwnershipAndClearsTheSource) {
  uint8_t pixels[8] = {};
  GLTextureImage wrapped;
  wrapped.Wrap(pixels, 8, 4, 2, 1, GL_BGRA, GL_UNSIGNED_BYTE);
  // Converting gives the image a buffer of its own; merely wrapped memory would leave no ownership
  // to hand over.
  wrapped.ConvertToAlpha();
  uint8_t *owned = wrapped.GetPixels();

  GLTextureImage taker;
  taker.MoveFrom(wrapped);
  EXPECT_EQ(taker.GetPixels(), owned);
  EXPECT_TRUE(taker.GetOwns());
  EXPECT_EQ(wrapped.GetPixels(), nullptr);
  EXPECT_FALSE(wrapped.GetOwns());
  EXPECT_EQ(wrapped.GetWidth(), 0);
  EXPECT_EQ(wrapped.GetStride(), 0);
}

TEST(GLTextureImageTest, UnpackAlignmentFollowsTheRemainderOfTheStride) {
  struct Case {
    int32_t stride;
    int32_t bytesPerPixel;
    GLint alignment;
  };
  // The expected value is the smallest power of two above stride modulo pixel size: 10 % 3 = 1
  // gives 2, 11 % 4 = 3 gives 4, 14 % 8 = 6 gives 8, and no remainder gives 1.
  const Case cases[] = {{1200, 4, 1}, {7, 1, 1}, {9, 3, 1}, {10, 3, 2}, {11, 4, 4}, {13, 4, 2}, {14, 8, 8}};
  for (const Case &c : cases) {
    EXPECT_EQ(GLTextureImage::UnpackAlignment(c.stride, c.bytesPerPixel), c.alignment)
        << c.stride << " bytes, " << c.bytesPerPixel << " per pixel";
  }
}

}  // namespace
