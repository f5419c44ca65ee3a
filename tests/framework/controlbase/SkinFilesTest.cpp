// Skins and string tables read from a folder instead of the program's own resources.
#include <gtest/gtest.h>

#include <string>

#include "framework/controlbase/SkinSource.h"
#include "support/SpecialFiles.h"
#include "support/TestFolders.h"

namespace BV {
namespace {

// A document file that is no regular file, cannot be read or is far larger than any skin is not
// read, and nothing waits for a FIFO's writer.
class SkinFilesOfOtherKinds : public testing::TestWithParam<BV::Test::SpecialFileCase> {};

TEST_P(SkinFilesOfOtherKinds, AreNotReadAndNeverWaitedFor) {
  const BV::Test::TemporaryFolder folder;
  const std::string path = folder / "Skins.xml";
  if (const std::string skip = BV::Test::MakeSpecialFile(path, GetParam().kind); !skip.empty())
    GTEST_SKIP() << skip;
  SkinSource source;
  BVRESULT result = S_OK;
  EXPECT_TRUE(BV::Test::ReturnsWithoutWaiting(path, [&] { result = source.Load(WString(path.c_str())); }));
  EXPECT_EQ(result, E_FAIL);
  EXPECT_EQ(source.GetLength(), 0u);
}

INSTANTIATE_TEST_SUITE_P(SkinFiles, SkinFilesOfOtherKinds, testing::ValuesIn(BV::Test::kSpecialFiles),
                         BV::Test::SpecialFileName);

}  // namespace
}  // namespace BV
