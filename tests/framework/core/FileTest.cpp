/*
 * Exercises File on real files in temporary folders: opening, positioned reads and writes, sharing
 * by copies, and the static path and folder helpers. Most failures to open are reported by a
 * result code and leave the object closed, while an empty path and operations on an unsuitable
 * file throw. Results are checked against the file system directly, through std::filesystem and
 * the text helpers, so File is not its own witness.
 */
#include "framework/core/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/SpecialFiles.h"
#include "support/TestFolders.h"
#include "support/ThrowText.h"

namespace {

using BV::File;
using BV::WString;
using BV::Test::ReadTextFile;
using BV::Test::TemporaryFolder;
using BV::Test::WriteTextFile;

std::string Utf8(const WString &text) {
  const BV::NString narrow = text.ToNarrowString();
  return std::string(narrow.GetChars(), narrow.GetLength());
}

WString Wide(const std::string &text) { return WString(text.c_str()); }

// Sizes the string from the file length and reads from offset 0, then trims it to the bytes
// delivered. A negative result is raised to 0 so that resize never sees a huge size.
std::string ReadAll(File &file) {
  std::string text(static_cast<size_t>(file.GetLength()), '\0');
  text.resize(static_cast<size_t>(std::max(0, file.Read(text.data(), static_cast<uint32_t>(text.size()), 0))));
  return text;
}

class FileTest : public testing::Test {
protected:
  std::string At(const std::string &name) const { return mFolder / name; }
  WString WideAt(const std::string &name) const { return Wide(At(name)); }

