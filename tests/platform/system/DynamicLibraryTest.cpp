/*
 * Follows a library from opening through lookup to closing, with the C maths library as the
 * subject. A failed open or lookup names what was missing in Error().
 */
#include "platform/system/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using BV::Platform::DynamicLibrary;

TEST(DynamicLibrary, LoadsALibraryAndFindsItsFunctions) {
  DynamicLibrary library;
  ASSERT_TRUE(library.Open("libm.so.6")) << library.Error();
  EXPECT_TRUE(library.IsOpen());
  using CosFunction = double (*)(double);
  // The cast alone supplies the signature, which has to match the real cos, as a lookup by name
  // knows no types.
  const auto cosine = reinterpret_cast<CosFunction>(library.Symbol("cos"));
  ASSERT_NE(cosine, nullptr) << library.Error();
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_DOUBLE_EQ(cosine(M_PI), -1.0);

  EXPECT_EQ(library.Symbol("ZORP_NoSuchFunction"), nullptr);
  EXPECT_NE(library.Error().find("ZORP_NoSuchFunction"), std::string::npos) << library.Error();

  // The cosine pointer must not be called from here on, as its code may be unloaded.
  library.Close();
  EXPECT_FALSE(library.IsOpen());
  EXPECT_EQ(library.Symbol("cos"), nullptr);
  EXPECT_FALSE(library.Error().empty());
}

TEST(DynamicLibrary, ReportsALibraryThatDoesNotLoad) {
  DynamicLibrary library;
  EXPECT_FALSE(library.Open("/nonexistent/libDeviceControlClient.so"));
  EXPECT_FALSE(library.IsOpen());
  EXPECT_NE(library.Error().find("/nonexistent/libDeviceControlClient.so"), std::string::npos)
      << library.Error();
}

}  // namespace
