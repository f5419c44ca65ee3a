#include "platform/system/Files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/InterruptedReplacement.h"
#include "support/SpecialFiles.h"
#include "support/SyncJournal.h"
#include "support/TestFolders.h"

namespace {

using namespace BV::Platform;
using BV::Test::ReadTextFile;
using BV::Test::TemporaryFolder;
using BV::Test::WriteTextFile;

// Opens `path` with `flags`, writes `text` when that is given, closes; -1 when the open failed.
// Every descriptor blocks, a regular-file open's too once it is open.
int64_t OpenAndWrite(const std::string &path, unsigned flags, const std::string &text) {
  const int fd = OpenFile(path, flags);
  if (fd < 0)
    return -1;
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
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
                 "old textNEW"},
        FlagCase{"a regular file opens with its flags", true, FileReadWrite | FileAppend | FileRegular, true, 0,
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

// The names in `folder`, sorted.
std::vector<std::string> Names(const std::string &folder) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A power loss after the rename must find the new bytes on the disk, so they are flushed before
// it, and the rename itself is flushed with the folder. The user's own files beside the target,
// whatever their names, stay as they were.
TEST(Files, ReplaceFileFlushesTheNewFileBeforeTheRenameAndTheFolderAfter) {
  TemporaryFolder folder;
  const std::string path = folder / "settings.ini";
  WriteTextFile(path, "old");
  for (const char *name : {"settings.ini.tmp", "settings.ini.backup", "settings.ini.AbC123"})
    WriteTextFile(folder / name, name);
  const std::string bytes = "new contents";
  BV::Test::SyncJournal journal;
  ASSERT_TRUE(ReplaceFile(path, bytes.data(), bytes.size()));
  EXPECT_TRUE(journal.ShowsSafeReplacement(path));
  EXPECT_EQ(ReadTextFile(path), bytes);
  EXPECT_EQ(Names(folder.Path()),
            (std::vector<std::string>{"settings.ini", "settings.ini.AbC123", "settings.ini.backup", "settings.ini.tmp"}));
  for (const char *name : {"settings.ini.tmp", "settings.ini.backup", "settings.ini.AbC123"})
    EXPECT_EQ(ReadTextFile(folder / name), name);
}

// A failed replacement leaves the target as it was and no new file beside it.
TEST(Files, AFailedReplacementLeavesTheOldFileAndNoNewOne) {
  TemporaryFolder folder;
  // The longest name a file can have: a new file beside it would need a longer one.
  const std::string longest(255, 'n');
  WriteTextFile(folder / longest, "old");
  MakeFolder(folder / "folder");
  WriteTextFile(folder / "folder/inside", "old");
  ASSERT_EQ(::symlink("loop", (folder / "loop").c_str()), 0);
  struct Case {
    const char *what;
    std::string path;
    int error;
  } cases[] = {
      {"the folder is missing", folder / "missing/file", ENOENT},
      {"the new file cannot be made", folder / longest, ENAMETOOLONG},
      {"the target is a folder", folder / "folder", EISDIR},
      {"the link leads nowhere", folder / "loop", ELOOP},
  };
  for (const Case &c : cases) {
    errno = 0;
    EXPECT_FALSE(ReplaceFile(c.path, "new", 3)) << c.what;
    EXPECT_EQ(errno, c.error) << c.what;
  }
  EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"folder", "loop", longest}));
  EXPECT_EQ(ReadTextFile(folder / longest), "old");
  EXPECT_EQ(ReadTextFile(folder / "folder/inside"), "old");
}

// A save replaces a file its user may write, keeping its mode, and through a symbolic link the
// file the link leads to; a file that is new gets what the umask leaves of read and write for all.
// A file whose mode has no write bit is refused, also to root, who may write anything: marked
// read-only, it is not to be changed. A refused file keeps its bytes and its mode, and nothing is
// left beside it.
TEST(Files, ASaveReplacesOnlyAFileItsUserMayWrite) {
  TemporaryFolder folder;
  MakeFolder(folder / "real");
  const mode_t oldMask = ::umask(022);
  struct Case {
    const char *name;
    int mode;  // -1: no file there before
    bool throughLink;
    bool replaced;
    int modeAfter;
  } cases[] = {
      {"writable", 0644, false, true, 0644},
      {"private", 0600, false, true, 0600},
      {"shared with the group", 0664, false, true, 0664},
      {"new", -1, false, true, 0644},
      {"read-only", 0444, false, false, 0444},
      {"readable by its owner only", 0400, false, false, 0400},
      {"a link to a writable file", 0640, true, true, 0640},
      {"a link to a read-only file", 0444, true, false, 0444},
  };
  for (const Case &c : cases) {
    const std::string real = folder / (std::string("real/") + c.name);
    const std::string path = c.throughLink ? folder / c.name : real;
    if (c.mode >= 0) {
      WriteTextFile(real, "old");
      ASSERT_EQ(::chmod(real.c_str(), static_cast<mode_t>(c.mode)), 0);
    }
    if (c.throughLink) {
      ASSERT_EQ(::symlink(real.c_str(), path.c_str()), 0);
    }
    errno = 0;
    EXPECT_EQ(ReplaceFile(path, "new", 3), c.replaced) << c.name;
    if (!c.replaced) {
      EXPECT_EQ(errno, EACCES) << c.name;
    }
    EXPECT_EQ(ReadTextFile(real), c.replaced ? "new" : "old") << c.name;
    struct stat info;
    ASSERT_EQ(::stat(real.c_str(), &info), 0) << c.name;
    EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(c.modeAfter)) << c.name;
    EXPECT_EQ(std::filesystem::is_symlink(path), c.throughLink) << c.name;
  }
  ::umask(oldMask);
  std::vector<std::string> files, links = {"real"};
  for (const Case &c : cases) {
    files.push_back(c.name);
    if (c.throughLink)
      links.push_back(c.name);
  }
  std::sort(files.begin(), files.end());
  std::sort(links.begin(), links.end());
  EXPECT_EQ(Names(folder / "real"), files);
  EXPECT_EQ(Names(folder.Path()), links);
}

