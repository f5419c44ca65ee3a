#pragma once

#include <cstdint>

#include "framework/core/StringT.h"
#include "platform/window/WindowTypes.h"

namespace BV {

// One keyboard event or one shortcut: the key with its modifiers, which side's modifier keys were
// down and whether the key repeated. A plain value, copied freely.
//
// `code` holds either a character (bits 0-15, from character events, "[n]" and one-character
// texts) or a virtual key (bits 16-23, from key events and "VKEY_" names), the modifier bits and
// the key-down bit; a default KeyCode is the no-key value {kNoKey, 0, 0}.
//
// Texts: the name form "Ctrl+VKEY_O" (string tables, diagnostics) and the display form "Ctrl+O"
// (menus).
struct KeyCode {
  // Bits of `code`.
  static constexpr uint32_t kCharacterMask = 0x0000FFFF;
  static constexpr uint32_t kVirtualKeyMask = 0x00FF0000;
  static constexpr uint32_t kVirtualKeyShift = 16;
  static constexpr uint32_t kCtrl = 0x01000000;
  static constexpr uint32_t kShift = 0x02000000;
  static constexpr uint32_t kAlt = 0x04000000;
  // The Win key, shown as "Cmd+" and written "COMMAND" in key texts.
  static constexpr uint32_t kWin = 0x08000000;
  // A fifth modifier that no input source of this program sets.
  static constexpr uint32_t kFifthModifier = 0x10000000;
  // Set by a key-down event and by every parsed virtual-key text.
  static constexpr uint32_t kKeyDown = 0x20000000;
  static constexpr uint32_t kNoKey = 0x80000000;

  // The modifier flag word the window layer fills from the keyboard state, in the window
  // layer's values. A side bit is only ever set together with its key's general bit. Pointer
  // events carry only Ctrl, Shift and Alt.
  static constexpr uint32_t kModCtrl = Platform::kModCtrl;
  static constexpr uint32_t kModLeftCtrl = Platform::kModLeftCtrl;
  static constexpr uint32_t kModRightCtrl = Platform::kModRightCtrl;
  static constexpr uint32_t kModShift = Platform::kModShift;
  static constexpr uint32_t kModLeftShift = Platform::kModLeftShift;
  static constexpr uint32_t kModRightShift = Platform::kModRightShift;
  static constexpr uint32_t kModAlt = Platform::kModAlt;
  static constexpr uint32_t kModLeftAlt = Platform::kModLeftAlt;
  static constexpr uint32_t kModRightAlt = Platform::kModRightAlt;
  static constexpr uint32_t kModWin = Platform::kModWin;
  static constexpr uint32_t kModLeftWin = Platform::kModLeftWin;
  static constexpr uint32_t kModRightWin = Platform::kModRightWin;
  static constexpr uint32_t kModFifth = 0x1000;

  // Bits of `sideModifiers`.
  static constexpr uint32_t kSideLeftShift = 0x01;
  static constexpr uint32_t kSideRightShift = 0x02;
  static constexpr uint32_t kSideLeftCtrl = 0x04;
  static constexpr uint32_t kSideRightCtrl = 0x08;
  static constexpr uint32_t kSideLeftAlt = 0x10;
  static constexpr uint32_t kSideRightAlt = 0x20;
  static constexpr uint32_t kSideLeftWin = 0x40;
  static constexpr uint32_t kSideRightWin = 0x80;

  uint32_t code = kNoKey;
  // Which side's modifier keys were down (kSide* bits, low 8 bits used).
  uint32_t sideModifiers = 0;
  // For key events: 1 when the key was already down (auto-repeat) and for every key-up, 0 for
  // the first press. 0 for characters and parsed texts.
  uint8_t repeat = 0;

  constexpr KeyCode() = default;
  constexpr explicit KeyCode(uint32_t keyCode, uint32_t sideModifierMask = 0, uint8_t repeated = 0)
      : code(keyCode), sideModifiers(sideModifierMask), repeat(repeated) {}

  // A character typed with the modifiers of the flag word; the key-down bit stays clear.
  static KeyCode FromCharacter(char16_t character, uint32_t modifiers);
  // A key going down or up (the low 8 bits of `virtualKey` count) with the modifiers of the flag
  // word.
  static KeyCode FromVirtualKey(uint32_t virtualKey, bool down, uint8_t repeated, uint32_t modifiers);
  // Parses the name form. Letter case does not matter for names and modifiers. A "VKEY_" text
  // gives that key going down with the modifiers found anywhere in the text ("CTRL", "ALT",
  // "SHIFT", "COMMAND"; an unknown name gives key 0); "[n]" gives character n, and any other text
  // its last character, each with Alt at most. The empty text gives the no-key value.
  static KeyCode FromString(const WString &text);
  // The name form: "Ctrl+", "Alt+", "Shift+", "Cmd+" as set, then (unless kNoKey is set) the
  // first key name in name order of the virtual key, or "[n]" for a character.
  static WString ToString(uint32_t code);
  // The display form: the same prefixes, then (unless kNoKey is set) the virtual key's display
  // text; for a character 1 to 26 "Ctrl+" and its letter, for 33 to 126 the character itself,
  // nothing for any other.
  static WString ToDisplayString(uint32_t code);
  // Two codes without a virtual key or kNoKey match when equal but for Ctrl and Shift; any other
  // two only when all 32 bits are equal. The other fields never count.
  static bool Matches(const KeyCode &a, const KeyCode &b);
  // A virtual key that went down (and not the no-key value).
  static bool IsKeyDown(uint32_t code);
  // The kSide* bits of a modifier flag word.
  static uint32_t GetSideModifierMask(uint32_t modifiers);

  // The virtual key of a key name such as "VKEY_O" (exact text), 0 when there is none.
  static uint32_t GetVirtualKeyByName(const WString &name);
  // The first key name in name order whose key is `virtualKey`; empty when there is none.
  static WString GetKeyName(uint32_t virtualKey);
  // The text menus show for `virtualKey`; empty when there is none.
  static WString GetKeyDisplayName(uint32_t virtualKey);

  uint32_t GetVirtualKey() const { return (code & kVirtualKeyMask) >> kVirtualKeyShift; }
  char16_t GetCharacter() const { return static_cast<char16_t>(code & kCharacterMask); }
  bool IsNoKey() const { return (code & kNoKey) != 0; }

  bool operator==(const KeyCode &other) const = default;
};

}  // namespace BV
