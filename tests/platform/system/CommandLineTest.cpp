/*
 * Checks that arguments are joined into one line that splits back into the same arguments. Those
 * that are empty or hold a blank, tab or quote are put in quotes.
 */
#include "platform/system/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using BV::Platform::BuildCommandLine;

// In the case a\"b the backslash before the quote is doubled and the quote gets one of its own,
// which makes three backslashes in the line.
TEST(CommandLine, JoinsArgumentsQuotingWhereTheStandardSplittingNeedsIt) {
  const struct {
    std::vector<const char *> argv;
    std::string line;
  } cases[] = {
      {{"/usr/bin/ferros-editor"}, "/usr/bin/ferros-editor"},
      {{"/usr/bin/ferros-editor", "-DEBUG_CONSOLE:5000:myhost"}, "/usr/bin/ferros-editor -DEBUG_CONSOLE:5000:myhost"},
      {{"/opt/my apps/ferros-editor", "a b", "c"}, "\"/opt/my apps/ferros-editor\" \"a b\" c"},
      {{"prog", ""}, "prog \"\""},
      {{"prog", "tab\there"}, "prog \"tab\there\""},
      {{"prog", "say \"hi\""}, "prog \"say \\\"hi\\\"\""},
      // Backslashes are doubled only before a quote and before the closing quote.
      {{"prog", "a\\\"b"}, "prog \"a\\\\\\\"b\""},
      {{"prog", "dir with\\"}, "prog \"dir with\\\\\""},
      {{"prog", "C:\\plain\\"}, "prog C:\\plain\\"},
      {{"prog", "Grüße"}, "prog Grüße"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(BuildCommandLine(static_cast<int>(c.argv.size()), c.argv.data()), c.line) << c.line;
  // With a count of 0 the null array must not be read.
  EXPECT_EQ(BuildCommandLine(0, nullptr), "");
}

}  // namespace