// The user's own permission decides as well as the mode: a file whose mode lets others write it
// but not its owner is refused to the owner. Root may write it, so the save runs in a child process
// that gives up root's rights where the test runs as root. The child's exit status tells what it
// found: 0 when the save was refused and the file stayed as it was.
TEST(Files, ASaveIsRefusedWhereTheUsersOwnPermissionForbidsIt) {
  enum Outcome { Refused, Replaced, OtherError, Changed, NoNormalUser };
  TemporaryFolder folder;
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
  const std::string path = folder / "others may write";
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(NoNormalUser);
    WriteTextFile(path, "old");
    if (::chmod(path.c_str(), 0464) != 0 || ReadTextFile(path) != "old")
      ::_exit(NoNormalUser);
    errno = 0;
    if (ReplaceFile(path, "new", 3))
      ::_exit(Replaced);
    if (errno != EACCES)
      ::_exit(OtherError);
    struct stat info;
    ::_exit(::stat(path.c_str(), &info) == 0 && (info.st_mode & 07777) == 0464 && ReadTextFile(path) == "old" &&
                    Names(folder.Path()).size() == 1
                ? Refused
                : Changed);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == NoNormalUser)
    GTEST_SKIP() << "no normal user to run the save as";
  EXPECT_EQ(WEXITSTATUS(status), Refused) << "1: replaced, 2: another error, 3: the file changed";
}

// A save through a symbolic link replaces the file the link leads to, however many links it takes
// and whether they are relative or absolute; the links stay. A link to nothing gets its file.
TEST(Files, ReplacingThroughALinkReplacesTheFileItLeadsTo) {
  TemporaryFolder folder;
  MakeFolder(folder / "real");
  WriteTextFile(folder / "real/file", "old");
  ASSERT_EQ(::symlink("real/file", (folder / "relative").c_str()), 0);
  ASSERT_EQ(::symlink((folder / "relative").c_str(), (folder / "absolute").c_str()), 0);
  ASSERT_EQ(::symlink("real/missing", (folder / "dangling").c_str()), 0);
  struct Case {
    const char *link;
    const char *target;
  } cases[] = {{"relative", "real/file"}, {"absolute", "real/file"}, {"dangling", "real/missing"}};
  for (const Case &c : cases) {
    const std::string bytes = std::string("through ") + c.link;
    BV::Test::SyncJournal journal;
    EXPECT_TRUE(ReplaceFile(folder / c.link, bytes.data(), bytes.size())) << c.link;
    EXPECT_TRUE(journal.ShowsSafeReplacement(folder / c.target)) << c.link;
    EXPECT_EQ(ReadTextFile(folder / c.target), bytes) << c.link;
    EXPECT_TRUE(std::filesystem::is_symlink(folder / c.link)) << c.link;
  }
  EXPECT_EQ(Names(folder / "real"), (std::vector<std::string>{"file", "missing"}));
}

