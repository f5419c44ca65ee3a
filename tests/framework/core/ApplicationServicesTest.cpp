#include "framework/core/ApplicationServices.h"

#include <gtest/gtest.h>

#include "framework/core/StringT.h"
#include "support/TestApplication.h"

namespace {

using BV::GetApplication;
using BV::IApplicationServices;
using BV::ShowAppMessageBox;
using BV::Test::TestApplication;

TEST(ApplicationPointerTest, RefersToTheApplicationObjectForItsLifetime) {
  ASSERT_EQ(GetApplication(), nullptr);
  BV::RCPtr<TestApplication> application = TestApplication::Create();
  EXPECT_EQ(GetApplication(), static_cast<IApplicationServices *>(application.Get()));
  application.Reset();
  EXPECT_EQ(GetApplication(), nullptr);
}

TEST(ShowAppMessageBoxTest, GoesThroughTheApplicationsMessageBox) {
  const BV::RCPtr<TestApplication> application = TestApplication::Create();
  application->SetMessageBoxResult(2);
  EXPECT_EQ(ShowAppMessageBox(u"The file could not be read.", u"Load", 0x10), 2);
  EXPECT_EQ(application->GetMessageBoxCount(), 1);
  EXPECT_TRUE(application->GetLastMessageText().Equals(u"The file could not be read."));
  EXPECT_TRUE(application->GetLastMessageCaption().Equals(u"Load"));
  EXPECT_EQ(application->GetLastMessageStyle(), 0x10u);
}

TEST(ShowAppMessageBoxTest, WithoutApplicationShowsNothingAndReturnsZero) {
  ASSERT_EQ(GetApplication(), nullptr);
  EXPECT_EQ(ShowAppMessageBox(u"text", u"caption", 0), 0);
}

}  // namespace
