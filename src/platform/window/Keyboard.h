#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace BV::Platform {

// A key event as the window system reports it.
struct KeyInput {
  uint32_t keyval = 0;  // the event's keyval, after the layout, group and Shift level
  // The key's keyvals in group 0 at levels 0 and 1, 0 where there is none: they give letters,
  // digits and punctuation the same virtual key on every layout.
  uint32_t groupZeroKeyvals[2] = {0, 0};
  uint16_t hardwareCode = 0;
  uint32_t state = 0;  // the modifier mask before the event
  bool press = true;
};

// A key event in Windows terms.
struct KeyStroke {
  uint32_t virtualKey = 0;  // 0 for a key without one
  bool down = true;
  // A key-down of a key already down (auto-repeat); always true for a key-up, as the key's
  // previous state was down.
  bool repeat = false;
  // Alt is held without Ctrl, or the key is F10: a system key.
  bool system = false;
  uint32_t modifiers = 0;  // ModifierBits after the event, side bits included
  // The characters the key types, delivered after its key-down as UTF-16 code units.
  std::u16string characters;
};

// Turns key events into virtual keys, modifier words and characters the way Windows does, and
// keeps which keys are down. AltGr counts as Windows counts it: right Alt with left Ctrl.
class Keyboard {
public:
  KeyStroke Translate(const KeyInput &input);
  // Forgets the keys held: keys released while no window of ours had the keyboard would
  // otherwise stay down.
  void ReleaseAll();
  bool IsDown(uint32_t virtualKey) const;
  // The toggle of a key, flipped by each of its presses that is not a repeat.
  bool IsToggled(uint32_t virtualKey) const;

  // The virtual key of an event: letters and digits from the group-0 keyvals, so that Ctrl+C is
  // 0x43 on any layout, named keys from the event's keyval.
  static uint32_t VirtualKeyOf(const KeyInput &input);

  // The keyboard every window feeds.
  static Keyboard &Process();
  // The state of a virtual key as GetKeyState gives it: the keyboard's keys as tracked (Shift,
  // Ctrl and Alt also from the display's modifier state), the mouse buttons and the lock keys'
  // toggles from the display.
  static void QueryKeyState(uint32_t virtualKey, bool &down, bool &toggled);

private:
  uint32_t Modifiers(uint32_t state, uint32_t keyval) const;
  static std::u16string CharactersOf(const KeyInput &input, uint32_t virtualKey, uint32_t modifiers);
  void TrackSides(uint32_t keyval, bool press);

  std::map<uint16_t, uint32_t> mDown;  // hardware code of each key held -> its virtual key
  std::map<uint32_t, bool> mToggled;
  uint32_t mSides = 0;  // the side bits of the modifier keys held
};

}  // namespace BV::Platform
