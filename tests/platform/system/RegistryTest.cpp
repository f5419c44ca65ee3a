/*
 * Exercises a registry-like store that keeps each key as a folder and the values of a key together
 * in one file named .values inside it. Most tests write through the store and read back through
 * it, while others read or plant the files directly to pin down the format and the handling of
 * damage. The fixture gives each test a fresh temporary folder with separate places for the user's
 * root, which can be written, and the machine's root, which cannot. Results come back as a
 * RegistryStatus, and the tests also check that a failed read leaves the caller's value as it was.
 */
#include "platform/system/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/InterruptedReplacement.h"
#include "support/SpecialFiles.h"
#include "support/TestFolders.h"

namespace {

using namespace BV::Platform;
using BV::Test::ReadTextFile;
using BV::Test::ScopedVariable;
using BV::Test::TemporaryFolder;
using BV::Test::WriteTextFile;

constexpr RegistryRoot kUser = RegistryRoot::CurrentUser;
constexpr RegistryRoot kMachine = RegistryRoot::LocalMachine;
// Three levels deep, so that creating it also has to create the keys above it.
constexpr const char *kKey = "Software\\Oskeva\\Editor";

class Registry : public testing::Test {
protected:
  std::string UserFolder() const { return mFolder / "user/registry"; }
  std::string MachineFolder() const { return mFolder / "machine/registry"; }

  TemporaryFolder mFolder;
  // Must stay declared after mFolder: its initializer calls UserFolder and MachineFolder, which
  // read mFolder, and members are initialized in the order of their declaration.
  RegistryStore mStore{{UserFolder(), MachineFolder()}};
};

TEST_F(Registry, ValuesOfEachTypeReadBackAsWritten) {
  // Holds zero bytes and 0x0A, the byte that also ends lines in the value file. Only a reader that
  // goes by the stored byte count gets these back whole; one that looks for a line end or a
  // terminating zero would cut them short.
  const std::vector<uint8_t> placement = {0x2C, 0, 0, 0, 0x00, 0x0A, 0xFF, 0x0A, 0x0D, 0};
  ASSERT_EQ(mStore.WriteValue(kUser, kKey, "Path", RegistryValue::FromText("/opt/Grüße\nx")),
            RegistryStatus::Ok);
  ASSERT_EQ(mStore.WriteValue(kUser, kKey, "Count", RegistryValue::FromInteger(0xDEADBEEF)),
            RegistryStatus::Ok);
  ASSERT_EQ(mStore.WriteValue(kUser, kKey, "WP", RegistryValue::FromBinary(placement)),
            RegistryStatus::Ok);
  // An empty name is a valid value name and empty data is valid data, so this value has to be
  // found again and not be reported as missing.
  ASSERT_EQ(mStore.WriteValue(kUser, kKey, "", RegistryValue::FromBinary({})),
            RegistryStatus::Ok);

  RegistryValue value;
  ASSERT_EQ(mStore.ReadValue(kUser, kKey, "Path", value), RegistryStatus::Ok);
  EXPECT_EQ(value.type, RegistryType::Text);
  EXPECT_EQ(value.Text(), "/opt/Grüße\nx");
  // Asking for the integer of a text value yields no number, so callers must check the result
  // before they use it.
  EXPECT_FALSE(value.Integer());

  ASSERT_EQ(mStore.ReadValue(kUser, kKey, "Count", value), RegistryStatus::Ok);
  EXPECT_EQ(value.type, RegistryType::Integer);
  // Integers are stored with the lowest byte first: 0xDEADBEEF becomes EF BE AD DE.
  EXPECT_EQ(value.data, (std::vector<uint8_t>{0xEF, 0xBE, 0xAD, 0xDE}));
  EXPECT_EQ(value.Integer(), 0xDEADBEEF);

  ASSERT_EQ(mStore.ReadValue(kUser, kKey, "WP", value), RegistryStatus::Ok);
  EXPECT_EQ(value.type, RegistryType::Binary);
  EXPECT_EQ(value.data, placement);

  ASSERT_EQ(mStore.ReadValue(kUser, kKey, "", value), RegistryStatus::Ok);
  EXPECT_TRUE(value.data.empty());

  // Both separators name the same key.
  ASSERT_EQ(mStore.ReadValue(kUser, "Software/Oskeva\\Editor", "WP", value), RegistryStatus::Ok);
  EXPECT_EQ(value.data, placement);
}

TEST_F(Registry, RewritingReplacesAndDeletingRemoves) {
  ASSERT_EQ(mStore.WriteValue(kUser, kKey, "A", RegistryValue::FromText("first")),
            RegistryStatus::Ok);
  ASSERT_EQ(mStore.WriteValue(kUser, kKey, "B", RegistryValue::FromInteger(2)),
            RegistryStatus::Ok);
  // Writes a different type under a name already in use. The old record has to go entirely, since
  // two records of one name would make the file count as damaged.
  ASSERT_EQ(mStore.WriteValue(kUser, kKey, "A", RegistryValue::FromInteger(1)),
            RegistryStatus::Ok);

  RegistryValue value;
  ASSERT_EQ(mStore.ReadValue(kUser, kKey, "A", value), RegistryStatus::Ok);
  EXPECT_EQ(value.Integer(), 1u);

  EXPECT_EQ(mStore.DeleteValue(kUser, kKey, "A"), RegistryStatus::Ok);
  EXPECT_EQ(mStore.DeleteValue(kUser, kKey, "A"), RegistryStatus::NotFound);
  // Gives the value known contents, so that the next check can tell whether a failed read wrote to
  // it.
  value = RegistryValue::FromText("untouched");
  EXPECT_EQ(mStore.ReadValue(kUser, kKey, "A", value), RegistryStatus::NotFound);
  EXPECT_EQ(value.Text(), "untouched");
  // Deleting one value rewrites the file it shares with the others, so the neighbour B must still
  // be there.
  ASSERT_EQ(mStore.ReadValue(kUser, kKey, "B", value), RegistryStatus::Ok);
  EXPECT_EQ(value.Integer(), 2u);

  // Only the value file is left in the key's folder: no temporary file stays behind.
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(UserFolder() + "/Software/Oskeva/Editor"))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{".values"});
}

