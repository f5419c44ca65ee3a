/*
 * Pins down the 32-bit key code: how it is parsed from texts, written in two forms, built from
 * events, matched and named. The low 16 bits hold a character and bits 16 to 23 a virtual key;
 * above them come Ctrl 0x01000000, Shift 0x02000000, Alt 0x04000000, Win 0x08000000, a fifth
 * modifier 0x10000000, key-down 0x20000000 and no-key 0x80000000. Side modifiers and repeat are
 * kept beside the code. The name tests compare the lookups with lists written out here,
 * independent of the table they check.
 */
#include "framework/controlbase/KeyCode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/controlbase/KeyNames.h"
#include "framework/core/StringT.h"

namespace {

using BV::KeyCode;
using BV::KeyNames;
using BV::WString;

std::string Narrow(const WString &text) { return text.ToNarrowString().GetChars(); }

WString Wide(const std::string &text) { return WString(text.c_str()); }

// A key text parsed, and the parsed code written in both text forms.
struct ParseCase {
  const char *text;
  uint32_t code;
  // Expected from ToString; it can differ from the input, as [65537] comes back as [1].
  const char *nameForm;
  // Expected from ToDisplayString; empty where the key has no display name, as for VKEY_BACK.
  const char *displayForm;
};

TEST(KeyCodeTest, ParsesKeyTextsAndWritesBothForms) {
  // Ctrl 0x01000000, key-down 0x20000000 and key 0x4F in bits 16 to 23 make 0x214F0000. An unknown
  // name such as VKEY_FOO leaves key 0 under the key-down bit, which is written as character [0].
  // A bracketed number is cut to 16 bits: 65537 is 0x10001, so 1 is left, shown as Ctrl+A.
  const ParseCase cases[] = {
      {"Ctrl+VKEY_O", 0x214F0000, "Ctrl+VKEY_O", "Ctrl+O"},
      {"ctrl+vkey_o", 0x214F0000, "Ctrl+VKEY_O", "Ctrl+O"},
      {"Alt+VKEY_F4", 0x24730000, "Alt+VKEY_F4", "Alt+F4"},
      // The Win key is written "Cmd+", which does not parse back to it.
      {"COMMAND+VKEY_S", 0x28530000, "Cmd+VKEY_S", "Cmd+S"},
      {"Cmd+VKEY_S", 0x20530000, "VKEY_S", "S"},
      // The modifiers are found anywhere in the text, the key name included.
      {"VKEY_SHIFT", 0x22100000, "Shift+VKEY_SHIFT", "Shift+Shift"},
      {"Shift+Alt+Ctrl+VKEY_PAGEDN", 0x27220000, "Ctrl+Alt+Shift+VKEY_PAGEDN", "Ctrl+Alt+Shift+Page Down"},
      {"VKEY_NUMPAD7", 0x20670000, "VKEY_NUMPAD7", "Numpad 7"},
      {"VKEY_F24", 0x20870000, "VKEY_F24", "F24"},
      {"VKEY_BACK", 0x20080000, "VKEY_BACK", ""},
      {"Ctrl+VKEY_FOO", 0x21000000, "Ctrl+[0]", "Ctrl+"},
      // Characters keep Alt at most.
      {"[65]", 0x00000041, "[65]", "A"},
      {"Ctrl+[65]", 0x00000041, "[65]", "A"},
      {"Alt+[97]", 0x04000061, "Alt+[97]", "Alt+a"},
      {"Alt+x", 0x04000078, "Alt+[120]", "Alt+x"},
      {"Ctrl+x", 0x00000078, "[120]", "x"},
      {"[12", 0x20000000, "[0]", ""},
      {"[65537]", 0x00000001, "[1]", "Ctrl+A"},
      // Nothing to read a key from: the no-key value, which shortcut loading skips.
      {"", 0x80000000, "", ""},
  };
  for (const ParseCase &c : cases) {
    SCOPED_TRACE(c.text);
    const KeyCode key = KeyCode::FromString(Wide(c.text));
    EXPECT_EQ(key.code, c.code);
    // The texts name no side and no repeat, so both stay 0.
    EXPECT_EQ(key.sideModifiers, 0u);
    EXPECT_EQ(key.repeat, 0);
    EXPECT_EQ(Narrow(KeyCode::ToString(key.code)), c.nameForm);
    EXPECT_EQ(Narrow(KeyCode::ToDisplayString(key.code)), c.displayForm);
  }
}

TEST(KeyCodeTest, WritesCodesThatNoTextGives) {
  // A control character is shown as Ctrl and the letter 0x40 above it, so 3 gives Ctrl+C; the
  // code's own modifiers go in front, hence Ctrl+Ctrl+C for 0x01000003. With the no-key bit set
  // only modifiers are written: key 0x41 in 0x9F410000 does not show, and the fifth modifier has
  // no text.
  const struct {
    uint32_t code;
    const char *nameForm;
    const char *displayForm;
  } cases[] = {
      // Names that share a key: the first in name order names it, the first in key order shows.
      {0x20150000, "VKEY_HANGEUL", "Kana"},
      {0x20190000, "VKEY_HANJA", "Hanja"},
      {0x20920000, "VKEY_OEM_FJ_JISHO", "NEC Equal"},
      {0x00000003, "[3]", "Ctrl+C"},
      {0x01000003, "Ctrl+[3]", "Ctrl+Ctrl+C"},
      {0x00000020, "[32]", ""},
      {0x0000007F, "[127]", ""},
      {0x000000E9, "[233]", ""},
      // A key without a name (a punctuation key).
      {0x20BA0000, "", ""},
      {0x81000000, "Ctrl+", "Ctrl+"},
      {0x9F410000, "Ctrl+Alt+Shift+Cmd+", "Ctrl+Alt+Shift+Cmd+"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Narrow(KeyCode::ToString(c.code)), c.nameForm);
    EXPECT_EQ(Narrow(KeyCode::ToDisplayString(c.code)), c.displayForm);
  }
}

// The modifier argument of an event has bits of its own: 0x1 Ctrl, 0x8 Shift, 0x40 Alt and 0x200
// Win, each followed by its left and its right bit, then 0x1000 for the fifth. Held modifiers go
// into the code, sides into a separate mask.
TEST(KeyCodeTest, BuildsCodesFromKeyAndCharacterEvents) {
  // Ctrl (left) with C going down for the first time.
  KeyCode key = KeyCode::FromVirtualKey(0x43, true, 0, 0x1 | 0x2);
  // Ctrl 0x01, key-down 0x20 and key 0x43 make 0x21430000; left Ctrl is 0x04 in the side mask.
  EXPECT_EQ(key, KeyCode(0x21430000, 0x04, 0));
  EXPECT_TRUE(KeyCode::IsKeyDown(key.code));
  // The same key coming up, with right Shift and Alt held: only the low byte names the key.
  key = KeyCode::FromVirtualKey(0x143, false, 1, 0x8 | 0x20 | 0x40);
  // 0x143 is cut to 0x43, and Shift 0x02 with Alt 0x04 gives the 0x06. Alt came without a side, so
  // the mask holds right Shift, 0x02, alone.
  EXPECT_EQ(key, KeyCode(0x06430000, 0x02, 1));
  EXPECT_FALSE(KeyCode::IsKeyDown(key.code));
  // Win and the fifth modifier.
  key = KeyCode::FromVirtualKey(0x41, true, 1, 0x200 | 0x400 | 0x1000);
  EXPECT_EQ(key, KeyCode(0x38410000, 0x40, 1));
  // Characters never carry the key-down bit.
  key = KeyCode::FromCharacter(u'a', 0x1 | 0x4 | 0x8 | 0x40 | 0x80);
  EXPECT_EQ(key, KeyCode(0x07000061, 0x18, 0));
  EXPECT_FALSE(KeyCode::IsKeyDown(key.code));
  // The key-down bit is not enough: the first code also has the no-key bit, the second has no
  // virtual key.
  EXPECT_FALSE(KeyCode::IsKeyDown(0xA0430000));
  EXPECT_FALSE(KeyCode::IsKeyDown(0x20000000));
}

TEST(KeyCodeTest, MatchesCharactersLooselyAndKeysExactly) {
  // Without a virtual key, a difference in Ctrl or Shift is ignored, so 0x03000061 matches
  // 0x00000061, while Alt still separates. With one, all code bits count, key-down included:
  // 0x21430000 and 0x01430000 differ. The no-key code is compared exactly as well.
  const struct {
    uint32_t a;
    uint32_t b;
    bool matches;
  } cases[] = {
      {0x00000061, 0x00000061, true},
      {0x00000061, 0x01000061, true},
      {0x00000061, 0x02000061, true},
      {0x03000061, 0x00000061, true},
      {0x00000061, 0x04000061, false},
      {0x00000061, 0x00000041, false},
      {0x20430000, 0x20430000, true},
      {0x20430000, 0x22430000, false},
      {0x21430000, 0x01430000, false},
      {0x80000000, 0x80000000, true},
      {0x80000000, 0x81000000, false},
      // The key-down bit alone is no virtual key: it compares loosely.
      {0x20000000, 0x23000000, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.a << " " << c.b);
    // Side modifiers and repeat never count.
    EXPECT_EQ(KeyCode::Matches(KeyCode(c.a, 0x01, 0), KeyCode(c.b, 0x80, 1)), c.matches);
    // Swapping the operands must not change the answer.
    EXPECT_EQ(KeyCode::Matches(KeyCode(c.b), KeyCode(c.a)), c.matches);
  }
}

TEST(KeyCodeTest, SideModifierMaskNeedsTheKeyAndItsSide) {
  // The first eight cases set one modifier with one side, such as Shift 0x8 with left 0x10, which
  // gives 0x01. 0x249 holds Ctrl, Shift, Alt and Win without a side and gives 0.
  const struct {
    uint32_t modifiers;
    uint32_t mask;
  } cases[] = {
      {0x18, 0x01},  {0x28, 0x02},  {0x03, 0x04},  {0x05, 0x08},  {0xC0, 0x10},
      {0x140, 0x20}, {0x600, 0x40}, {0xA00, 0x80}, {0x1FFF, 0xFF}, {0x249, 0x00},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.modifiers);
    EXPECT_EQ(KeyCode::GetSideModifierMask(c.modifiers), c.mask);
  }
}

