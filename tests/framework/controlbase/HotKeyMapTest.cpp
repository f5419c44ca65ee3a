/*
 * Checks the hot key map from both sides: bindings go in one at a time or from a string table, and
 * are read back as key to command and as command to keys. Keys come from parsed texts or from the
 * KeyCode factories for events, since one binding has to match several events. An empty command
 * text means that the key is not bound. Every test builds its own map, so no state is shared.
 */
#include "framework/controlbase/HotKeyMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/controlbase/KeyCode.h"
#include "framework/core/RCPtr.h"
#include "framework/core/StringT.h"
#include "framework/core/StringTable.h"

namespace {

using BV::KeyCode;
using BV::LHotKeyMap;
using BV::LStringTable;
using BV::RCPtr;
using BV::WString;

// Copies the characters within the one expression, so the result does not depend on how long the
// converted text lives.
std::string Narrow(const WString &text) { return text.ToNarrowString().GetChars(); }

RCPtr<LStringTable> MakeTable(const std::vector<std::pair<const char16_t *, const char16_t *>> &entries) {
  const RCPtr<LStringTable> table = LStringTable::Create();
  for (const auto &[id, text] : entries)
    table->SetString(id, text);
  return table;
}

KeyCode Parsed(const char16_t *text) { return KeyCode::FromString(text); }

TEST(HotKeyMapTest, KeepsOneCommandPerKeyAndTheKeysInBindingOrder) {
  LHotKeyMap map;
  const KeyCode ctrlO = Parsed(u"Ctrl+VKEY_O");
  const KeyCode f3 = Parsed(u"VKEY_F3");
  ASSERT_EQ(map.AddBinding(ctrlO, u"NID_OPEN"), S_OK);
  EXPECT_EQ(map.AddBinding(f3, u"NID_OPEN"), S_OK);

  // A bound key stays with its first command, also when it is bound again to the same one.
  EXPECT_EQ(map.AddBinding(ctrlO, u"NID_SAVE"), E_INVALIDARG);
  EXPECT_EQ(map.AddBinding(ctrlO, u"NID_OPEN"), E_INVALIDARG);
  // The refused binding must leave no trace under the name it came with.
  EXPECT_FALSE(map.HasBinding(u"NID_SAVE"));
  EXPECT_EQ(Narrow(map.FindCommand(ctrlO)), "NID_OPEN");
  // A character binding matches the same character under other Ctrl and Shift bits.
  ASSERT_EQ(map.AddBinding(Parsed(u"[97]"), u"NID_A"), S_OK);
  // 0x9 sets Ctrl and Shift, so the event is 0x03000061 against the bound 0x00000061; the two
  // match, and the key counts as taken.
  EXPECT_EQ(map.AddBinding(KeyCode::FromCharacter(u'a', 0x9), u"NID_OTHER"), E_INVALIDARG);

  const LHotKeyMap::KeyList keys = map.GetKeys(u"NID_OPEN");
  // ElementAt below needs both entries, so a wrong count ends the test here.
  ASSERT_EQ(keys.GetCount(), 2u);
  EXPECT_EQ(keys.ElementAt(0), ctrlO);
  EXPECT_EQ(keys.ElementAt(1), f3);
  EXPECT_EQ(map.GetFirstKeyCode(u"NID_OPEN"), ctrlO);
  EXPECT_EQ(Narrow(KeyCode::ToDisplayString(map.GetFirstKeyCode(u"NID_OPEN").code)), "Ctrl+O");
  EXPECT_EQ(Narrow(map.FindCommand(f3)), "NID_OPEN");

  // The empty name is never a command; unbound commands have no keys.
  EXPECT_EQ(map.AddBinding(Parsed(u"VKEY_F5"), WString()), E_INVALIDARG);
  EXPECT_EQ(Narrow(map.FindCommand(Parsed(u"VKEY_F5"))), "");
  for (const WString &command : {WString(), WString(u"NID_UNBOUND")}) {
    EXPECT_FALSE(map.HasBinding(command));
    EXPECT_EQ(map.GetKeys(command).GetCount(), 0u);
    EXPECT_EQ(map.GetFirstKeyCode(command), KeyCode(KeyCode::kNoKey));
  }

  // Clearing has to empty both directions, from command to keys and from key to command.
  map.Clear();
  EXPECT_FALSE(map.HasBinding(u"NID_OPEN"));
  EXPECT_EQ(Narrow(map.FindCommand(ctrlO)), "");
}

TEST(HotKeyMapTest, FindsKeysTheWayBindingsMatch) {
  LHotKeyMap map;
  ASSERT_EQ(map.AddBinding(Parsed(u"Ctrl+VKEY_C"), u"NID_EDIT_COPY_REQ"), S_OK);
  ASSERT_EQ(map.AddBinding(Parsed(u"[97]"), u"NID_LETTER_A"), S_OK);
  // For virtual keys the side of Ctrl and the repeat do not count, but a key-up, an added Shift or
  // a missing Ctrl does. For characters Ctrl and Shift do not count, while Alt (0x40) and the
  // letter's case do.
  const struct {
    KeyCode key;
    const char *command;
  } cases[] = {
      {KeyCode::FromVirtualKey(0x43, true, 0, 0x1 | 0x2), "NID_EDIT_COPY_REQ"},
      {KeyCode::FromVirtualKey(0x43, true, 1, 0x1 | 0x4), "NID_EDIT_COPY_REQ"},
      {KeyCode::FromVirtualKey(0x43, false, 1, 0x1), ""},
      {KeyCode::FromVirtualKey(0x43, true, 0, 0x1 | 0x8), ""},
      {KeyCode::FromVirtualKey(0x43, true, 0, 0), ""},
      {KeyCode::FromCharacter(u'a', 0), "NID_LETTER_A"},
      {KeyCode::FromCharacter(u'a', 0x8), "NID_LETTER_A"},
      {KeyCode::FromCharacter(u'a', 0x1), "NID_LETTER_A"},
      {KeyCode::FromCharacter(u'a', 0x9), "NID_LETTER_A"},
      {KeyCode::FromCharacter(u'a', 0x40), ""},
      {KeyCode::FromCharacter(u'A', 0x8), ""},
      {KeyCode(), ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(Narrow(KeyCode::ToString(c.key.code)));
    EXPECT_EQ(Narrow(map.FindCommand(c.key)), c.command);
  }
}

TEST(HotKeyMapTest, LoadsTheEntriesOfOnePrefix) {
  // The command is what follows the last dot, so GHK.GROUP.NID_NESTED binds NID_NESTED. The prefix
  // has to be followed by a dot and goes by case, which keeps GHK_WIN, GHKX and ghk out.
  const RCPtr<LStringTable> table = MakeTable({
      {u"GHK.NID_EDIT_DELETE_REQ", u"VKEY_DELETE"},
      {u"GHK.GROUP.NID_NESTED", u"VKEY_F2"},
      // Ids are taken in order: the later entry for a bound key is dropped.
      {u"GHK.NID_A_FIRST", u"Ctrl+VKEY_Q"},
      {u"GHK.NID_B_SECOND", u"ctrl+vkey_q"},
      // No key to bind, and no command.
      {u"GHK.NID_EMPTY", u""},
      {u"GHK.", u"VKEY_F6"},
      {u"GHK_WIN.NID_EDIT_COPY_REQ", u"Ctrl+VKEY_C"},
      {u"GHKX.NID_OTHER", u"VKEY_F7"},
      {u"ghk.NID_LOWER", u"VKEY_F8"},
      {u"LHK.NID_LOCAL", u"VKEY_F9"},
  });
  LHotKeyMap map;
  // A null table is an argument error, whereas entries that cannot be bound are skipped and the
  // load still gives S_OK.
  EXPECT_EQ(map.LoadFromStringTable(RCPtr<LStringTable>(), u"GHK"), E_INVALIDARG);
  ASSERT_EQ(map.LoadFromStringTable(table, u"GHK"), S_OK);

  const struct {
    const char16_t *key;
    const char *command;
  } bound[] = {
      {u"VKEY_DELETE", "NID_EDIT_DELETE_REQ"},
      {u"VKEY_F2", "NID_NESTED"},
      {u"Ctrl+VKEY_Q", "NID_A_FIRST"},
      {u"VKEY_F6", ""},
      {u"Ctrl+VKEY_C", ""},
      {u"VKEY_F7", ""},
      {u"VKEY_F8", ""},
      {u"VKEY_F9", ""},
  };
  for (const auto &b : bound) {
    SCOPED_TRACE(Narrow(b.key));
    EXPECT_EQ(Narrow(map.FindCommand(Parsed(b.key))), b.command);
  }
  EXPECT_FALSE(map.HasBinding(u"NID_B_SECOND"));
  EXPECT_FALSE(map.HasBinding(u"NID_EMPTY"));
  EXPECT_FALSE(map.HasBinding(u"GROUP.NID_NESTED"));

  // A second prefix adds to what is there.
  ASSERT_EQ(map.LoadFromStringTable(table, u"GHK_WIN"), S_OK);
  // The loop above found no command for this key, so the binding comes from the second load.
  EXPECT_EQ(Narrow(map.FindCommand(Parsed(u"Ctrl+VKEY_C"))), "NID_EDIT_COPY_REQ");
  EXPECT_TRUE(map.HasBinding(u"NID_EDIT_DELETE_REQ"));
}

}  // namespace