TEST_F(Registry, MissingKeysAndValuesAreNotFound) {
  RegistryValue value;
  // Starts with an entry in the list to show that ListSubKeys clears it even when the key is not
  // found. This differs from ReadValue, which leaves its output alone on failure.
  std::vector<std::string> names{"stale"};
  EXPECT_EQ(mStore.OpenKey(kUser, kKey), RegistryStatus::NotFound);
  EXPECT_EQ(mStore.ReadValue(kUser, kKey, "A", value), RegistryStatus::NotFound);
  EXPECT_EQ(mStore.ListSubKeys(kUser, kKey, names), RegistryStatus::NotFound);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(mStore.DeleteValue(kUser, kKey, "A"), RegistryStatus::NotFound);

  // Creating the deep key makes its parents too, so Software can be opened afterwards without a
  // call of its own.
  ASSERT_EQ(mStore.CreateKey(kUser, kKey), RegistryStatus::Ok);
  EXPECT_EQ(mStore.OpenKey(kUser, kKey), RegistryStatus::Ok);
  EXPECT_EQ(mStore.OpenKey(kUser, "Software"), RegistryStatus::Ok);
  // The key now exists but holds no values. The status is the same as for a missing key, so
  // ReadValue alone cannot tell the two apart; OpenKey can.
  EXPECT_EQ(mStore.ReadValue(kUser, kKey, "A", value), RegistryStatus::NotFound);
  // A value name is not a key.
  ASSERT_EQ(mStore.WriteValue(kUser, "Software", "Oskeva2", RegistryValue::FromInteger(0)),
            RegistryStatus::Ok);
  EXPECT_EQ(mStore.OpenKey(kUser, "Software\\Oskeva2"), RegistryStatus::NotFound);
}

