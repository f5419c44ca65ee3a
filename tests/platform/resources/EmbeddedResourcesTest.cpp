/*
 * Checks how a file name becomes a resource name and how a type and that name lead to the embedded
 * bytes. The lookup wants the derived name, so a caller derives it first; a miss comes back as an
 * empty result.
 */
#include "platform/resources/EmbeddedResources.h"
#include "platform/resources/Version.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using BV::Platform::EmbeddedResourceName;
using BV::Platform::FindEmbeddedResource;

TEST(EmbeddedResourceName, UpperCasesAndReplacesDotsAndBlanks) {
  EXPECT_EQ(EmbeddedResourceName("btn_down_focus.png"), "BTN_DOWN_FOCUS_PNG");
  EXPECT_EQ(EmbeddedResourceName("Test Dot.png"), "TEST_DOT_PNG");
  EXPECT_EQ(EmbeddedResourceName("BTN_DOWN_FOCUS.PNG"), "BTN_DOWN_FOCUS_PNG");
}

TEST(FindEmbeddedResource, FindsTheFilesBytesByTypeAndName) {
  const auto quad = FindEmbeddedResource("GDIPLUS", "QUAD_PNG");
  ASSERT_GT(quad.size(), 8u);
  // These eight bytes open every PNG file. memcmp reads all eight, so the size check above has to
  // end the test first.
  EXPECT_EQ(std::memcmp(quad.data(), "\x89PNG\r\n\x1a\n", 8), 0);
  // The file name with a blank is found under its derived name.
  EXPECT_FALSE(FindEmbeddedResource("GDIPLUS", "TEST_DOT_PNG").empty());
}

TEST(FindEmbeddedResource, MissingTypeOrNameIsEmpty) {
  // The same picture is missed under its file name and under another type.
  EXPECT_TRUE(FindEmbeddedResource("GDIPLUS", "quad.png").empty());
  EXPECT_TRUE(FindEmbeddedResource("BVXML", "QUAD_PNG").empty());
  EXPECT_TRUE(FindEmbeddedResource("GDIPLUS", "NOPE_PNG").empty());
}

TEST(VersionRecord, ComesFromTheBuild) {
  EXPECT_STRNE(BV::Platform::VersionRecord::kCompanyName, "");
  EXPECT_STRNE(BV::Platform::VersionRecord::kProductVersion, "");
}

}  // namespace
