/*
 * Checks how a texture side is rounded to its storage size, without a GL context.
 */
#include "framework/renderer/opengl/GLTexture.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(GLTextureTest, PowerOfTwoSizeIsTheSmallestNotBelowUpToTheLargestSide) {
  // Exact powers stay as they are; 20000 is capped at 16384, not raised to 32768.
  const std::pair<int32_t, int32_t> cases[] = {{0, 0},       {1, 1},         {2, 2},         {3, 4},
                                               {300, 512},   {512, 512},     {16383, 16384}, {16384, 16384},
                                               {20000, 16384}};
  for (const auto &[size, expected] : cases) {
    EXPECT_EQ(BV::LGLTexture::PowerOfTwoSize(size), expected) << size;
  }
}

}  // namespace