// The key names in key order, with their keys, where they are not a run of digits, letters,
// numeric-pad keys or function keys.
std::vector<std::pair<std::string, uint32_t>> ExpectedKeyNames() {
  std::vector<std::pair<std::string, uint32_t>> names = {
      {"BACK", 0x08},         {"TAB", 0x09},         {"CLEAR", 0x0C},        {"RETURN", 0x0D},
      {"SHIFT", 0x10},        {"CONTROL", 0x11},     {"MENU", 0x12},         {"PAUSE", 0x13},
      {"CAPITAL", 0x14},      {"KANA", 0x15},        {"HANGEUL", 0x15},      {"HANGUL", 0x15},
      {"JUNJA", 0x17},        {"FINAL", 0x18},       {"HANJA", 0x19},        {"KANJI", 0x19},
      {"ESCAPE", 0x1B},       {"CONVERT", 0x1C},     {"NONCONVERT", 0x1D},   {"ACCEPT", 0x1E},
      {"MODECHANGE", 0x1F},   {"SPACE", 0x20},       {"PAGEUP", 0x21},       {"PAGEDN", 0x22},
      {"END", 0x23},          {"HOME", 0x24},        {"LEFT", 0x25},         {"UP", 0x26},
      {"RIGHT", 0x27},        {"DOWN", 0x28},        {"SELECT", 0x29},       {"PRINT", 0x2A},
      {"EXECUTE", 0x2B},      {"SNAPSHOT", 0x2C},    {"INSERT", 0x2D},       {"DELETE", 0x2E},
      {"HELP", 0x2F},         {"LWIN", 0x5B},        {"RWIN", 0x5C},         {"APPS", 0x5D},
      {"SLEEP", 0x5F},        {"MULTIPLY", 0x6A},    {"ADD", 0x6B},          {"SEPARATOR", 0x6C},
      {"SUBTRACT", 0x6D},     {"DECIMAL", 0x6E},     {"DIVIDE", 0x6F},       {"NUMLOCK", 0x90},
      {"SCROLL", 0x91},       {"OEM_NEC_EQUAL", 0x92}, {"OEM_FJ_JISHO", 0x92}, {"OEM_FJ_MASSHOU", 0x93},
      {"OEM_FJ_TOUROKU", 0x94}, {"OEM_FJ_LOYA", 0x95}, {"OEM_FJ_ROYA", 0x96},  {"LSHIFT", 0xA0},
      {"RSHIFT", 0xA1},       {"LCONTROL", 0xA2},    {"RCONTROL", 0xA3},     {"LMENU", 0xA4},
      {"RMENU", 0xA5},        {"BROWSER_BACK", 0xA6}, {"BROWSER_FORWARD", 0xA7}, {"BROWSER_REFRESH", 0xA8},
      {"BROWSER_STOP", 0xA9}, {"BROWSER_SEARCH", 0xAA}, {"BROWSER_FAVORITES", 0xAB}, {"BROWSER_HOME", 0xAC},
      {"VOLUME_MUTE", 0xAD},  {"VOLUME_DOWN", 0xAE}, {"VOLUME_UP", 0xAF},    {"MEDIA_NEXT_TRACK", 0xB0},
      {"MEDIA_PREV_TRACK", 0xB1}, {"MEDIA_STOP", 0xB2}, {"MEDIA_PLAY_PAUSE", 0xB3}, {"LAUNCH_MAIL", 0xB4},
      {"LAUNCH_MEDIA_SELECT", 0xB5}, {"LAUNCH_APP1", 0xB6}, {"LAUNCH_APP2", 0xB7},
  };
  // Digits start at 0x30 and the numeric pad at 0x60, so NUMPAD7 is 0x67.
  for (uint32_t i = 0; i < 10; ++i) {
    names.emplace_back(std::to_string(i), 0x30 + i);
    names.emplace_back("NUMPAD" + std::to_string(i), 0x60 + i);
  }
  for (uint32_t i = 0; i < 26; ++i)
    names.emplace_back(std::string(1, static_cast<char>('A' + i)), 0x41 + i);
  // The count starts at 1, so the base is one below F1: F1 is 0x70 and F24 is 0x87.
  for (uint32_t i = 1; i <= 24; ++i)
    names.emplace_back("F" + std::to_string(i), 0x6F + i);
  for (auto &name : names)
    name.first = "VKEY_" + name.first;
  return names;
}