TEST_F(Registry, ListsSubKeysInByteOrderAndMatchesCaseExactly) {
  // Created out of order on purpose, and "a" only comes about as the parent of "deep". The listing
  // must still be sorted and must show direct children only.
  for (const char *key : {"Software\\b", "Software\\B", "Software\\a\\deep", "Software\\c"})
    ASSERT_EQ(mStore.CreateKey(kUser, key), RegistryStatus::Ok);
  ASSERT_EQ(mStore.WriteValue(kUser, "Software", "value", RegistryValue::FromInteger(1)),
            RegistryStatus::Ok);

  std::vector<std::string> names;
  ASSERT_EQ(mStore.ListSubKeys(kUser, "Software", names), RegistryStatus::Ok);
  // Byte order puts capitals first: B is 0x42, a is 0x61 and b is 0x62. The value written above
  // does not appear, because neither a value nor the file that holds it is a sub key.
  EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "b", "c"}));
  EXPECT_EQ(mStore.OpenKey(kUser, "software"), RegistryStatus::NotFound);
  ASSERT_EQ(mStore.ListSubKeys(kUser, "Software\\c", names), RegistryStatus::Ok);
  EXPECT_TRUE(names.empty());
}

TEST_F(Registry, KeyNamesNeverLeaveTheirRoot) {
  RegistryValue value;
  std::vector<std::string> names;
  // Each key has an empty part, a part beginning with a dot, or a zero byte. Refusing .hidden also
  // keeps a key from taking the name of the .values file. The last entry needs its explicit length
  // of 3, because a string built from the bare literal would end at the zero and become the valid
  // key "a".
  const std::vector<std::string> keys = {"",     "..",     ".",         "a/../b",
                                         "/abs", "\\abs", "a//b",      "a\\\\b",
                                         "a/",   "a/./b",  "a/.hidden", "..\\..\\etc",
                                         std::string("a\0b", 3)};
  for (const std::string &key : keys) {
    SCOPED_TRACE(key);
    EXPECT_EQ(mStore.OpenKey(kUser, key), RegistryStatus::InvalidName);
    EXPECT_EQ(mStore.CreateKey(kUser, key), RegistryStatus::InvalidName);
    EXPECT_EQ(mStore.WriteValue(kUser, key, "v", RegistryValue::FromInteger(1)),
              RegistryStatus::InvalidName);
    EXPECT_EQ(mStore.ReadValue(kUser, key, "v", value), RegistryStatus::InvalidName);
    EXPECT_EQ(mStore.DeleteValue(kUser, key, "v"), RegistryStatus::InvalidName);
    // Uses the machine's root, so that the name check is shown for both roots.
    EXPECT_EQ(mStore.ListSubKeys(kMachine, key, names), RegistryStatus::InvalidName);
  }
  // Nothing was made anywhere: not even the root folders.
  EXPECT_TRUE(std::filesystem::is_empty(mFolder.Path()));
}

TEST_F(Registry, MachineRootIsReadOnly) {
  // The machine's values are put there by someone else, here by a store that owns the folder.
  RegistryStore installer({MachineFolder(), ""});
  ASSERT_EQ(installer.WriteValue(kUser, "Software\\Kelvaro\\Audio\\Drivers", "SoftwarePath",
                                 RegistryValue::FromText("/opt/kelvaro")),
            RegistryStatus::Ok);
  const std::string file = MachineFolder() + "/Software/Kelvaro/Audio/Drivers/.values";
  const std::string before = ReadTextFile(file);

  const char *drivers = "Software/Kelvaro/Audio/Drivers";
  RegistryValue value;
  ASSERT_EQ(mStore.ReadValue(kMachine, drivers, "SoftwarePath", value), RegistryStatus::Ok);
  EXPECT_EQ(value.Text(), "/opt/kelvaro");
  EXPECT_EQ(mStore.WriteValue(kMachine, drivers, "SoftwarePath", RegistryValue::FromText("/tmp")),
            RegistryStatus::ReadOnly);
  // A value that does not exist yet is refused just like the existing one above.
  EXPECT_EQ(mStore.WriteValue(kMachine, drivers, "DeviceInterfaceLib",
                              RegistryValue::FromText("evil.so")),
            RegistryStatus::ReadOnly);
  EXPECT_EQ(mStore.DeleteValue(kMachine, drivers, "SoftwarePath"), RegistryStatus::ReadOnly);
  EXPECT_EQ(mStore.CreateKey(kMachine, "Software\\New"), RegistryStatus::ReadOnly);
  // Comparing the whole file also catches a refused call that rewrote it or added a record.
  EXPECT_EQ(ReadTextFile(file), before);
  EXPECT_FALSE(std::filesystem::exists(MachineFolder() + "/Software/New"));
  // The user's root is another place.
  EXPECT_EQ(mStore.ReadValue(kUser, drivers, "SoftwarePath", value), RegistryStatus::NotFound);
}