// What an interrupted replacement left beside its target is taken away, and nothing else: not the
// user's own files of any name ("UserSettings.ini.backup" and the like), nor a name that merely
// resembles the replacement's, nor a name of the replacement's form that is a link, a folder or
// another user's file.
TEST(Files, LeftOversOfReplacementsAreRemovedAndNothingElse) {
  TemporaryFolder folder;
  const std::string path = folder / "UserSettings.ini";
  WriteTextFile(path, "UserSettings.ini");
  ASSERT_TRUE(BV::Test::InterruptReplacement(path));
  const std::vector<std::string> afterCrash = Names(folder.Path());
  ASSERT_EQ(afterCrash.size(), 2u);
  const std::string leftOver = afterCrash[0] == "UserSettings.ini" ? afterCrash[1] : afterCrash[0];
  // The name without its six random letters and digits.
  const std::string stem = leftOver.substr(0, leftOver.size() - 6);
  // Each file holds its name.
  const std::vector<std::string> kept = {
      "UserSettings.ini",         "UserSettings.ini.backup", "UserSettings.ini.before", "UserSettings.ini.bak",
      "UserSettings.ini.Ab12Cd",  "UserSettings.ini.000000", "UserSettings.ini.tmp",    "UserSettings.ini.damaged",
      stem + "Ab12C",             stem + "Ab12Cd3",          stem + "Ab-2Cd",           "Other.ini.Ab12Cd",
      stem + "link01",            stem + "fold01",           stem + "other1",
  };
  for (const std::string &name : kept)
    WriteTextFile(folder / name, name);
  std::filesystem::remove(folder / (stem + "link01"));
  ASSERT_EQ(::symlink("UserSettings.ini", (folder / (stem + "link01")).c_str()), 0);
  std::filesystem::remove(folder / (stem + "fold01"));
  MakeFolder(folder / (stem + "fold01"));
  // Another user's file is not this program's to remove; only root can make one to show it.
  const bool asRoot = ::geteuid() == 0;
  if (asRoot) {
    ASSERT_EQ(::chown((folder / (stem + "other1")).c_str(), 65534, 65534), 0);
  } else {
    std::filesystem::remove(folder / (stem + "other1"));
  }
  for (const std::string &name : {stem + "zzzzzz", stem + "000000"})
    WriteTextFile(folder / name, "left over");

  RemoveReplacementLeftOvers(path);

  std::vector<std::string> expected = kept;
  if (!asRoot)
    expected.erase(std::find(expected.begin(), expected.end(), stem + "other1"));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(folder.Path()), expected);
  EXPECT_EQ(ReadTextFile(path), "UserSettings.ini");
}

// Every special file is refused by an open for regular files only, and by a whole read, with the
// reason, and nothing waits for a FIFO's writer. A large regular file opens, and is read whole
// only up to the limit given.
class FilesOfOtherKinds : public testing::TestWithParam<BV::Test::SpecialFileCase> {};

TEST_P(FilesOfOtherKinds, AreRefusedWithoutWaiting) {
  const BV::Test::SpecialFile kind = GetParam().kind;
  TemporaryFolder folder;
  const std::string path = folder / "special";
  if (const std::string skip = BV::Test::MakeSpecialFile(path, kind); !skip.empty())
    GTEST_SKIP() << skip;
  const bool huge = kind == BV::Test::SpecialFile::Huge;
  const int error = kind == BV::Test::SpecialFile::Fifo           ? EINVAL
                    : kind == BV::Test::SpecialFile::Folder       ? EISDIR
                    : kind == BV::Test::SpecialFile::Unreadable   ? EACCES
                    : kind == BV::Test::SpecialFile::DanglingLink ? ENOENT
                                                                  : EFBIG;
  int fd = -1, sizedFd = -1, openError = 0, sizedOpenError = 0, readError = 0;
  int64_t size = -1;
  bool read = true;
  std::string bytes = "stale";
  EXPECT_TRUE(BV::Test::ReturnsWithoutWaiting(path, [&] {
    fd = OpenFile(path, FileRead | FileRegular);
    openError = errno;
    sizedFd = OpenRegularFile(path, FileRead, size);
    sizedOpenError = errno;
    read = ReadWholeFile(path, 1 << 20, bytes);
    readError = errno;
  }));
  if (huge) {
    EXPECT_GE(fd, 0);
    EXPECT_EQ(GetFileSize(fd), BV::Test::kHugeFileSize);
    EXPECT_GE(sizedFd, 0);
    EXPECT_EQ(size, BV::Test::kHugeFileSize);
  } else {
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(openError, error);
    EXPECT_EQ(sizedFd, -1);
    EXPECT_EQ(sizedOpenError, error);
  }
  for (const int opened : {fd, sizedFd}) {
    if (opened >= 0)
      CloseFile(opened);
  }
  EXPECT_FALSE(read);
  EXPECT_EQ(readError, error);
  EXPECT_EQ(bytes, "");
}

INSTANTIATE_TEST_SUITE_P(Files, FilesOfOtherKinds, testing::ValuesIn(BV::Test::kSpecialFiles),
                         BV::Test::SpecialFileName);

TEST(Files, ReadsAWholeFileUpToTheLimit) {
  TemporaryFolder folder;
  const std::string text(100000, 'x');
  WriteTextFile(folder / "file", text);
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(folder / "file", text.size(), bytes));
  EXPECT_EQ(bytes, text);
  errno = 0;
  EXPECT_FALSE(ReadWholeFile(folder / "file", text.size() - 1, bytes));
  EXPECT_EQ(errno, EFBIG);
  EXPECT_EQ(bytes, "");
  WriteTextFile(folder / "empty", "");
  EXPECT_TRUE(ReadWholeFile(folder / "empty", 0, bytes));
  EXPECT_EQ(bytes, "");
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