TEST(KeyCodeTest, EveryKeyNameGivesItsKeyAndEveryKeyItsFirstName) {
  const auto expected = ExpectedKeyNames();
  // 79 names are listed above; the runs add 10 digits, 10 numeric-pad keys, 26 letters and 24
  // function keys.
  ASSERT_EQ(expected.size(), 149u);
  std::map<uint32_t, std::string> firstName;
  // Keeps the smallest name in string order for each key, whatever the list order: 0x15 is listed
  // as KANA first but ends as VKEY_HANGEUL.
  for (const auto &[name, key] : expected)
    if (!firstName.count(key) || name < firstName[key])
      firstName[key] = name;

  uint32_t count = 0;
  const KeyNames::Entry *entries = KeyNames::GetEntries(count);
  ASSERT_EQ(count, 149u);
  std::set<std::string> seen;
  for (uint32_t i = 0; i < count; ++i) {
    const std::string name = Narrow(entries[i].name);
    // The first entry has no neighbour before it; the strict order from there on also rules out
    // doubled names.
    if (i > 0) {
      EXPECT_LT(Narrow(entries[i - 1].name), name) << "the table is ordered by name";
    }
    seen.insert(name);
  }
  EXPECT_EQ(seen.size(), 149u);

  for (const auto &[name, key] : expected) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(seen.count(name));
    EXPECT_EQ(KeyCode::GetVirtualKeyByName(Wide(name)), key);
    EXPECT_EQ(Narrow(KeyCode::GetKeyName(key)), firstName[key]);
    // Parsed, the name gives its key going down; written back, the key's first name.
    const KeyCode parsed = KeyCode::FromString(Wide(name));
    EXPECT_EQ(parsed.GetVirtualKey(), key);
    EXPECT_TRUE(KeyCode::IsKeyDown(parsed.code));
    // VKEY_SHIFT, VKEY_LSHIFT and VKEY_RSHIFT contain the modifier's text and so parse with Shift
    // set. Without taking that bit off, the first would be written as Shift+VKEY_SHIFT.
    EXPECT_EQ(Narrow(KeyCode::ToString(parsed.code & ~KeyCode::kShift)), firstName[key]);
  }
  // The lookup by name goes by case, although FromString reads ctrl+vkey_o; 0 means that the name
  // was not found.
  EXPECT_EQ(KeyCode::GetVirtualKeyByName(u"VKEY_o"), 0u);
  EXPECT_EQ(KeyCode::GetVirtualKeyByName(u""), 0u);
  EXPECT_EQ(KeyCode::GetKeyName(0x07), WString());
}