TEST_F(Registry, RefusesAnIntegerThatIsNotFourBytes) {
  EXPECT_EQ(mStore.WriteValue(kUser, kKey, "n", {RegistryType::Integer, {1, 2, 3}}),
            RegistryStatus::InvalidValue);
  // The value is checked before anything is created, so a refused write does not leave an empty
  // key behind.
  EXPECT_EQ(mStore.OpenKey(kUser, kKey), RegistryStatus::NotFound);
}

TEST_F(Registry, TheFileFormatIsAsDocumented) {
  ASSERT_EQ(mStore.WriteValue(kUser, "K", "Name", RegistryValue::FromText("v\n1")),
            RegistryStatus::Ok);
  ASSERT_EQ(mStore.WriteValue(kUser, "K", "n", RegistryValue::FromInteger(0x34333231)),
            RegistryStatus::Ok);
  // After the header line, each record has a line with the type, the byte count of the name and
  // the byte count of the data, then name and data run together, then a line end. "text 4 3"
  // therefore takes 4 bytes for Name and 3 for the data, whose own line end is just data. The
  // integer 0x34333231 is stored lowest byte first as 31 32 33 34, which reads as the characters
  // 1234.
  EXPECT_EQ(ReadTextFile(UserFolder() + "/K/.values"),
            "ferros-registry 1\ntext 4 3\nNamev\n1\ninteger 1 4\nn1234\n");
}

TEST_F(Registry, DamagedValueFilesFailWithoutLosingThem) {
  const std::string header = "ferros-registry 1\n";
  // The sound form is "text 1 2", then Axy: one byte of name, A, and two of data, xy. Most entries
  // break one rule of it, such as a count with a sign, a count too big for 64 bits, a missing or
  // extra field, or bytes left over after the last record. An empty file is damaged too, as it
  // lacks the header.
  const std::string damaged[] = {
      "",
      "ferros-registry 2\n",
      "not a registry file",
      header + "text 1 2\nAxy",                   // no line end after the data
      header + "text 1 5\nAxy\n",                 // data runs past the end
      header + "text 1 99999999999999999999999\nAxy\n",
      header + "text 1 -1\nAxy\n",
      header + "text 1 +2\nAxy\n",
      header + "text 1\nA\n",
      header + "text 1 2 3\nAxy\n",
      header + "string 1 2\nAxy\n",
      header + "integer 1 3\nA123\n",
      header + "text 1 2\nAxy\ntext 1 2\nAzz\n",  // the same name twice
      header + "text 1 2\nAxy\njunk",
      header + "text 1 2\nAxyZ",
  };
  ASSERT_EQ(mStore.CreateKey(kUser, "K"), RegistryStatus::Ok);
  const std::string file = UserFolder() + "/K/.values";
  for (const std::string &content : damaged) {
    SCOPED_TRACE(content);
    WriteTextFile(file, content);
    RegistryValue value = RegistryValue::FromText("untouched");
    // A must be reported as damaged even where its own record could still be read, as in the
    // entries with junk after it. The file is accepted whole or not at all.
    EXPECT_EQ(mStore.ReadValue(kUser, "K", "A", value), RegistryStatus::Damaged);
    EXPECT_EQ(value.Text(), "untouched");
    // Writing means rewriting the whole file, which would drop the records that could not be read.
    // Hence writing and deleting are refused until the file has been set aside.
    EXPECT_EQ(mStore.WriteValue(kUser, "K", "A", RegistryValue::FromText("new")),
              RegistryStatus::Damaged);
    EXPECT_EQ(mStore.DeleteValue(kUser, "K", "A"), RegistryStatus::Damaged);
    EXPECT_EQ(ReadTextFile(file), content);
    // Set aside, the damaged file is kept beside the key, which is written afresh.
    EXPECT_EQ(mStore.SetAsideDamagedValues(kUser, "K"), RegistryStatus::Ok);
    // Each turn of the loop finds the .damaged file of the turn before and must replace it, so
    // only the latest damaged contents are kept under that name.
    EXPECT_EQ(ReadTextFile(file + ".damaged"), content);
    EXPECT_EQ(mStore.ReadValue(kUser, "K", "A", value), RegistryStatus::NotFound);
    EXPECT_EQ(mStore.WriteValue(kUser, "K", "A", RegistryValue::FromText("new")), RegistryStatus::Ok);
    ASSERT_EQ(mStore.ReadValue(kUser, "K", "A", value), RegistryStatus::Ok);
    EXPECT_EQ(value.Text(), "new");
  }
  // The same records, well formed, read fine, and a sound file is never set aside.
  WriteTextFile(file, header + "text 1 2\nAxy\nbinary 0 0\n\n");
  // The last record, "binary 0 0", has neither name nor data, so nothing but its line end follows
  // the counts.
  RegistryValue value;
  ASSERT_EQ(mStore.ReadValue(kUser, "K", "A", value), RegistryStatus::Ok);
  EXPECT_EQ(value.Text(), "xy");
  EXPECT_EQ(mStore.SetAsideDamagedValues(kUser, "K"), RegistryStatus::Ok);
  ASSERT_EQ(mStore.ReadValue(kUser, "K", "A", value), RegistryStatus::Ok);
  EXPECT_EQ(value.Text(), "xy");
  EXPECT_EQ(mStore.SetAsideDamagedValues(RegistryRoot::LocalMachine, "K"), RegistryStatus::ReadOnly);
}

