/*
 * Maps key names to virtual-key codes, and codes back to names and menu texts. One constant table
 * is the source, and the first lookup derives three views from it: a list sorted by name for
 * binary search, and two 256-slot arrays indexed by key code. Several names may share a key, so
 * each array keeps one winner per key, and the two arrays pick it by different orders. The views
 * are not written to after they are built, and the strings handed out are literals that live as
 * long as the program.
 */
#include "framework/controlbase/KeyNames.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

namespace BV {

namespace {

// A key name with its key and the text menus show for it (null: none).
struct NamedKey {
  // Also the pointer that lookups hand out, so it has to be a literal and not a temporary buffer.
  const char16_t *name;
  // A constant above 255 would not compile here, as brace initialization refuses the narrowing, so
  // every key in the table is a valid index into the 256-slot arrays.
  uint8_t virtualKey;
  const char16_t *displayName;
};

// In key order. Where names share a key, the first one's display text is the one that shows.
#define KEY(constant, displayName) {u"" #constant, constant, displayName}
// Stringizing keeps the constant's spelling even if it is itself a macro, while its second use
// gives the value: KEY(VKEY_TAB, nullptr) yields the name u"VKEY_TAB" and that key's code. Row
// order matters only for names that share a key.
constexpr NamedKey kNamedKeys[] = {
    KEY(VKEY_BACK, nullptr),
    KEY(VKEY_TAB, nullptr),
    KEY(VKEY_CLEAR, u"Clear"),
    KEY(VKEY_RETURN, u"Return"),
    KEY(VKEY_SHIFT, u"Shift"),
    KEY(VKEY_CONTROL, u"Control"),
    KEY(VKEY_MENU, u"Menu"),
    KEY(VKEY_PAUSE, u"Pause"),
    KEY(VKEY_CAPITAL, u"Capital"),
    KEY(VKEY_KANA, u"Kana"),
    KEY(VKEY_HANGEUL, u"Hangeul"),
    KEY(VKEY_HANGUL, u"Hangul"),
    KEY(VKEY_JUNJA, u"Junja"),
    KEY(VKEY_FINAL, u"Final"),
    KEY(VKEY_HANJA, u"Hanja"),
    KEY(VKEY_KANJI, u"Kanji"),
    KEY(VKEY_ESCAPE, u"Escape"),
    KEY(VKEY_CONVERT, u"Convert"),
    KEY(VKEY_NONCONVERT, u"Non-convert"),
    KEY(VKEY_ACCEPT, u"Accept"),
    KEY(VKEY_MODECHANGE, u"Mode Change"),
    KEY(VKEY_SPACE, u"Space"),
    KEY(VKEY_PAGEUP, u"Page Up"),
    KEY(VKEY_PAGEDN, u"Page Down"),
    KEY(VKEY_END, u"End"),
    KEY(VKEY_HOME, u"Home"),
    KEY(VKEY_LEFT, u"Left Arrow"),
    KEY(VKEY_UP, u"Up Arrow"),
    KEY(VKEY_RIGHT, u"Right Arrow"),
    KEY(VKEY_DOWN, u"Down Arrow"),
    KEY(VKEY_SELECT, u"Select"),
    KEY(VKEY_PRINT, u"Print"),
    KEY(VKEY_EXECUTE, u"Execute"),
    KEY(VKEY_SNAPSHOT, u"Snapshot"),
    KEY(VKEY_INSERT, u"Insert"),
    KEY(VKEY_DELETE, u"Del"),
    KEY(VKEY_HELP, u"Help"),
    KEY(VKEY_0, u"0"),
    KEY(VKEY_1, u"1"),
    KEY(VKEY_2, u"2"),
    KEY(VKEY_3, u"3"),
    KEY(VKEY_4, u"4"),
    KEY(VKEY_5, u"5"),
    KEY(VKEY_6, u"6"),
    KEY(VKEY_7, u"7"),
    KEY(VKEY_8, u"8"),
    KEY(VKEY_9, u"9"),
    KEY(VKEY_A, u"A"),
    KEY(VKEY_B, u"B"),
    KEY(VKEY_C, u"C"),
    KEY(VKEY_D, u"D"),
    KEY(VKEY_E, u"E"),
    KEY(VKEY_F, u"F"),
    KEY(VKEY_G, u"G"),
    KEY(VKEY_H, u"H"),
    KEY(VKEY_I, u"I"),
    KEY(VKEY_J, u"J"),
    KEY(VKEY_K, u"K"),
    KEY(VKEY_L, u"L"),
    KEY(VKEY_M, u"M"),
    KEY(VKEY_N, u"N"),
    KEY(VKEY_O, u"O"),
    KEY(VKEY_P, u"P"),
    KEY(VKEY_Q, u"Q"),
    KEY(VKEY_R, u"R"),
    KEY(VKEY_S, u"S"),
    KEY(VKEY_T, u"T"),
    KEY(VKEY_U, u"U"),
    KEY(VKEY_V, u"V"),
    KEY(VKEY_W, u"W"),
    KEY(VKEY_X, u"X"),
    KEY(VKEY_Y, u"Y"),
    KEY(VKEY_Z, u"Z"),
    KEY(VKEY_LWIN, u"Left Win"),
    KEY(VKEY_RWIN, u"Right Win"),
    KEY(VKEY_APPS, u"Apps"),
    KEY(VKEY_SLEEP, u"Sleep"),
    KEY(VKEY_NUMPAD0, u"Numpad 0"),
    KEY(VKEY_NUMPAD1, u"Numpad 1"),
    KEY(VKEY_NUMPAD2, u"Numpad 2"),
    KEY(VKEY_NUMPAD3, u"Numpad 3"),
    KEY(VKEY_NUMPAD4, u"Numpad 4"),
    KEY(VKEY_NUMPAD5, u"Numpad 5"),
    KEY(VKEY_NUMPAD6, u"Numpad 6"),
    KEY(VKEY_NUMPAD7, u"Numpad 7"),
    KEY(VKEY_NUMPAD8, u"Numpad 8"),
    KEY(VKEY_NUMPAD9, u"Numpad 9"),
    KEY(VKEY_MULTIPLY, u"*"),
    KEY(VKEY_ADD, u"+"),
    KEY(VKEY_SEPARATOR, u"Separator"),
    KEY(VKEY_SUBTRACT, u"-"),
    KEY(VKEY_DECIMAL, u"."),
    KEY(VKEY_DIVIDE, u"/"),
    KEY(VKEY_F1, u"F1"),
    KEY(VKEY_F2, u"F2"),
    KEY(VKEY_F3, u"F3"),
    KEY(VKEY_F4, u"F4"),
    KEY(VKEY_F5, u"F5"),
    KEY(VKEY_F6, u"F6"),
    KEY(VKEY_F7, u"F7"),
    KEY(VKEY_F8, u"F8"),
    KEY(VKEY_F9, u"F9"),
    KEY(VKEY_F10, u"F10"),
    KEY(VKEY_F11, u"F11"),
    KEY(VKEY_F12, u"F12"),
    KEY(VKEY_F13, u"F13"),
    KEY(VKEY_F14, u"F14"),
    KEY(VKEY_F15, u"F15"),
    KEY(VKEY_F16, u"F16"),
    KEY(VKEY_F17, u"F17"),
    KEY(VKEY_F18, u"F18"),
    KEY(VKEY_F19, u"F19"),
    KEY(VKEY_F20, u"F20"),
    KEY(VKEY_F21, u"F21"),
    KEY(VKEY_F22, u"F22"),
    KEY(VKEY_F23, u"F23"),
    KEY(VKEY_F24, u"F24"),
    KEY(VKEY_NUMLOCK, u"Numlock"),
    KEY(VKEY_SCROLL, u"Scroll"),
    KEY(VKEY_OEM_NEC_EQUAL, u"NEC Equal"),
    KEY(VKEY_OEM_FJ_JISHO, u"Jisho"),
    KEY(VKEY_OEM_FJ_MASSHOU, u"Masshou"),
    KEY(VKEY_OEM_FJ_TOUROKU, u"Touroku"),
    KEY(VKEY_OEM_FJ_LOYA, u"Loya"),
    KEY(VKEY_OEM_FJ_ROYA, u"Roya"),
    KEY(VKEY_LSHIFT, u"Left Shift"),
    KEY(VKEY_RSHIFT, u"Right Shift"),
    KEY(VKEY_LCONTROL, u"Left Control"),
    KEY(VKEY_RCONTROL, u"Right Control"),
    KEY(VKEY_LMENU, u"Left Menu"),
    KEY(VKEY_RMENU, u"Right Menu"),
    KEY(VKEY_BROWSER_BACK, u"Browser Back"),
    KEY(VKEY_BROWSER_FORWARD, u"Browser Forward"),
    KEY(VKEY_BROWSER_REFRESH, u"Browser Refresh"),
    KEY(VKEY_BROWSER_STOP, u"Browser Stop"),
    KEY(VKEY_BROWSER_SEARCH, u"Browser Search"),
    KEY(VKEY_BROWSER_FAVORITES, u"Browser Favorites"),
    KEY(VKEY_BROWSER_HOME, u"Browser Home"),
    KEY(VKEY_VOLUME_MUTE, u"Volume Mute"),
    KEY(VKEY_VOLUME_DOWN, u"Volume Down"),
    KEY(VKEY_VOLUME_UP, u"Volume Up"),
    KEY(VKEY_MEDIA_NEXT_TRACK, u"Media Next Track"),
    KEY(VKEY_MEDIA_PREV_TRACK, u"Media Prev Track"),
    KEY(VKEY_MEDIA_STOP, u"Media Stop"),
    KEY(VKEY_MEDIA_PLAY_PAUSE, u"Media Play Pause"),
    KEY(VKEY_LAUNCH_MAIL, u"Launch Mail"),
    KEY(VKEY_LAUNCH_MEDIA_SELECT, u"Launch Media Select"),
    KEY(VKEY_LAUNCH_APP1, u"Launch App 1"),
    KEY(VKEY_LAUNCH_APP2, u"Launch App 2"),
};
#undef KEY

// Counts names, not distinct keys: names that share a key are counted separately.
constexpr size_t kKeyCount = std::size(kNamedKeys);

// The lookup views, filled once by the constructor. A null slot in either array means that the key
// has no such string.
struct Tables {
  // Every name has its entry here, including those that share a key, so each of them can be looked
  // up.
  std::array<KeyNames::Entry, kKeyCount> byName{};
  // Per virtual key: the first name in name order, and the display text.
  std::array<const char16_t *, 256> firstName{};
  // Filled in table order, unlike firstName, so a key's name and its text may come from different
  // rows.
  std::array<const char16_t *, 256> displayName{};