TEST(KeyCodeTest, DisplayNamesCoverEveryNamedKeyButBackspaceAndTab) {
  const std::map<uint32_t, std::string> table = {
      {0x0C, "Clear"}, {0x0D, "Return"}, {0x10, "Shift"}, {0x11, "Control"}, {0x12, "Menu"},
      {0x13, "Pause"}, {0x14, "Capital"}, {0x15, "Kana"}, {0x17, "Junja"}, {0x18, "Final"},
      {0x19, "Hanja"}, {0x1B, "Escape"}, {0x1C, "Convert"}, {0x1D, "Non-convert"}, {0x1E, "Accept"},
      {0x1F, "Mode Change"}, {0x20, "Space"}, {0x21, "Page Up"}, {0x22, "Page Down"}, {0x23, "End"},
      {0x24, "Home"}, {0x25, "Left Arrow"}, {0x26, "Up Arrow"}, {0x27, "Right Arrow"}, {0x28, "Down Arrow"},
      {0x29, "Select"}, {0x2A, "Print"}, {0x2B, "Execute"}, {0x2C, "Snapshot"}, {0x2D, "Insert"},
      {0x2E, "Del"}, {0x2F, "Help"}, {0x5B, "Left Win"}, {0x5C, "Right Win"}, {0x5D, "Apps"},
      {0x5F, "Sleep"}, {0x6A, "*"}, {0x6B, "+"}, {0x6C, "Separator"}, {0x6D, "-"},
      {0x6E, "."}, {0x6F, "/"}, {0x90, "Numlock"}, {0x91, "Scroll"}, {0x92, "NEC Equal"},
      {0x93, "Masshou"}, {0x94, "Touroku"}, {0x95, "Loya"}, {0x96, "Roya"}, {0xA0, "Left Shift"},
      {0xA1, "Right Shift"}, {0xA2, "Left Control"}, {0xA3, "Right Control"}, {0xA4, "Left Menu"},
      {0xA5, "Right Menu"}, {0xA6, "Browser Back"}, {0xA7, "Browser Forward"}, {0xA8, "Browser Refresh"},
      {0xA9, "Browser Stop"}, {0xAA, "Browser Search"}, {0xAB, "Browser Favorites"}, {0xAC, "Browser Home"},
      {0xAD, "Volume Mute"}, {0xAE, "Volume Down"}, {0xAF, "Volume Up"}, {0xB0, "Media Next Track"},
      {0xB1, "Media Prev Track"}, {0xB2, "Media Stop"}, {0xB3, "Media Play Pause"}, {0xB4, "Launch Mail"},
      {0xB5, "Launch Media Select"}, {0xB6, "Launch App 1"}, {0xB7, "Launch App 2"},
  };
  std::map<uint32_t, std::string> expected = table;
  for (uint32_t i = 0; i < 10; ++i) {
    expected[0x30 + i] = std::to_string(i);
    expected[0x60 + i] = "Numpad " + std::to_string(i);
  }
  for (uint32_t i = 0; i < 26; ++i)
    expected[0x41 + i] = std::string(1, static_cast<char>('A' + i));
  for (uint32_t i = 1; i <= 24; ++i)
    expected[0x6F + i] = "F" + std::to_string(i);
  // The 149 names cover 145 keys, as 0x15 has three names and 0x19 and 0x92 have two each.
  // Backspace 0x08 and Tab 0x09 have no display name, which leaves 143.
  ASSERT_EQ(expected.size(), 143u);

  // Runs over every value of the key byte, so keys absent from the list are checked to give an
  // empty name.
  for (uint32_t key = 0; key < 0x100; ++key) {
    SCOPED_TRACE(key);
    const auto found = expected.find(key);
    EXPECT_EQ(Narrow(KeyCode::GetKeyDisplayName(key)), found == expected.end() ? "" : found->second);
  }
}

}  // namespace