// A value file that is no regular file, or too large for one, is damaged; one the user may not
// read fails; a link to nothing holds no values yet. Nothing waits for a FIFO's writer, and
// nothing is written over the file or in place of the link.
class RegistryFilesOfOtherKinds : public Registry, public testing::WithParamInterface<BV::Test::SpecialFileCase> {};

TEST_P(RegistryFilesOfOtherKinds, AreRefusedWithoutWaiting) {
  const BV::Test::SpecialFile kind = GetParam().kind;
  ASSERT_EQ(mStore.CreateKey(kUser, "K"), RegistryStatus::Ok);
  const std::string file = UserFolder() + "/K/.values";
  if (const std::string skip = BV::Test::MakeSpecialFile(file, kind); !skip.empty())
    GTEST_SKIP() << skip;
  // Unreadable is kept apart from damaged because the contents may be sound. Were it reported as
  // damaged, a caller could set a good file aside.
  const RegistryStatus expected = kind == BV::Test::SpecialFile::Unreadable     ? RegistryStatus::Failed
                                  : kind == BV::Test::SpecialFile::DanglingLink ? RegistryStatus::NotFound
                                                                                : RegistryStatus::Damaged;
  RegistryValue value = RegistryValue::FromText("untouched");
  // Both start as Ok, which is not an expected result of the read for any kind, so a read that
  // never ran cannot pass.
  RegistryStatus read = RegistryStatus::Ok, written = RegistryStatus::Ok;
  EXPECT_TRUE(BV::Test::ReturnsWithoutWaiting(file, [&] {
    read = mStore.ReadValue(kUser, "K", "WP", value);
    written = mStore.WriteValue(kUser, "K", "WP", RegistryValue::FromText("new"));
  }));
  EXPECT_EQ(read, expected);
  EXPECT_EQ(value.Text(), "untouched");
  // The file a link to nothing names is made by the first write.
  EXPECT_EQ(written, kind == BV::Test::SpecialFile::DanglingLink ? RegistryStatus::Ok : expected);
  // symlink_status looks at the link itself and does not follow it. With plain status, a link
  // replaced by a regular file would go unnoticed.
  const std::filesystem::file_status status = std::filesystem::symlink_status(file);
  EXPECT_EQ(status.type(), kind == BV::Test::SpecialFile::Fifo           ? std::filesystem::file_type::fifo
                           : kind == BV::Test::SpecialFile::Folder       ? std::filesystem::file_type::directory
                           : kind == BV::Test::SpecialFile::DanglingLink ? std::filesystem::file_type::symlink
                                                                         : std::filesystem::file_type::regular);
  if (kind == BV::Test::SpecialFile::Huge) {
    // An unchanged size shows that the refused write did not replace or shorten the file.
    EXPECT_EQ(std::filesystem::file_size(file), static_cast<uintmax_t>(BV::Test::kHugeFileSize));
  }
}

