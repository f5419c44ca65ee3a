/*
 * Checks that LRegistryKey reads back what a registry store wrote to disk, and that a failed read
 * leaves the caller's variant alone. The fixture writes through its own store object while each
 * key is opened separately, so the two have to agree on the configuration folder that
 * XDG_CONFIG_HOME names. A test therefore stores its values first and then opens a key with the
 * static Create. Create gives an object even for an absent or malformed key; the error appears
 * only in the later reads.
 */
#include "framework/core/RegistryKey.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/resources/Version.h"
#include "platform/system/Registry.h"
#include "support/TestFolders.h"

namespace {

using BV::LRegistryKey;
using BV::RCPtr;
using BV::Variant;
using BV::WString;
using BV::Platform::RegistryRoot;
using BV::Platform::RegistryStatus;
using BV::Platform::RegistryValue;

std::string Utf8(const WString &text) {
  const BV::NString narrow = text.ToNarrowString();
  return std::string(narrow.GetChars(), narrow.GetLength());
}

// The 12 extra bytes are the header in front of the payload. A four-byte integer thus takes 16
// bytes, the same layout as the hand-written "Answer" value below.
std::vector<uint8_t> Serialized(const Variant &item) {
  uint32_t size = 0;
  item.GetData(size);
  std::vector<uint8_t> bytes(size + 12);
  EXPECT_EQ(BV::SerializeElement(item, bytes.data(), static_cast<uint32_t>(bytes.size())),
            static_cast<int32_t>(bytes.size()));
  return bytes;
}

// The current user's store in a temporary configuration folder, filled through the store itself.
class RegistryKeyTest : public testing::Test {
protected:
  static constexpr const char16_t *kDrivers = u"Software\\Kelvaro\\Audio\\Drivers";

  // A failed ASSERT_EQ returns from Put alone: the test is marked as failed, but its body runs on.
  void Put(const std::string &key, const std::string &name, const RegistryValue &value) {
    ASSERT_EQ(mStore.WriteValue(RegistryRoot::CurrentUser, key, name, value), RegistryStatus::Ok);
  }

  RCPtr<LRegistryKey> Drivers() { return LRegistryKey::Create(LRegistryKey::kCurrentUser, WString(kDrivers), false); }

  // A variant that no successful read leaves as it is.
  static Variant Untouched() {
    Variant marker;
    marker.SetString("untouched");
    return marker;
  }

