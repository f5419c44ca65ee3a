/*
 * Packs characters, virtual keys and modifiers into one 32-bit code, converts that code to and
 * from text, and decides when two codes count as the same shortcut. Key events and parsed "VKEY_"
 * texts have to end up with identical bits, because Matches compares virtual keys exactly. A bit
 * set on one path only would stop those shortcuts from being found.
 */
#include "framework/controlbase/KeyCode.h"

#include "framework/controlbase/KeyNames.h"
#include "framework/controlbase/SkinAttributes.h"

namespace BV {

namespace {

// The modifier bits of `code` for a modifier flag word.
uint32_t ModifierBits(uint32_t modifiers) {
  // The window layer's flags and the bits of the code are separate layouts, so each flag is
  // translated by itself. Left and right flags are not looked at here; GetSideModifierMask handles
  // them.
  uint32_t bits = 0;
  if (modifiers & KeyCode::kModCtrl)
    bits |= KeyCode::kCtrl;
  if (modifiers & KeyCode::kModShift)
    bits |= KeyCode::kShift;
  if (modifiers & KeyCode::kModAlt)
    bits |= KeyCode::kAlt;
  if (modifiers & KeyCode::kModWin)
    bits |= KeyCode::kWin;
  if (modifiers & KeyCode::kModFifth)
    bits |= KeyCode::kFifthModifier;
  return bits;
}

// "Ctrl+", "Alt+", "Shift+", "Cmd+" for the modifiers set in `code`, in that order.
WString ModifierPrefixes(uint32_t code) {
  // The fifth modifier has no prefix, so codes that differ only in it give the same text.
  WString text;
  if (code & KeyCode::kCtrl)
    text += u"Ctrl+";
  if (code & KeyCode::kAlt)
    text += u"Alt+";
  if (code & KeyCode::kShift)
    text += u"Shift+";
  if (code & KeyCode::kWin)
    text += u"Cmd+";
  return text;
}

bool Contains(const WString &text, const char16_t *part) { return text.Find(part) >= 0; }

// The character of "[n]": n read as a decimal number, cut to 16 bits.
char16_t BracketedCharacter(const WString &text) {
  const int32_t open = text.Find(u"[");
  const int32_t close = text.Find(u"]");
  // Also covers a text with neither bracket, where both positions are negative.
  if (close <= open)
    return 0;
  // For "ALT+[13]" the brackets are at 4 and 7, so two characters are taken from position 5: "13".
  const WString digits = text.Mid(open + 1, static_cast<uint32_t>(close - open - 1));
  return static_cast<char16_t>(SkinAttributes::ParseDecimal(digits.ToNarrowString().GetChars()));
}

}  // namespace

KeyCode KeyCode::FromCharacter(char16_t character, uint32_t modifiers) {
  return KeyCode(character | ModifierBits(modifiers), GetSideModifierMask(modifiers), 0);
}

KeyCode KeyCode::FromVirtualKey(uint32_t virtualKey, bool down, uint8_t repeated, uint32_t modifiers) {
  // The mask keeps the key inside bits 16 to 23, clear of the modifier bits. Key 0x4F going down
  // with Ctrl gives 0x004F0000, then 0x204F0000, then 0x214F0000.
  uint32_t code = (virtualKey & 0xFF) << kVirtualKeyShift;
  if (down)
    code |= kKeyDown;
  return KeyCode(code | ModifierBits(modifiers), GetSideModifierMask(modifiers), repeated);
}

KeyCode KeyCode::FromString(const WString &text) {
  // Nothing to read a key from: such a shortcut entry is skipped.
  if (text.IsEmpty())
    return KeyCode();
  const WString upper = text.ToUpper();
  const uint32_t alt = Contains(upper, u"ALT") ? kAlt : 0;
  const int32_t keyName = upper.Find(u"VKEY_");
  if (keyName >= 0) {
    // The name runs from "VKEY_" to the end of the text, so modifiers have to stand before it. The
    // key-down bit is set so that the shortcut equals the press and not the release.
    uint32_t code = kKeyDown | alt | (GetVirtualKeyByName(upper.Mid(keyName)) << kVirtualKeyShift);
    if (Contains(upper, u"CTRL"))
      code |= kCtrl;
    if (Contains(upper, u"SHIFT"))
      code |= kShift;
    if (Contains(upper, u"COMMAND"))
      code |= kWin;
    return KeyCode(code);
  }
  // Characters carry no Ctrl or Shift: matching ignores them anyway.
  if (Contains(upper, u"[")) {
    if (!Contains(upper, u"]"))
      return KeyCode(kKeyDown);
    return KeyCode(BracketedCharacter(upper) | alt);
  }
  // Taken from the original text, not the upper-case copy, so "a" and "A" stay different
  // characters.
  return KeyCode(text.GetChars()[text.GetLength() - 1] | alt);
}

WString KeyCode::ToString(uint32_t code) {
  WString text = ModifierPrefixes(code);
  if (code & kNoKey)
    return text;
  const KeyCode key(code);
  // Virtual key 0 means the code holds a character, so it is printed in the bracket form that
  // FromString can read back.
  if (key.GetVirtualKey() != 0) {
    if (const char16_t *name = KeyNames::FindName(key.GetVirtualKey()))
      text += name;
    return text;
  }
  return text + WString::Format(u"[%d]", static_cast<int32_t>(key.GetCharacter()));
}

WString KeyCode::ToDisplayString(uint32_t code) {
  WString text = ModifierPrefixes(code);
  if (code & kNoKey)
    return text;
  const KeyCode key(code);
  if (key.GetVirtualKey() != 0) {
    if (const char16_t *name = KeyNames::FindDisplayName(key.GetVirtualKey()))
      text += name;
    return text;
  }
  const char16_t character = key.GetCharacter();
  // A control character typed with Ctrl: 1 is Ctrl+A.
  if (character >= 1 && character <= 26)
    return text + u"Ctrl+" + WString(static_cast<char16_t>(character + 64));
  // These are the visible ASCII characters; a space, 32, adds nothing.
  if (character >= 33 && character <= 126)
    text.AppendChar(character);
  return text;
}

bool KeyCode::Matches(const KeyCode &a, const KeyCode &b) {
  constexpr uint32_t kExactOnly = kNoKey | kVirtualKeyMask;
  // The codes are combined first, so a virtual key or the no-key bit in either one forces the
  // exact comparison. For characters, 0x01000063 matches 0x00000063 because only Ctrl differs,
  // while 0x04000063 does not, because Alt counts.
  if (((a.code | b.code) & kExactOnly) == 0)
    return ((a.code ^ b.code) & ~(kCtrl | kShift)) == 0;
  return a.code == b.code;
}

bool KeyCode::IsKeyDown(uint32_t code) {
  // A key-up fails on the key-down bit, a typed character on the missing virtual key.
  return (code & kVirtualKeyMask) != 0 && (code & kNoKey) == 0 && (code & kKeyDown) != 0;
}

uint32_t KeyCode::GetSideModifierMask(uint32_t modifiers) {
  struct Side {
    uint32_t flags;
    uint32_t bit;
  };
  static constexpr Side kSides[] = {
      {kModShift | kModLeftShift, kSideLeftShift}, {kModShift | kModRightShift, kSideRightShift},
      {kModCtrl | kModLeftCtrl, kSideLeftCtrl},    {kModCtrl | kModRightCtrl, kSideRightCtrl},
      {kModAlt | kModLeftAlt, kSideLeftAlt},       {kModAlt | kModRightAlt, kSideRightAlt},
      {kModWin | kModLeftWin, kSideLeftWin},       {kModWin | kModRightWin, kSideRightWin},
  };
  uint32_t mask = 0;
  for (const Side &side : kSides)
    if ((modifiers & side.flags) == side.flags)
      mask |= side.bit;
  return mask;
}

uint32_t KeyCode::GetVirtualKeyByName(const WString &name) { return KeyNames::FindVirtualKey(name.GetChars()); }

WString KeyCode::GetKeyName(uint32_t virtualKey) {
  const char16_t *name = KeyNames::FindName(virtualKey);
  return name ? WString(name) : WString();
}

WString KeyCode::GetKeyDisplayName(uint32_t virtualKey) {
  const char16_t *name = KeyNames::FindDisplayName(virtualKey);
  return name ? WString(name) : WString();
}

}  // namespace BV