  TemporaryFolder mFolder;
};

TEST_F(FileTest, OpensAWholePathOrAFolderAndAName) {
  WriteTextFile(At("a.xml"), "<skin/>");
  // The same file named in two ways: GetPath gives the joined path for both, GetName only what was
  // passed as name, so it is empty for the first.
  struct Case {
    WString folder, name;
  } cases[] = {{WideAt("a.xml"), WString()}, {Wide(mFolder.Path()), WString(u"a.xml")}};
  for (const Case &c : cases) {
    File file(c.folder, c.name, File::kRead);
    EXPECT_EQ(file.GetLength(), 7);
    EXPECT_EQ(ReadAll(file), "<skin/>");
    EXPECT_EQ(Utf8(file.GetPath()), At("a.xml"));
    EXPECT_EQ(Utf8(file.GetName()), Utf8(c.name));
  }
}

TEST_F(FileTest, AnEmptyPathThrows) {
  try {
    File file(WString(), WString(), File::kRead);
    FAIL() << "no exception";
  } catch (const std::runtime_error &e) {
    ExpectTextWithLine(e, "Runtime Error : invalid pathname : BV::File::Open : framework/core/File : Line ");
  }
}

TEST_F(FileTest, WhatCannotBeOpenedStaysClosed) {
  // The last path ends in a lone surrogate, which has no UTF-8 form, so it cannot become a file
  // name at all.
  const WString paths[] = {WideAt("missing.txt"), Wide(mFolder.Path()), WString(u"/tmp/\xD800")};
  for (const WString &path : paths) {
    // Unlike an empty path, these do not throw in the constructor; length 0 and a failing Seek
    // show the closed state, while Read throws.
    File file(path, WString(), File::kRead);
    EXPECT_EQ(file.GetLength(), 0) << Utf8(path);
    EXPECT_EQ(file.Open(path, WString(), File::kRead), E_FAIL);
    EXPECT_EQ(file.Seek(0, File::kSeekBegin), -1);
    char byte;
    try {
      file.Read(&byte, 1);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error &e) {
      ExpectTextWithLine(e, "Runtime Error : read : BV::File::Read : framework/core/File : Line ");
    }
  }
}

// A file of another kind than a regular one, or one that cannot be read, stays closed, and
// nothing waits for a FIFO's writer; a large regular file opens with its size.
class FilesOfOtherKinds : public testing::TestWithParam<BV::Test::SpecialFileCase> {};

TEST_P(FilesOfOtherKinds, OpenOnlyWhenRegularAndNeverWait) {
  TemporaryFolder folder;
  const std::string path = folder / "special";
  // A non-empty answer is the reason why this kind of file cannot be made here, so the case is
  // skipped instead of failing.
  if (const std::string skip = BV::Test::MakeSpecialFile(path, GetParam().kind); !skip.empty())
    GTEST_SKIP() << skip;
  // Both start with values that no case expects, so a callback that never ran cannot pass.
  BVRESULT opened = S_OK;
  int32_t length = -1;
  EXPECT_TRUE(BV::Test::ReturnsWithoutWaiting(path, [&] {
    File file(Wide(folder.Path()), u"special", File::kRead);
    length = file.GetLength();
    opened = file.Open(Wide(path), WString(), File::kRead);
  }));
  if (GetParam().kind == BV::Test::SpecialFile::Huge) {
    EXPECT_EQ(opened, S_FALSE);  // open already
    EXPECT_EQ(length, BV::Test::kHugeFileSize);
  } else {
    EXPECT_EQ(opened, E_FAIL);
    EXPECT_EQ(length, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(File, FilesOfOtherKinds, testing::ValuesIn(BV::Test::kSpecialFiles),
                         BV::Test::SpecialFileName);

TEST_F(FileTest, OpenFlags) {
  // The result alone does not show whether a file was made or emptied, so each row also states
  // whether it exists afterwards, and an existing one must keep its contents.
  struct Case {
    const char *what;
    bool exists;
    uint32_t flags;
    BVRESULT result;
    bool existsAfter;
  } cases[] = {
      {"read a missing file", false, File::kRead, E_FAIL, false},
      {"create", false, File::kRead | File::kCreate, S_OK, true},
      {"create an existing file", true, File::kRead | File::kCreate, S_OK, true},
      {"create only", false, File::kReadWrite | File::kCreate | File::kExclusive, S_OK, true},
      {"create only an existing file", true, File::kReadWrite | File::kCreate | File::kExclusive, E_FAIL, true},
      {"exclusive without create", false, File::kReadWrite | File::kExclusive, E_FAIL, false},
  };
  for (const Case &c : cases) {
    TemporaryFolder folder;
    const std::string path = folder / "f.bin";
    if (c.exists)
      WriteTextFile(path, "12345");
    // Opening for reading never creates the file, so this leaves the folder as the row prepared
    // it; Close then makes the object free for the Open under test.
    File file(Wide(folder.Path()), WString(u"f.bin"), File::kRead);
    file.Close();
    EXPECT_EQ(file.Open(Wide(folder.Path()), WString(u"f.bin"), c.flags), c.result) << c.what;
    EXPECT_EQ(std::filesystem::exists(path), c.existsAfter) << c.what;
    if (c.exists) {
      EXPECT_EQ(ReadTextFile(path), "12345") << c.what;
    }
  }
}

TEST_F(FileTest, WritesOverwriteInPlaceAtTheGivenOffset) {
  WriteTextFile(At("f.bin"), "12345");
  File file(WideAt("f.bin"), WString(), File::kRead | File::kReadWrite);
  // From "12345" this gives "ab345"; the next write continues at position 2 and gives "abc45".
  // Writing at 6 skips position 5, which reads as a zero byte, so the length becomes 7.
  EXPECT_EQ(file.Write("ab", 2, 0), 2);
  EXPECT_EQ(file.Write("c", 1), 1);  // at the current position
  EXPECT_EQ(file.Write("z", 1, 6), 1);
  EXPECT_EQ(file.GetLength(), 7);
  // The length is given explicitly because the text contains a zero byte.
  EXPECT_EQ(ReadTextFile(At("f.bin")), std::string("abc45\0z", 7));

  char text[3] = {};
  EXPECT_EQ(file.Read(text, 2, 1), 2);
  EXPECT_EQ(std::string(text, 2), "bc");
  // Two bytes read from offset 1 leave the position at 3.
  EXPECT_EQ(file.Seek(0, File::kSeekCurrent), 3);
  EXPECT_EQ(file.Seek(-1, File::kSeekEnd), 6);
  // 7 is none of the seek origins, so the call is refused.
  EXPECT_EQ(file.Seek(0, 7), -1);
}

TEST_F(FileTest, WriteRefusesAReadOnlyFileBeforeTouchingIt) {
  WriteTextFile(At("f.bin"), "12345");
  File file(WideAt("f.bin"), WString(), File::kRead);
  try {
    file.Write("ab", 2, 4);
    FAIL() << "no exception";
  } catch (const std::runtime_error &e) {
    ExpectTextWithLine(e, "Runtime Error : file is read only : BV::File::Write : framework/core/File : Line ");
  }
  // The refused write asked for offset 4; a position still at 0 shows that the mode is checked
  // before seeking.
  EXPECT_EQ(file.Seek(0, File::kSeekCurrent), 0);
  EXPECT_EQ(ReadTextFile(At("f.bin")), "12345");
}

TEST_F(FileTest, ReadingPastTheEndGivesNothing) {
  WriteTextFile(At("f.bin"), std::string(50, 'x'));
  File file(WideAt("f.bin"), WString(), File::kRead);
  char buffer[10];
  // Seeking beyond the end is allowed and moves the position to 100; only the read comes back
  // empty. A negative offset, by contrast, makes the seek itself fail and throws.
  EXPECT_EQ(file.Read(buffer, 10, 100), 0);
  EXPECT_EQ(file.Seek(0, File::kSeekCurrent), 100);
  try {
    file.Read(buffer, 10, -5);
    FAIL() << "no exception";
  } catch (const std::runtime_error &e) {
    ExpectTextWithLine(e, "Runtime Error : lseek : BV::File::Read : framework/core/File : Line ");
  }
}

TEST_F(FileTest, OpeningAnOpenFileKeepsTheFirst) {
  WriteTextFile(At("first"), "1");
  WriteTextFile(At("second"), "22");
  File file(WideAt("first"), WString(), File::kRead);
  // S_FALSE tells "already open" from a fresh S_OK; the caller must Close first to switch files.
  EXPECT_EQ(file.Open(WideAt("second"), WString(), File::kRead), S_FALSE);
  EXPECT_EQ(Utf8(file.GetPath()), At("first"));
  EXPECT_EQ(ReadAll(file), "1");
}

TEST_F(FileTest, CopiesShareTheDescriptorAndTheLastOneCloses) {
  WriteTextFile(At("temp"), "abc");
  File first(WideAt("temp"), WString(), File::kRead | File::kDeleteOnClose);
  {
    File second = first;
    // While a copy shares the descriptor, Close reports S_OK but keeps it open, even for this
    // object, which can still read. The descriptor closes, and kDeleteOnClose takes effect, only
    // when a sole remaining owner calls Close.
    EXPECT_EQ(first.Close(), S_OK);
    EXPECT_TRUE(std::filesystem::exists(At("temp")));
    EXPECT_EQ(ReadAll(first), "abc");
    EXPECT_EQ(second.Read(nullptr, 0), 0);
  }
  EXPECT_TRUE(std::filesystem::exists(At("temp")));
  EXPECT_EQ(first.Close(), S_OK);
  EXPECT_FALSE(std::filesystem::exists(At("temp")));
  EXPECT_EQ(first.GetLength(), 0);
}

TEST(FilePaths, NamesAndParts) {
  // Each forbidden character becomes one underscore, so the length stays the same; spaces, dashes,
  // dots and apostrophes are kept.
  EXPECT_EQ(Utf8(File::MakeValidName(WString(u"A/B: D (x)"))), "A_B_ D _x_");
  EXPECT_EQ(Utf8(File::MakeValidName(WString(u"\\/:*?\"<>|&;,^()-.'"))), "_______________-.'");

  // Both kinds of slash separate, and the last one counts. With no separator both parts are the
  // whole text; with nothing after the last separator the file name part falls back to the whole
  // path.
  struct Case {
    const char *path, *directory, *fileName;
  } cases[] = {
      {"/home/u/x.kvzp", "/home/u", "x.kvzp"},
      {"D:\\a/b\\c.txt", "D:\\a/b", "c.txt"},
      {"D:\\a\\", "D:\\a", "D:\\a\\"},
      {"/x", "", "x"},
      {"plain", "plain", "plain"},
      {"", "", ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Utf8(File::GetDirectoryPart(Wide(c.path))), c.directory) << c.path;
    EXPECT_EQ(Utf8(File::GetFileNamePart(Wide(c.path))), c.fileName) << c.path;
  }
}

TEST_F(FileTest, FoldersAreTestedAndMade) {
  WriteTextFile(At("file"), "x");
  EXPECT_TRUE(File::DirectoryExists(Wide(mFolder.Path())));
  EXPECT_TRUE(File::DirectoryExists(Wide(mFolder.Path() + "/")));
  EXPECT_FALSE(File::DirectoryExists(WideAt("file")));
  EXPECT_FALSE(File::DirectoryExists(WideAt("missing")));
  EXPECT_TRUE(File::FileExists(WideAt("file")));
  EXPECT_FALSE(File::FileExists(Wide(mFolder.Path())));
  EXPECT_FALSE(File::FileExists(WideAt("missing")));

  // S_OK means something was created, S_FALSE that the folder was already there. A file in the way
  // fails, whether it is the last part or one above it.
  EXPECT_EQ(File::EnsureDirectory(WideAt("a/b/c")), S_OK);
  EXPECT_TRUE(std::filesystem::is_directory(At("a/b/c")));
  EXPECT_EQ(File::EnsureDirectory(WideAt("a/b/c")), S_FALSE);
  EXPECT_EQ(File::EnsureDirectory(WideAt("file")), E_FAIL);
  EXPECT_EQ(File::EnsureDirectory(WideAt("file/below")), E_FAIL);
  EXPECT_EQ(File::EnsureDirectory(WString()), E_FAIL);
}

TEST_F(FileTest, CreateDirectoryChainStopsBeforeAFileName) {
  // With true the last part is taken as a file name and left out; with false it is made as a
  // folder too. A bare file name leaves nothing to make and still succeeds.
  EXPECT_TRUE(File::CreateDirectoryChain(WideAt("a/b/c.txt"), true));
  EXPECT_TRUE(std::filesystem::is_directory(At("a/b")));
  EXPECT_FALSE(std::filesystem::exists(At("a/b/c.txt")));

  EXPECT_TRUE(File::CreateDirectoryChain(WideAt("x/y"), false));
  EXPECT_TRUE(std::filesystem::is_directory(At("x/y")));
  EXPECT_TRUE(File::CreateDirectoryChain(WString(u"c.txt"), true));

  WriteTextFile(At("file"), "x");
  EXPECT_FALSE(File::CreateDirectoryChain(WideAt("file/d/e.txt"), true));
}

TEST_F(FileTest, ListFilesMatchesNamesWithoutCaseAndSkipsFolders) {
  // The name starting with byte 0xFF fits the pattern but is not valid UTF-8, and it is left out
  // of the result, as is the folder added below.
  for (const char *name : {"A.TTF", "b.ttf", "c.txt", "\xFF.ttf"})
    WriteTextFile(At(name), "x");
  std::filesystem::create_directory(At("d.ttf"));

  BV::Array<WString> list;
  // An entry from before shows that the list is replaced and not appended to, also when nothing
  // matches or the folder is missing.
  list.AddItem(WString(u"stale"));
  EXPECT_EQ(File::ListFiles(Wide(mFolder.Path()), WString(u"*.ttf"), list), 2);
  std::vector<std::string> found;
  for (const WString &path : list)
    found.push_back(Utf8(path));
  // Directories have no promised order, so the result is sorted before comparing.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{At("A.TTF"), At("b.ttf")}));

  EXPECT_EQ(File::ListFiles(Wide(mFolder.Path()), WString(u"*.otf"), list), 0);
  EXPECT_EQ(list.GetCount(), 0u);

  list.AddItem(WString(u"stale"));
  // A missing folder gives an error code, distinct from the 0 of a folder without matches.
  EXPECT_EQ(File::ListFiles(WideAt("missing"), WString(u"*.ttf"), list), E_NOTIMPL);
  EXPECT_EQ(list.GetCount(), 0u);
}

}  // namespace