  // The order of these members matters. The variable needs the folder's path, and the store comes
  // last so that its default folders are worked out with the variable already set. Destruction
  // runs the other way round.
  BV::Test::TemporaryFolder mFolder;
  BV::Test::ScopedVariable mConfigHome{"XDG_CONFIG_HOME", mFolder.Path().c_str()};
  BV::Platform::RegistryStore mStore{
      BV::Platform::DefaultRegistryFolders(BV::Platform::VersionRecord::kCompanyName)};
};

TEST_F(RegistryKeyTest, ReadsTextIntegerAndSerialisedValues) {
  const std::string drivers = "Software/Kelvaro/Audio/Drivers";
  // The literal is split before the "e" because a hex escape takes in every hex digit that follows
  // it.
  Put(drivers, "SoftwarePath", RegistryValue::FromText("/opt/Kelvaro/Gr\xC3\xBC\xC3\x9F" "e"));
  Put(drivers, "Count", RegistryValue::FromInteger(0xFFFFFFFEu));
  // Three little-endian 32-bit words, then the payload: 0x10 is the whole length of 16 bytes, and
  // 0x2A reads back as 42.
  Put(drivers, "Answer", RegistryValue::FromBinary({0x10, 0, 0, 0, 0x01, 0, 0, 0, 0x06, 0, 0, 0, 0x2A, 0, 0, 0}));
  Variant list[2];
  list[0].SetRaw(BV::kVariantInt32, "\x05\0\0\0", 4);
  list[1].SetString("ab");
  Variant listValue;
  listValue.SetList(list, 2);
  Put(drivers, "List", RegistryValue::FromBinary(Serialized(listValue)));

  RCPtr<LRegistryKey> key = Drivers();
  Variant value;
  ASSERT_EQ(key->GetValue(WString(u"SoftwarePath"), value), S_OK);
  EXPECT_EQ(value.GetType(), BV::kVariantString);
  EXPECT_STREQ(value.GetString(), "/opt/Kelvaro/Gr\xC3\xBC\xC3\x9F" "e");

  // As a signed 32-bit integer this value would be -2, so the type is checked along with the
  // number.
  ASSERT_EQ(key->GetValue(WString(u"Count"), value), S_OK);
  EXPECT_EQ(value.GetType(), BV::kVariantUInt32);
  EXPECT_EQ(value.GetUInt32(), 0xFFFFFFFEu);

  ASSERT_EQ(key->GetValue(WString(u"Answer"), value), S_OK);
  EXPECT_EQ(value.GetType(), BV::kVariantInt32);
  EXPECT_EQ(value.GetInt32(), 42);

  ASSERT_EQ(key->GetValue(WString(u"List"), value), S_OK);
  EXPECT_TRUE(value.Equals(listValue));
}

TEST_F(RegistryKeyTest, ATextEndsWithinItsData) {
  // The count of 7 keeps the zero and "def" in the stored text; the read has to stop at the zero.
  Put("Texts", "WithZero", RegistryValue::FromText(std::string("abc\0def", 7)));
  Put("Texts", "Empty", RegistryValue::FromText(""));
  RCPtr<LRegistryKey> key = LRegistryKey::Create(LRegistryKey::kCurrentUser, WString(u"Texts"), false);
  Variant value;
  ASSERT_EQ(key->GetValue(WString(u"WithZero"), value), S_OK);
  EXPECT_STREQ(value.GetString(), "abc");
  ASSERT_EQ(key->GetValue(WString(u"Empty"), value), S_OK);
  EXPECT_EQ(value.GetType(), BV::kVariantString);
  EXPECT_STREQ(value.GetString(), "");
}

TEST_F(RegistryKeyTest, WhatCannotBeReadFailsAndLeavesTheVariant) {
  // Each entry breaks one thing. The short element has 7 bytes, less than the 12-byte header. The
  // scalar declares 0x0E, which is 14 bytes, so it has 2 bytes of payload where the same type word
  // 0x06 had 4 in "Answer". The unknown encoding differs from a good element in its second word, 2
  // instead of 1. The bytes 0xFF and 0xFE never occur in UTF-8.
  struct Case {
    const char *name;
    RegistryValue stored;
  } cases[] = {
      {"short element", RegistryValue::FromBinary({0x10, 0, 0, 0, 0x01, 0, 0})},
      {"scalar of the wrong width", RegistryValue::FromBinary({0x0E, 0, 0, 0, 0x01, 0, 0, 0, 0x06, 0, 0, 0, 1, 2})},
      {"borrowed memory", RegistryValue::FromBinary({0x0D, 0, 0, 0, 0x01, 0, 0, 0, 0x0C, 0, 0, 0, 7})},
      {"unknown encoding", RegistryValue::FromBinary({0x10, 0, 0, 0, 0x02, 0, 0, 0, 0x06, 0, 0, 0, 1, 0, 0, 0})},
      {"text not in UTF-8", RegistryValue::FromText("\xFF\xFE")},
  };
  for (const Case &c : cases)
    Put("Bad", c.name, c.stored);

  RCPtr<LRegistryKey> key = LRegistryKey::Create(LRegistryKey::kCurrentUser, WString(u"Bad"), false);
  for (const Case &c : cases) {
    // A fresh marker for each round, so that one read that wrongly writes cannot spoil the checks
    // of the next case.
    Variant value = Untouched();
    EXPECT_EQ(key->GetValue(WString(c.name), value), E_FAIL) << c.name;
    EXPECT_TRUE(value.Equals(Untouched())) << c.name;
  }
  Variant value = Untouched();
  EXPECT_EQ(key->GetValue(WString(u"missing"), value), E_FAIL);
  EXPECT_TRUE(value.Equals(Untouched()));
  EXPECT_EQ(LRegistryKey::Create(LRegistryKey::kCurrentUser, WString(u"Missing"), false)->GetValue(WString(u"x"), value),
            E_FAIL);
  EXPECT_TRUE(value.Equals(Untouched()));
}

TEST_F(RegistryKeyTest, ListsAndOpensSubKeysByExactName) {
  Put("Software/Kelvaro/Audio/Drivers/Beta", "v", RegistryValue::FromText("b"));
  Put("Software/Kelvaro/Audio/Drivers/Alpha", "v", RegistryValue::FromText("a"));

  BV::StringArrayT<char16_t, char> names;
  // An item left from before must vanish: the names replace the array's content and are not added
  // to it.
  names.AddItem(WString(u"stale"));
  ASSERT_EQ(Drivers()->GetSubKeyNames(names), S_OK);
  ASSERT_EQ(names.GetCount(), 2u);
  EXPECT_EQ(Utf8(names.ElementAt(0)), "Alpha");
  EXPECT_EQ(Utf8(names.ElementAt(1)), "Beta");

  RCPtr<LRegistryKey> beta = Drivers()->GetSubKey(WString(u"Beta"));
  ASSERT_TRUE(beta);
  Variant value;
  ASSERT_EQ(beta->GetValue(WString(u"v"), value), S_OK);
  EXPECT_STREQ(value.GetString(), "b");
  // The array still holds two names here. A key without sub keys succeeds and empties it.
  EXPECT_EQ(beta->GetSubKeyNames(names), S_OK);
  EXPECT_EQ(names.GetCount(), 0u);

  // Only the exact name of a direct child opens. "beta" differs in case, and "Alpha\..\Beta" is
  // refused although resolving it would lead to the existing Beta.
  for (const char16_t *name : {u"beta", u"Gamma", u"", u"..", u"Beta\\..", u"Alpha\\..\\Beta"})
    EXPECT_FALSE(Drivers()->GetSubKey(WString(name))) << Utf8(WString(name));
}

TEST_F(RegistryKeyTest, KeyNamesNeverLeaveTheirRoot) {
  // A value beside the root folder, where ".." would lead.
  Put("Inside", "v", RegistryValue::FromText("inside"));
  const std::string outside = mFolder.Path() + "/" + BV::Platform::VersionRecord::kCompanyName;
  // With a readable values file one level above the root, a key that did climb out would find "v"
  // and return S_OK. Without the copy the reads could fail merely because nothing is there.
  std::filesystem::copy_file(outside + "/registry/Inside/.values", outside + "/.values");

  // Some of these, such as "\Inside" and "Inside\.", would reach the existing Inside if they were
  // tidied up, so the failures show that malformed paths are refused, not repaired. The last one
  // is a lone surrogate, which has no valid UTF-8 form.
  for (const char16_t *path : {u"..", u"Inside\\..\\..", u"", u"\\Inside", u"/Inside", u"Inside\\\\x", u".hidden",
                               u"Inside\\.", u"\xD800"}) {
    RCPtr<LRegistryKey> key = LRegistryKey::Create(LRegistryKey::kCurrentUser, WString(path), false);
    Variant value = Untouched();
    BV::StringArrayT<char16_t, char> names;
    EXPECT_EQ(key->GetValue(WString(u"v"), value), E_FAIL) << Utf8(WString(path));
    EXPECT_TRUE(value.Equals(Untouched()));
    EXPECT_EQ(key->GetSubKeyNames(names), E_FAIL) << Utf8(WString(path));
    EXPECT_FALSE(key->GetSubKey(WString(u"Inside")));
  }
}

TEST_F(RegistryKeyTest, OnlyTheUserAndMachineRootsHaveKeys) {
  Put("Software", "v", RegistryValue::FromText("user"));
  // "Software" with its value "v" exists for the current user, so a root that fell back to that
  // store would succeed here. The braces turn the enumerators into int32_t, since the list needs
  // one type.
  for (int32_t root : {int32_t{LRegistryKey::kClassesRoot}, int32_t{LRegistryKey::kUsers}, 5, -1}) {
    RCPtr<LRegistryKey> key = LRegistryKey::Create(root, WString(u"Software"), false);
    Variant value;
    BV::StringArrayT<char16_t, char> names;
    EXPECT_EQ(key->GetValue(WString(u"v"), value), E_FAIL) << root;
    EXPECT_EQ(key->GetSubKeyNames(names), E_FAIL) << root;
  }
  // The same key and value do read under the right root, which shows that the failures above come
  // from the root.
  Variant value;
  EXPECT_EQ(LRegistryKey::Create(LRegistryKey::kCurrentUser, WString(u"Software"), true)->GetValue(WString(u"v"), value),
            S_OK);
}

}  // namespace
