/*
 * Checks how the home, configuration, documents and executable folders are found from environment
 * variables, user-dirs.dirs and /proc. The fixture replaces the relevant variables before each of
 * its tests, and a test narrows that setup with further ScopedVariable objects or a written file
 * before asking for the folder. Expected paths carry no trailing slash, even where the input has
 * one.
 */
#include "platform/system/SpecialFolders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TestFolders.h"

namespace {

using namespace BV::Platform;
using BV::Test::ScopedVariable;
using BV::Test::TemporaryFolder;
using BV::Test::WriteTextFile;

// Home and configuration folders under a temporary folder.
class SpecialFolders : public testing::Test {
protected:
  // Must stay ahead of mConfigHome, whose initializer reads this path; members are built in
  // declaration order.
  TemporaryFolder mFolder;
  ScopedVariable mHome{"HOME", "/home/tester"};
  ScopedVariable mConfigHome{"XDG_CONFIG_HOME", mFolder.Path().c_str()};
  ScopedVariable mConfigDirs{"XDG_CONFIG_DIRS", nullptr};
};

TEST_F(SpecialFolders, UserConfigComesFromXdgConfigHomeElseHome) {
  EXPECT_EQ(GetUserConfigFolder(), mFolder.Path());
  {
    ScopedVariable trailing("XDG_CONFIG_HOME", "/tmp/conf/");
    EXPECT_EQ(GetUserConfigFolder(), "/tmp/conf");
  }
  {
    // A relative path is not a valid value.
    ScopedVariable relative("XDG_CONFIG_HOME", "conf");
    EXPECT_EQ(GetUserConfigFolder(), "/home/tester/.config");
  }
  ScopedVariable unset("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(GetUserConfigFolder(), "/home/tester/.config");
}

TEST_F(SpecialFolders, HomeFallsBackToThePasswordEntry) {
  ScopedVariable unset("HOME", nullptr);
  const std::string home = GetHomeFolder();
  EXPECT_FALSE(home.empty());
  EXPECT_EQ(home.front(), '/');
}

TEST_F(SpecialFolders, CommonConfigIsTheFirstAbsoluteXdgConfigDir) {
  EXPECT_EQ(GetCommonConfigFolder(), "/etc/xdg");
  // The relative entry is skipped and /opt/conf/ is taken without its slash, so the /etc/xdg entry
  // does not count.
  ScopedVariable dirs("XDG_CONFIG_DIRS", "relative:/opt/conf/:/etc/xdg");
  EXPECT_EQ(GetCommonConfigFolder(), "/opt/conf");
}

TEST_F(SpecialFolders, DocumentsAsUserDirsDirsSays) {
  struct Case {
    const char *file;  // nullptr: no user-dirs.dirs
    const char *documents;
  };
  // Home is the answer whenever no line qualifies. Of two valid assignments the later counts, so a
  // then b gives /home/tester/b, and $HOME is expanded only as a whole name: $HOMEX/docs is
  // rejected.
  const Case cases[] = {
      {nullptr, "/home/tester"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
       "/home/tester/Dokumente"},
      {"XDG_DOCUMENTS_DIR=\"/data/docs/\"\n", "/data/docs"},
      {"  XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", "/home/tester/My \"Docs\""},
      {"XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"\n", "/home/tester/b"},
      {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", "/home/tester"},
      // Forms the format does not allow are passed over.
      {"# XDG_DOCUMENTS_DIR=\"/commented\"\n", "/home/tester"},
      {"XDG_DOCUMENTS_DIR=\"relative/docs\"\n", "/home/tester"},
      {"XDG_DOCUMENTS_DIR=\"$HOMEX/docs\"\n", "/home/tester"},
      {"XDG_DOCUMENTS_DIR=\"/unterminated\n", "/home/tester"},
      {"XDG_DOCUMENTS_DIRX=\"/other\"\n", "/home/tester"},
      {"XDG_DOCUMENTS_DIR = \"/spaced\"\n", "/home/tester"},
  };
  for (const Case &c : cases) {
    // Clears the previous case's file; on a missing path remove just returns false.
    std::filesystem::remove(mFolder / "user-dirs.dirs");
    if (c.file)
      WriteTextFile(mFolder / "user-dirs.dirs", c.file);
    EXPECT_EQ(GetDocumentsFolder(), c.documents) << (c.file ? c.file : "(no file)");
  }
}

TEST(ExecutableFolder, IsTheFolderOfThisTestProgram) {
  const auto program = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(GetExecutableFolder(), program.parent_path().string());
}

}  // namespace
