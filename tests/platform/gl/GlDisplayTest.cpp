/*
 * Both ways to get a GlDisplay, opening by name and borrowing a connection, report NoDisplay with
 * a null value when there is no display to use.
 */
#include "platform/gl/GlDisplay.h"

#include <gtest/gtest.h>

namespace {

using BV::Platform::GlDisplay;
using BV::Platform::GlFailure;

TEST(GlDisplay, UnreachableDisplayIsAnErrorResult) {
  const auto opened = GlDisplay::Open(":4711");
  EXPECT_EQ(opened.error.failure, GlFailure::NoDisplay);
  EXPECT_NE(opened.error.text.find(":4711"), std::string::npos) << opened.error.text;
  EXPECT_EQ(opened.value, nullptr);

  const auto borrowed = GlDisplay::Borrow(nullptr);
  EXPECT_EQ(borrowed.error.failure, GlFailure::NoDisplay);
  EXPECT_EQ(borrowed.value, nullptr);
}

}  // namespace
