/*
 * Checks the free functions that reach the application through a global pointer: the pointer
 * itself, the message box and the lookup of localized texts, each with and without an application.
 * An application registers itself when created and is gone with its last reference. Tests hold it
 * in a local, so the next test starts without one, which the null assertions rely on.
 */
#include "framework/core/ApplicationServices.h"

#include <gtest/gtest.h>

#include "framework/core/StringT.h"
#include "framework/core/StringTable.h"
#include "support/TestApplication.h"

namespace {

using BV::GetApplication;
using BV::GetLocalizedString;
using BV::IApplicationServices;
using BV::ShowAppMessageBox;
using BV::Test::TestApplication;

BV::RCPtr<BV::LStringTable> TableOf(const char16_t *id, const char16_t *text) {
  const BV::RCPtr<BV::LStringTable> table = BV::LStringTable::Create();
  table->SetString(id, text);
  return table;
}

TEST(ApplicationPointerTest, RefersToTheApplicationObjectForItsLifetime) {
  ASSERT_EQ(GetApplication(), nullptr);
  BV::RCPtr<TestApplication> application = TestApplication::Create();
  EXPECT_EQ(GetApplication(), static_cast<IApplicationServices *>(application.Get()));
  // The local holds the last reference, so the reset destroys the object, and the pointer must not
  // be left dangling.
  application.Reset();
  EXPECT_EQ(GetApplication(), nullptr);
}

TEST(ShowAppMessageBoxTest, GoesThroughTheApplicationsMessageBox) {
  const BV::RCPtr<TestApplication> application = TestApplication::Create();
  // A result other than 0 tells an answer passed through from the 0 returned without an
  // application.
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

TEST(GetLocalizedStringTest, GivesTheApplicationTablesTextAndEmptyWithoutAnEntry) {
  // The second table is the application's and the only one searched; the first holds the
  // framework's texts. Identifiers are matched with their case, so open_caption finds nothing.
  const BV::RCPtr<TestApplication> application =
      TestApplication::Create(TableOf(u"EDIT_COPY", u"Copy"), TableOf(u"OPEN_CAPTION", u"Open Program"));
  EXPECT_EQ(GetLocalizedString(u"OPEN_CAPTION"), BV::WString(u"Open Program"));
  EXPECT_TRUE(GetLocalizedString(u"open_caption").IsEmpty());
  EXPECT_TRUE(GetLocalizedString(u"EDIT_COPY").IsEmpty()) << "the framework's texts are not a fallback";
}

TEST(GetLocalizedStringTest, IsEmptyWithoutApplicationOrTable) {
  ASSERT_EQ(GetApplication(), nullptr);
  EXPECT_TRUE(GetLocalizedString(u"OPEN_CAPTION").IsEmpty());
  // An application without tables separates the missing table from the missing application above.
  const BV::RCPtr<TestApplication> application = TestApplication::Create();
  EXPECT_TRUE(GetLocalizedString(u"OPEN_CAPTION").IsEmpty());
}

}  // namespace
