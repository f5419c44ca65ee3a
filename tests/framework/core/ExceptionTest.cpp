/*
 * Pins down the text of the framework's exceptions, which joins kind, message, method, file and
 * line with " : ", and the macros that build it. The exceptions are caught both through
 * ExceptionBase and through the standard types, since handlers may use either. Result codes,
 * source names and copying are checked on their own.
 */
#include "framework/core/Exception.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

[[noreturn]] void ThrowRuntimeWithoutMessage() { BV_THROW(std::runtime_error, "", "BV::Sample::Method"); }

TEST(ResultToString, FormatsUnsignedUpperHex) {
  // Error codes are negative as signed numbers but print as unsigned hex, and without padding, so
  // 1 stays a single digit.
  EXPECT_EQ(BV::ResultToString(E_INVALIDARG), "BVRESULT = 80070057");
  EXPECT_EQ(BV::ResultToString(static_cast<BVRESULT>(0x8000A003u)), "BVRESULT = 8000A003");
  EXPECT_EQ(BV::ResultToString(1), "BVRESULT = 1");
  EXPECT_EQ(BV::ResultToString(E_FAIL), "BVRESULT = 80004005");
}

TEST(ExceptionText, NamesKindMessageMethodFileAndLine) {
  // The throw must stay exactly two lines below this one, because its own line number is part of
  // the expected text.
  const int line = __LINE__ + 2;
  try {
    BV_THROW(std::logic_error, "Undo() not implemented", "BV::LSample::Undo");
  } catch (const BV::ExceptionBase &e) {
    const std::string expected = "Logic Error : Undo() not implemented : BV::LSample::Undo : " +
                                 BV::SourceName(__FILE__) + " : Line " + std::to_string(line);
    EXPECT_EQ(e.What(), expected);
    // A cast across the hierarchy reaches the standard side of the same object; both sides must
    // give the same text.
    EXPECT_STREQ(e.What(), dynamic_cast<const std::exception &>(e).what());
  }
}

TEST(ExceptionText, WithoutMessageHasFourParts) {
  try {
    ThrowRuntimeWithoutMessage();
  } catch (const std::runtime_error &e) {
    const std::string text = e.what();
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("Runtime Error : BV::Sample::Method : ", 0), 0u) << text;
    size_t separators = 0;
    for (size_t at = text.find(" : "); at != std::string::npos; at = text.find(" : ", at + 1))
      ++separators;
    // Kind, method, file and line need three separators; an empty message must not leave an empty
    // part, which would make four.
    EXPECT_EQ(separators, 3u);
  }
}

TEST(ExceptionText, SourceNameDropsExtensionOnly) {
  EXPECT_EQ(BV::SourceName("framework/core/RefCountedObject.h"), "framework/core/RefCountedObject");
  // The dot belongs to a folder, so it does not start an extension.
  EXPECT_EQ(BV::SourceName("a.b/File"), "a.b/File");
  // The build maps src/ away, so a throw site in the code base names its path below src/.
  EXPECT_EQ(BV::SourceName(__FILE__).find('.'), std::string::npos);
}

TEST(ExceptionKinds, EachKindHasItsWord) {
  // Gives an empty string if nothing is thrown, which fails the comparison; an exception without
  // ExceptionBase would escape.
  auto textOf = [](auto thrower) -> std::string {
    try {
      thrower();
    } catch (const BV::ExceptionBase &e) {
      return e.What();
    }
    return {};
  };
  EXPECT_EQ(textOf([] { BV_THROW(std::out_of_range, "i", "M"); }).substr(0, 15), "Out of Range : ");
  EXPECT_EQ(textOf([] { BV_THROW(std::domain_error, "d", "M"); }).substr(0, 15), "Domain Error : ");
  EXPECT_EQ(textOf([] { BV_THROW(std::invalid_argument, "a", "M"); }).substr(0, 19),
            "Invalid Argument : ");
  // Allocation failure is the exception to the pattern: bare text without kind, method or line.
  EXPECT_EQ(textOf([] { BV::ThrowAllocationFailure(); }), "bad allocation");
}

TEST(FailedResultPattern, ThrowsOnlyForNegativeResults) {
  // S_FALSE is 1, so a test for "not S_OK" would wrongly throw here.
  EXPECT_NO_THROW(BV_THROW_IF_FAILED(S_FALSE, "LRootModuleEngine::Initialize"));
  EXPECT_NO_THROW(BV_THROW_IF_FAILED(S_OK, "LRootModuleEngine::Initialize"));
  try {
    BV_THROW_IF_FAILED(E_FAIL, "LRootModuleEngine::Initialize");
    FAIL() << "no exception";
  } catch (const BV::FailedResultException &e) {
    EXPECT_EQ(std::string(e.what()).rfind(
                  "Failed Result : BVRESULT = 80004005 : LRootModuleEngine::Initialize : ", 0),
              0u);
  }
}

TEST(ExceptionCopy, KeepsItsTextAfterTheOriginalDies) {
  auto original = std::make_unique<BV::Exception<std::runtime_error>>("Runtime Error : x : M : f : Line 1");
  BV::Exception<std::runtime_error> copy(*original);
  // Destroying the original first means the copy has to own its text and cannot point into the
  // other object.
  original.reset();
  EXPECT_STREQ(copy.What(), "Runtime Error : x : M : f : Line 1");
}

}  // namespace
