#include "platform/system/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "support/SyncJournal.h"
#include "support/TestFolders.h"

namespace {

using namespace BV::Platform;
using BV::Test::ReadTextFile;
using BV::Test::TemporaryFolder;
using BV::Test::WriteTextFile;

// Opens `path` with `flags`, writes `text` when that is given, closes; -1 when the open failed.
int64_t OpenAndWrite(const std::string &path, unsigned flags, const std::string &text) {
  const int fd = OpenFile(path, flags);
  if (fd < 0)
    return -1;
  const int64_t written = text.empty() ? 0 : WriteFile(fd, text.data(), text.size());
  EXPECT_TRUE(CloseFile(fd));
  return written;
}

struct FlagCase {
  const char *what;
  bool fileExists;  // holding "old text"
  unsigned flags;
  bool opens;
  int error;  // errno when it does not open
  const char *contentAfterWritingNew;
};

class FileFlags : public testing::TestWithParam<FlagCase> {};

TEST_P(FileFlags, OpenAsTheFlagsSay) {
  const FlagCase &c = GetParam();
  TemporaryFolder folder;
  const std::string path = folder / "file.bin";
  if (c.fileExists)
    WriteTextFile(path, "old text");

  errno = 0;
  const int64_t written = OpenAndWrite(path, c.flags, "NEW");
  if (!c.opens) {
    EXPECT_EQ(written, -1);
    EXPECT_EQ(errno, c.error);
  } else {
    EXPECT_EQ(written, 3);
  }
  EXPECT_EQ(ReadTextFile(path), c.contentAfterWritingNew);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileFlags,
    testing::Values(
        FlagCase{"missing without create", false, FileReadWrite, false, ENOENT, ""},
        FlagCase{"create makes it", false, FileReadWrite | FileCreate, true, 0, "NEW"},
        FlagCase{"exclusive makes it", false, FileReadWrite | FileExclusive, true, 0, "NEW"},
        FlagCase{"exclusive refuses an existing file", true, FileReadWrite | FileExclusive, false,
                 EEXIST, "old text"},
        FlagCase{"existing file is overwritten in place", true, FileReadWrite | FileCreate, true,
                 0, "NEW text"},
        FlagCase{"truncate empties it first", true, FileReadWrite | FileTruncate, true, 0, "NEW"},
        FlagCase{"append writes at the end", true, FileReadWrite | FileAppend, true, 0,
                 "old textNEW"}),
    [](const auto &info) {
      std::string name = info.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST(Files, ReadOnlyDescriptorRefusesWrites) {
  TemporaryFolder folder;
  WriteTextFile(folder / "a", "abc");
  const int fd = OpenFile(folder / "a", FileRead);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(WriteFile(fd, "x", 1), -1);
  CloseFile(fd);
  EXPECT_EQ(ReadTextFile(folder / "a"), "abc");
}

TEST(Files, ReadsSeeksAndSizes) {
  TemporaryFolder folder;
  WriteTextFile(folder / "a", "0123456789");
  const int fd = OpenFile(folder / "a", FileRead);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(GetFileSize(fd), 10);

  char buffer[8] = {};
  EXPECT_EQ(SeekFile(fd, 6, SeekOrigin::Begin), 6);
  EXPECT_EQ(ReadFile(fd, buffer, sizeof buffer), 4);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_EQ(ReadFile(fd, buffer, sizeof buffer), 0);  // end of file

  EXPECT_EQ(SeekFile(fd, -3, SeekOrigin::End), 7);
  EXPECT_EQ(SeekFile(fd, -2, SeekOrigin::Current), 5);
  EXPECT_EQ(SeekFile(fd, -1, SeekOrigin::Begin), -1);
  // A position beyond the end is allowed; reading there gives nothing.
  EXPECT_EQ(SeekFile(fd, 100, SeekOrigin::Begin), 100);
  EXPECT_EQ(ReadFile(fd, buffer, sizeof buffer), 0);
  CloseFile(fd);

  EXPECT_EQ(GetFileSize(fd), -1);  // closed
}

TEST(Files, TellsFilesFromFolders) {
  TemporaryFolder folder;
  WriteTextFile(folder / "file", "x");
  EXPECT_TRUE(MakeFolder(folder / "sub"));

  EXPECT_TRUE(FileExists(folder / "file"));
  EXPECT_FALSE(FolderExists(folder / "file"));
  EXPECT_TRUE(FolderExists(folder / "sub"));
  EXPECT_FALSE(FileExists(folder / "sub"));
  EXPECT_TRUE(PathExists(folder / "sub"));
  EXPECT_FALSE(PathExists(folder / "none"));
  EXPECT_FALSE(FileExists(folder / "none"));
  EXPECT_FALSE(FolderExists(folder / "none"));

  errno = 0;
  EXPECT_FALSE(MakeFolder(folder / "sub"));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_FALSE(MakeFolder(folder / "none/deeper"));
}

TEST(Files, RenamesOverAndDeletes) {
  TemporaryFolder folder;
  WriteTextFile(folder / "new", "new");
  WriteTextFile(folder / "old", "old");
  EXPECT_TRUE(RenameFile(folder / "new", folder / "old"));
  EXPECT_FALSE(FileExists(folder / "new"));
  EXPECT_EQ(ReadTextFile(folder / "old"), "new");

  EXPECT_TRUE(DeleteFile(folder / "old"));
  EXPECT_FALSE(PathExists(folder / "old"));
  EXPECT_FALSE(DeleteFile(folder / "old"));
  EXPECT_FALSE(RenameFile(folder / "old", folder / "other"));
}

// A power loss after the rename must find the new bytes on the disk, so they are flushed before
// it, and the rename itself is flushed with the folder.
TEST(Files, ReplaceFileFlushesTheNewFileBeforeTheRenameAndTheFolderAfter) {
  TemporaryFolder folder;
  const std::string path = folder / "settings.ini";
  WriteTextFile(path, "old");
  WriteTextFile(path + ".tmp", "left over from an interrupted save");
  const std::string bytes = "new contents";
  BV::Test::SyncJournal journal;
  ASSERT_TRUE(ReplaceFile(path, bytes.data(), bytes.size()));
  EXPECT_EQ(journal.Entries(), BV::Test::SyncJournal::SafeReplacement(path));
  EXPECT_EQ(ReadTextFile(path), bytes);
  EXPECT_FALSE(PathExists(path + ".tmp"));
}

TEST(Files, AFailedReplacementLeavesTheOldFileAndNoNewOne) {
  TemporaryFolder folder;
  WriteTextFile(folder / "blocked", "old");
  MakeFolder(folder / "blocked.tmp");
  MakeFolder(folder / "folder");
  WriteTextFile(folder / "folder/inside", "old");
  struct Case {
    const char *what;
    std::string path;
    int error;
  } cases[] = {
      {"the folder is missing", folder / "missing/file", ENOENT},
      {"the new file cannot be made", folder / "blocked", EEXIST},
      {"the target is a folder", folder / "folder", EISDIR},
  };
  for (const Case &c : cases) {
    errno = 0;
    EXPECT_FALSE(ReplaceFile(c.path, "new", 3)) << c.what;
    EXPECT_EQ(errno, c.error) << c.what;
    EXPECT_FALSE(FileExists(c.path + ".tmp")) << c.what;
  }
  EXPECT_EQ(ReadTextFile(folder / "blocked"), "old");
  EXPECT_EQ(ReadTextFile(folder / "folder/inside"), "old");
}

TEST(Files, ListsAFolderWithItsSubFolders) {
  TemporaryFolder folder;
  WriteTextFile(folder / "a.ttf", "x");
  WriteTextFile(folder / "Grüße.TXT", "x");
  MakeFolder(folder / "fonts");
  std::filesystem::create_directory_symlink(folder / "fonts", folder / "link");

  std::vector<FolderEntry> entries{{"stale", false}};
  ASSERT_TRUE(ListFolder(folder.Path(), entries));
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry &a, const FolderEntry &b) { return a.name < b.name; });
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].name, "Grüße.TXT");
  EXPECT_FALSE(entries[0].isFolder);
  EXPECT_EQ(entries[1].name, "a.ttf");
  EXPECT_FALSE(entries[1].isFolder);
  EXPECT_EQ(entries[2].name, "fonts");
  EXPECT_TRUE(entries[2].isFolder);
  EXPECT_EQ(entries[3].name, "link");
  EXPECT_TRUE(entries[3].isFolder);

  EXPECT_FALSE(ListFolder(folder / "none", entries));
  EXPECT_TRUE(entries.empty());
}

TEST(Files, MatchesWildcardsIgnoringCase) {
  struct Case {
    const char *name;
    const char *pattern;
    bool matches;
  };
  const Case cases[] = {
      {"arial.ttf", "*.ttf", true},     {"ARIAL.TTF", "*.ttf", true},
      {"arial.ttc", "*.ttf", false},    {"arial.ttf.bak", "*.ttf", false},
      {".ttf", "*.ttf", true},          {"anything", "*", true},
      {"", "*", true},                  {"", "?", false},
      {"Grüße", "Gr??e", true},         {"Grüße", "gr?sse", false},
      {"abcabd", "a*b*d", true},        {"abcabc", "a*b*d", false},
      {"a[1].ttf", "a[1]*", true},      {"ab", "ab?", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

}  // namespace