INSTANTIATE_TEST_SUITE_P(Registry, RegistryFilesOfOtherKinds, testing::ValuesIn(BV::Test::kSpecialFiles),
                         BV::Test::SpecialFileName);

// A write replaces the value file whole through a new file beside it: what an interrupted write
// left there is taken away at the next start, and only that, whatever else resembles it. The
// machine's keys are never touched.
TEST_F(Registry, LeftOversOfInterruptedWritesAreRemoved) {
  ASSERT_EQ(mStore.WriteValue(kUser, "K", "WP", RegistryValue::FromText("kept")), RegistryStatus::Ok);
  const std::string folder = UserFolder() + "/K";
  // Sorts the names, because a directory iterator gives them in no particular order and the checks
  // below compare whole lists.
  const auto names = [](const std::string &in) {
    std::vector<std::string> found;
    for (const auto &entry : std::filesystem::directory_iterator(in))
      found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  };
  EXPECT_EQ(names(folder), std::vector<std::string>{".values"}) << "nothing but the values";
  ASSERT_TRUE(BV::Test::InterruptReplacement(folder + "/.values"));
  EXPECT_EQ(names(folder).size(), 2u) << "the new file of the write stays";
  // Listed in byte order, since it is compared with the sorted result of names. The entries share
  // the beginning, the ending or the general shape of a left-over, so a removal that goes by a
  // loose name pattern would delete one of them.
  const std::vector<std::string> kept = {".values", ".values.Xy12Zw", ".values.backup", ".values.tmp", "notes.Xy12Zw"};
  // The value file is skipped here, as writing its name into it would destroy the value read back
  // at the end.
  for (const std::string &name : kept)
    if (name != ".values")
      WriteTextFile(folder + "/" + name, name);
  std::filesystem::create_directories(MachineFolder() + "/K");
  WriteTextFile(MachineFolder() + "/K/.values", "ferros-registry 1\n");
  ASSERT_TRUE(BV::Test::InterruptReplacement(MachineFolder() + "/K/.values"));

  EXPECT_EQ(mStore.RemoveLeftOvers(kUser, "K"), RegistryStatus::Ok);
  EXPECT_EQ(mStore.RemoveLeftOvers(kMachine, "K"), RegistryStatus::ReadOnly);
  // A missing key has nothing to clean up and counts as success, unlike in the reading calls, so a
  // start before the first write needs no special case.
  EXPECT_EQ(mStore.RemoveLeftOvers(kUser, "Missing"), RegistryStatus::Ok);
  EXPECT_EQ(mStore.RemoveLeftOvers(kUser, "../K"), RegistryStatus::InvalidName);

  EXPECT_EQ(names(folder), kept);
  // Two files means that the interrupted write in the machine's folder is still there beside its
  // values.
  EXPECT_EQ(names(MachineFolder() + "/K").size(), 2u);
  RegistryValue value;
  ASSERT_EQ(mStore.ReadValue(kUser, "K", "WP", value), RegistryStatus::Ok);
  EXPECT_EQ(value.Text(), "kept");
}

TEST(RegistryFolders, FollowTheCompanyAndXdgConfigHome) {
  ScopedVariable config("XDG_CONFIG_HOME", "/tmp/conf");
  const RegistryFolders folders = DefaultRegistryFolders("Oskeva");
  EXPECT_EQ(folders.currentUser, "/tmp/conf/Oskeva/registry");
  EXPECT_EQ(folders.localMachine, "/etc/Oskeva/registry");

  // The company becomes one part of both paths, so a name that is empty, is a dot or two, or
  // contains either separator is refused. Both folders then come back empty, not just the one
  // under the user's configuration.
  for (const char *company : {"", ".", "..", "a/b", "a\\b"}) {
    const RegistryFolders refused = DefaultRegistryFolders(company);
    EXPECT_TRUE(refused.currentUser.empty()) << company;
    EXPECT_TRUE(refused.localMachine.empty()) << company;
  }
  RegistryStore store(DefaultRegistryFolders(".."));
  // The key name is valid, so the status is Failed and not InvalidName: the store has no root
  // folder to put the key in. An empty root must not be taken as the current folder or the root of
  // the file system.
  EXPECT_EQ(store.CreateKey(kUser, "Software"), RegistryStatus::Failed);
}

}  // namespace