  // The order of the passes decides the winners. If VKEY_KANA, VKEY_HANGEUL and VKEY_HANGUL are
  // one key, as on Windows, the first pass keeps "Kana" as its text, and the pass after the sort
  // keeps VKEY_HANGEUL as its name.
  Tables() {
    for (size_t i = 0; i < kKeyCount; ++i) {
      const NamedKey &key = kNamedKeys[i];
      byName[i] = {key.name, key.virtualKey};
      // The first text wins. A row without a text leaves the slot open for a later row with the
      // same key.
      if (displayName[key.virtualKey] == nullptr)
        displayName[key.virtualKey] = key.displayName;
    }
    // Has to come before the next loop, which relies on name order to find the first name of each
    // key.
    std::sort(byName.begin(), byName.end(), ByName);
    for (const KeyNames::Entry &entry : byName)
      if (firstName[entry.virtualKey] == nullptr)
        firstName[entry.virtualKey] = entry.name;
  }

  // char16_t is unsigned, so this is the ordinal order of the code units.
  static bool ByName(const KeyNames::Entry &a, const KeyNames::Entry &b) {
    // Views compare the characters and not the pointers. The order is not numeric: VKEY_F1,
    // VKEY_F10, VKEY_F2. Sorting and searching share this comparison, and the binary search holds
    // only while they do.
    return std::u16string_view(a.name) < std::u16string_view(b.name);
  }
};

const Tables &GetTables() {
  // Built on the first call; the language makes that initialization happen once, even when threads
  // call at the same time.
  static const Tables tables;
  return tables;
}

}  // namespace

// The entries come in name order, and the pointer stays valid for the rest of the program; the
// caller must not free it.
const KeyNames::Entry *KeyNames::GetEntries(uint32_t &count) {
  count = static_cast<uint32_t>(kKeyCount);
  return GetTables().byName.data();
}

// The match is exact and case-sensitive, and an unknown or empty name gives 0. The name must be a
// terminated string, not null, as its length is taken by reading up to the terminator.
uint32_t KeyNames::FindVirtualKey(const char16_t *name) {
  const auto &byName = GetTables().byName;
  // The key of 0 is a filler; the comparison reads names only.
  const Entry wanted{name, 0};
  const auto found = std::lower_bound(byName.begin(), byName.end(), wanted, Tables::ByName);
  // The search gives the first name not below the wanted one, which need not be equal: "VKEY_F25"
  // lands on VKEY_F3, and this test turns that into 0.
  if (found == byName.end() || std::u16string_view(found->name) != std::u16string_view(name))
    return 0;
  return found->virtualKey;
}

// Of names that share a key, only the first in name order comes back, so going from name to key to
// name may change the spelling but not the key.
const char16_t *KeyNames::FindName(uint32_t virtualKey) {
  return virtualKey < 256 ? GetTables().firstName[virtualKey] : nullptr;
}

// Null also for a listed key without a text, such as VKEY_TAB, so null here does not mean that the
// key has no name.
const char16_t *KeyNames::FindDisplayName(uint32_t virtualKey) {
  return virtualKey < 256 ? GetTables().displayName[virtualKey] : nullptr;
}

}  // namespace BV
