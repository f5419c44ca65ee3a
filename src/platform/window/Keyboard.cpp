/*
 * Turns the display's key events into key strokes as Windows describes them: virtual key,
 * modifiers with their sides, and the UTF-16 text typed. Translate must see presses and releases
 * in order, because it records the held keys by hardware code, the toggles and the modifier sides,
 * and derives the modifiers and then the text from them. QueryKeyState combines the record of the
 * shared instance with what GDK reports at that moment. ReleaseAll forgets what is held but keeps
 * the toggles.
 */
#include "platform/window/Keyboard.h"

#include <gdk/gdk.h>

#include <array>
#include <utility>

#include "platform/window/Pointer.h"
#include "platform/window/WindowTypes.h"

namespace BV::Platform {

namespace {

using KeyPair = std::pair<uint32_t, uint32_t>;

// clang-format off
// Keys named by their keyval, whatever the layout.
constexpr std::array kNamedKeys{
    KeyPair{GDK_KEY_BackSpace, 0x08},     KeyPair{GDK_KEY_Tab, 0x09},         KeyPair{GDK_KEY_ISO_Left_Tab, 0x09},
    KeyPair{GDK_KEY_KP_Tab, 0x09},        KeyPair{GDK_KEY_Clear, 0x0C},       KeyPair{GDK_KEY_KP_Begin, 0x0C},
    KeyPair{GDK_KEY_Return, 0x0D},        KeyPair{GDK_KEY_KP_Enter, 0x0D},    KeyPair{GDK_KEY_Shift_L, 0x10},
    KeyPair{GDK_KEY_Shift_R, 0x10},       KeyPair{GDK_KEY_Control_L, 0x11},   KeyPair{GDK_KEY_Control_R, 0x11},
    KeyPair{GDK_KEY_Alt_L, 0x12},         KeyPair{GDK_KEY_Alt_R, 0x12},       KeyPair{GDK_KEY_Meta_L, 0x12},
    KeyPair{GDK_KEY_Meta_R, 0x12},        KeyPair{GDK_KEY_ISO_Level3_Shift, 0x12},
    KeyPair{GDK_KEY_Pause, 0x13},         KeyPair{GDK_KEY_Caps_Lock, 0x14},   KeyPair{GDK_KEY_Escape, 0x1B},
    KeyPair{GDK_KEY_space, 0x20},         KeyPair{GDK_KEY_KP_Space, 0x20},    KeyPair{GDK_KEY_Page_Up, 0x21},
    KeyPair{GDK_KEY_KP_Page_Up, 0x21},    KeyPair{GDK_KEY_Page_Down, 0x22},   KeyPair{GDK_KEY_KP_Page_Down, 0x22},
    KeyPair{GDK_KEY_End, 0x23},           KeyPair{GDK_KEY_KP_End, 0x23},      KeyPair{GDK_KEY_Home, 0x24},
    KeyPair{GDK_KEY_KP_Home, 0x24},       KeyPair{GDK_KEY_Left, 0x25},        KeyPair{GDK_KEY_KP_Left, 0x25},
    KeyPair{GDK_KEY_Up, 0x26},            KeyPair{GDK_KEY_KP_Up, 0x26},       KeyPair{GDK_KEY_Right, 0x27},
    KeyPair{GDK_KEY_KP_Right, 0x27},      KeyPair{GDK_KEY_Down, 0x28},        KeyPair{GDK_KEY_KP_Down, 0x28},
    KeyPair{GDK_KEY_Select, 0x29},        KeyPair{GDK_KEY_Execute, 0x2B},     KeyPair{GDK_KEY_Print, 0x2C},
    KeyPair{GDK_KEY_Insert, 0x2D},        KeyPair{GDK_KEY_KP_Insert, 0x2D},   KeyPair{GDK_KEY_Delete, 0x2E},
    KeyPair{GDK_KEY_KP_Delete, 0x2E},     KeyPair{GDK_KEY_Help, 0x2F},        KeyPair{GDK_KEY_Super_L, 0x5B},
    KeyPair{GDK_KEY_Super_R, 0x5C},       KeyPair{GDK_KEY_Menu, 0x5D},        KeyPair{GDK_KEY_KP_0, 0x60},
    KeyPair{GDK_KEY_KP_1, 0x61},          KeyPair{GDK_KEY_KP_2, 0x62},        KeyPair{GDK_KEY_KP_3, 0x63},
    KeyPair{GDK_KEY_KP_4, 0x64},          KeyPair{GDK_KEY_KP_5, 0x65},        KeyPair{GDK_KEY_KP_6, 0x66},
    KeyPair{GDK_KEY_KP_7, 0x67},          KeyPair{GDK_KEY_KP_8, 0x68},        KeyPair{GDK_KEY_KP_9, 0x69},
    KeyPair{GDK_KEY_KP_Multiply, 0x6A},   KeyPair{GDK_KEY_KP_Add, 0x6B},      KeyPair{GDK_KEY_KP_Separator, 0x6C},
    KeyPair{GDK_KEY_KP_Subtract, 0x6D},   KeyPair{GDK_KEY_KP_Decimal, 0x6E},  KeyPair{GDK_KEY_KP_Divide, 0x6F},
    KeyPair{GDK_KEY_Num_Lock, 0x90},      KeyPair{GDK_KEY_Scroll_Lock, 0x91},
};

// Punctuation keys by their unshifted keyval in group 0 (the OEM keys of a US layout, and the
// extra key of 102-key keyboards).
constexpr std::array kPunctuationKeys{
    KeyPair{GDK_KEY_semicolon, 0xBA},    KeyPair{GDK_KEY_equal, 0xBB},     KeyPair{GDK_KEY_plus, 0xBB},
    KeyPair{GDK_KEY_comma, 0xBC},        KeyPair{GDK_KEY_minus, 0xBD},     KeyPair{GDK_KEY_period, 0xBE},
    KeyPair{GDK_KEY_slash, 0xBF},        KeyPair{GDK_KEY_grave, 0xC0},     KeyPair{GDK_KEY_bracketleft, 0xDB},
    KeyPair{GDK_KEY_backslash, 0xDC},    KeyPair{GDK_KEY_bracketright, 0xDD},
    KeyPair{GDK_KEY_apostrophe, 0xDE},   KeyPair{GDK_KEY_less, 0xE2},
};
// clang-format on

template <size_t N>
uint32_t Find(const std::array<KeyPair, N> &table, uint32_t keyval) {
  for (const KeyPair &pair : table) {
    if (pair.first == keyval) return pair.second;
  }
  // 0 can stand for "not found" because neither table has it as a virtual key.
  return 0;
}

// The letter or digit key of a keyval, 0 for another.
uint32_t LetterOrDigitKey(uint32_t keyval) {
  // Both cases of a letter give the code of the capital: GDK_KEY_a (0x61) becomes 0x41, the same
  // as GDK_KEY_A.
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return keyval - GDK_KEY_a + 'A';
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return keyval;
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return keyval;
  return 0;
}

// The side bit a modifier key sets while it is held, 0 for another key. AltGr is right Alt with
// a left Ctrl, as Windows reports it.
uint32_t SideBitsOf(uint32_t keyval) {
  switch (keyval) {
  case GDK_KEY_Shift_L: return kModLeftShift;
  case GDK_KEY_Shift_R: return kModRightShift;
  case GDK_KEY_Control_L: return kModLeftCtrl;
  case GDK_KEY_Control_R: return kModRightCtrl;
  case GDK_KEY_Alt_L:
  case GDK_KEY_Meta_L: return kModLeftAlt;
  case GDK_KEY_Alt_R:
  case GDK_KEY_Meta_R: return kModRightAlt;
  case GDK_KEY_ISO_Level3_Shift: return kModRightAlt | kModLeftCtrl;
  case GDK_KEY_Super_L: return kModLeftWin;
  case GDK_KEY_Super_R: return kModRightWin;
  default: return 0;
  }
}

// Ties a modifier's general bit to its left and right bits and to the display state that stands
// for it.
struct ModifierGroup {
  uint32_t generic;
  uint32_t left;
  uint32_t right;
  uint32_t stateMask;  // the display's modifier bits that mean the group is held
};

constexpr std::array kGroups{
    ModifierGroup{kModShift, kModLeftShift, kModRightShift, GDK_SHIFT_MASK},
    ModifierGroup{kModCtrl, kModLeftCtrl, kModRightCtrl, GDK_CONTROL_MASK},
    ModifierGroup{kModAlt, kModLeftAlt, kModRightAlt, GDK_MOD1_MASK},
    ModifierGroup{kModWin, kModLeftWin, kModRightWin, GDK_SUPER_MASK | GDK_MOD4_MASK},
};

// Code points from U+10000 on become a surrogate pair. U+1F600 less 0x10000 is 0xF600; its upper
// bits (0x3D) give 0xD83D and its lower ten (0x200) give 0xDE00.
void AppendUtf16(std::u16string &text, uint32_t code) {
  if (code >= 0x10000) {
    code -= 0x10000;
    text.push_back(char16_t(0xD800 + (code >> 10)));
    text.push_back(char16_t(0xDC00 + (code & 0x3FF)));
  } else {
    text.push_back(char16_t(code));
  }
}

}  // namespace

// Tries the most certain source first: keys with a fixed name, function keys, letters and digits,
// then punctuation. 0 means that the key has no virtual key here.
uint32_t Keyboard::VirtualKeyOf(const KeyInput &input) {
  if (const uint32_t named = Find(kNamedKeys, input.keyval)) return named;
  // The F keyvals are consecutive, so F10 gives 0x70 + 9 = 0x79.
  if (input.keyval >= GDK_KEY_F1 && input.keyval <= GDK_KEY_F24) return 0x70 + (input.keyval - GDK_KEY_F1);
  // Group 0 goes before the event's own keyval, so a key keeps its letter while another group,
  // such as a Cyrillic one, is active. The shifted level is tried too because a French layout has
  // its digits there: the key with "&" and "1" is the 1 key.
  for (uint32_t keyval : {input.groupZeroKeyvals[0], input.groupZeroKeyvals[1], input.keyval}) {
    if (const uint32_t key = LetterOrDigitKey(keyval)) return key;
  }
  // Comes after the digits on purpose: the French key with "-" and "6" must be the 6 key, not the
  // minus key.
  for (uint32_t keyval : {input.groupZeroKeyvals[0], input.keyval}) {
    if (const uint32_t key = Find(kPunctuationKeys, keyval)) return key;
  }
  return 0;
}

KeyStroke Keyboard::Translate(const KeyInput &input) {
  KeyStroke stroke;
  stroke.virtualKey = VirtualKeyOf(input);
  stroke.down = input.press;
  if (input.press) {
    // The hardware code tells an auto-repeat from a new press, even if a modifier has changed the
    // keyval in between.
    const bool held = mDown.contains(input.hardwareCode);
    stroke.repeat = held;
    mDown[input.hardwareCode] = stroke.virtualKey;
    // Flips on the first press only. Press, repeat, release and press again flips twice, which
    // leaves the toggle as it was.
    if (!held) mToggled[stroke.virtualKey] = !mToggled[stroke.virtualKey];
  } else {
    // The key was down before its release, and a Windows key-up message likewise always has its
    // previous-state bit set.
    stroke.repeat = true;
    mDown.erase(input.hardwareCode);
  }
  // Must come before Modifiers, so that a modifier key counts as held in its own press and no
  // longer in its own release.
  TrackSides(input.keyval, input.press);
  stroke.modifiers = Modifiers(input.state, input.keyval);
  const bool ctrl = (stroke.modifiers & kModCtrl) != 0;
  const bool alt = (stroke.modifiers & kModAlt) != 0;
  // AltGr counts as Ctrl with Alt and so does not make a system key; F10 is one whatever is held.
  stroke.system = (alt && !ctrl) || stroke.virtualKey == kVkF10;
  if (input.press) stroke.characters = CharactersOf(input, stroke.virtualKey, stroke.modifiers);
  return stroke;
}

void Keyboard::TrackSides(uint32_t keyval, bool press) {
  const uint32_t bits = SideBitsOf(keyval);
  if (press) {
    mSides |= bits;
  } else {
    mSides &= ~bits;
  }
}

// A group held per the display's state but with no side known (pressed before a window of ours
// had the keyboard) counts as its left key. The event's own key is already accounted for.
uint32_t Keyboard::Modifiers(uint32_t state, uint32_t keyval) const {
  uint32_t word = 0;
  const uint32_t ownBits = SideBitsOf(keyval);
  for (const ModifierGroup &group : kGroups) {
    uint32_t sides = mSides & (group.left | group.right);
    // The state of a GDK key event is the one before the event, so the release of Shift still
    // carries GDK_SHIFT_MASK. Without this test the left-key fallback would report the Shift just
    // released as held.
    const bool ownKey = (ownBits & (group.left | group.right)) != 0;
    if (sides == 0 && !ownKey && (state & group.stateMask) != 0) sides = group.left;
    // The general bit is set together with the sides: left Ctrl alone gives kModCtrl and
    // kModLeftCtrl.
    if (sides != 0) word |= group.generic | sides;
  }
  return word;
}

// Gives the text of a press, empty when it types nothing. The modifiers decide first, then the
// keys with a fixed control character, and last the character of the keyval.
std::u16string Keyboard::CharactersOf(const KeyInput &input, uint32_t virtualKey, uint32_t modifiers) {
  std::u16string text;
  const bool ctrl = (modifiers & kModCtrl) != 0;
  const bool alt = (modifiers & kModAlt) != 0;
  // Shortcuts with the Windows key, or with Alt but no Ctrl, type nothing.
  if ((modifiers & kModWin) != 0 || (alt && !ctrl)) return text;
  // Ctrl turns a letter into its control character: Ctrl+C gives 'C' - 'A' + 1 = 3. Keys not named
  // here type nothing with Ctrl.
  if (ctrl && !alt) {
    if (virtualKey >= 'A' && virtualKey <= 'Z')
      text.push_back(char16_t(virtualKey - 'A' + 1));
    else if (virtualKey == kVkBack)
      text.push_back(u'\x7F');
    else if (virtualKey == kVkReturn)
      text.push_back(u'\n');
    else if (virtualKey == kVkSpace)
      text.push_back(u' ');
    return text;
  }
  // Ctrl with Alt types only what the layout gives beyond the key's first two levels (AltGr).
  if (ctrl && alt && (input.keyval == input.groupZeroKeyvals[0] || input.keyval == input.groupZeroKeyvals[1]))
    return text;
  // The virtual-key number of these keys is also the character they type. Keypad Enter, which
  // shares 0x0D with Return, therefore types the same as Return.
  switch (virtualKey) {
  case kVkBack:
  case kVkTab:
  case kVkReturn:
  case kVkEscape: text.push_back(char16_t(virtualKey)); return text;
  default: break;
  }
  // Keys without a character, such as the arrows, give 0. The test drops these along with control
  // characters and the delete character.
  const uint32_t code = gdk_keyval_to_unicode(input.keyval);
  if (code >= 0x20 && code != 0x7F) AppendUtf16(text, code);
  return text;
}

// After this the next press of a key still held counts as a first press, not as a repeat.
void Keyboard::ReleaseAll() {
  mDown.clear();
  mSides = 0;
}

bool Keyboard::IsDown(uint32_t virtualKey) const {
  // The map is ordered by hardware code, so its values are searched. Two keys can share a virtual
  // key: with both Shift keys down, letting one go leaves 0x10 down.
  for (const auto &[code, key] : mDown) {
    if (key == virtualKey) return true;
  }
  return false;
}

bool Keyboard::IsToggled(uint32_t virtualKey) const {
  // Looks up without inserting; a key not pressed so far counts as not toggled.
  const auto found = mToggled.find(virtualKey);
  return found != mToggled.end() && found->second;
}

Keyboard &Keyboard::Process() {
  // Created at the first use and not destroyed, so it can be asked until the process ends.
  static auto *keyboard = new Keyboard;
  return *keyboard;
}

void Keyboard::QueryKeyState(uint32_t virtualKey, bool &down, bool &toggled) {
  const Keyboard &keyboard = Process();
  // The tracked keys are the basis, and the whole answer when there is no display.
  down = keyboard.IsDown(virtualKey);
  toggled = keyboard.IsToggled(virtualKey);
  GdkDisplay *display = gdk_display_get_default();
  if (display == nullptr) return;
  GdkKeymap *keymap = gdk_keymap_get_for_display(display);
  const guint state = gdk_keymap_get_modifier_state(keymap);
  switch (virtualKey) {
  // Key events say nothing of the mouse buttons, so these are read from the pointer.
  case kVkLeftButton: down = (GetPointerButtons() & kButtonLeft) != 0; break;
  case kVkRightButton: down = (GetPointerButtons() & kButtonRight) != 0; break;
  case kVkMiddleButton: down = (GetPointerButtons() & kButtonMiddle) != 0; break;
  // The display also knows of a modifier pressed while another program had the keyboard, so either
  // source is enough.
  case kVkShift: down = down || (state & GDK_SHIFT_MASK) != 0; break;
  case kVkControl: down = down || (state & GDK_CONTROL_MASK) != 0; break;
  case kVkMenu: down = down || (state & GDK_MOD1_MASK) != 0; break;
  // For the lock keys the display's state replaces the counted toggle, which misses presses made
  // in other programs and a lock that was on at the start.
  case kVkCapital: toggled = gdk_keymap_get_caps_lock_state(keymap); break;
  case kVkNumLock: toggled = gdk_keymap_get_num_lock_state(keymap); break;
  case kVkScroll: toggled = gdk_keymap_get_scroll_lock_state(keymap); break;
  default: break;
  }
}

}  // namespace BV::Platform
