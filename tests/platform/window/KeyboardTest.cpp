/*
 * Hand-made key events go through a Keyboard, and what comes out is compared with the virtual key,
 * flags, modifier bits and UTF-16 characters Windows would give. The steps of a case share one
 * Keyboard, because held keys and the side of each modifier are remembered from earlier events. A
 * second test follows that memory directly: which keys are down, which are toggled, and how all of
 * them are let go at once. The events are plain structs, so the tests open no window.
 */
#include "platform/window/Keyboard.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/WindowTypes.h"

namespace {

using BV::Platform::Keyboard;
using BV::Platform::KeyInput;
using BV::Platform::KeyStroke;

// One event and the stroke expected for it. `repeat` says whether the key was already down before
// the event, so the releases in the table expect true as well. `modifiers` is the state after the
// event: pressing left Ctrl already gives 0x03, and releasing it gives 0. Both Shift keys share
// one bit and add one for their side: left 0x18 and right 0x28 together make 0x38.
struct Step {
  KeyInput input;
  uint32_t virtualKey;
  bool repeat;
  bool system;
  uint32_t modifiers;
  std::u16string characters;
};

// A key event of the key with the hardware code, whose group-0 keyvals are level0 and level1.
KeyInput Press(uint32_t keyval, uint16_t code, uint32_t state = 0, uint32_t level0 = 0, uint32_t level1 = 0) {
  KeyInput input;
  input.keyval = keyval;
  input.hardwareCode = code;
  // GDK reports the modifiers as they were before the event. A modifier's own press therefore
  // comes with its bit still clear, and its release with the bit still set.
  input.state = state;
  input.groupZeroKeyvals[0] = level0;
  input.groupZeroKeyvals[1] = level1;
  return input;
}

// The event is taken by value, so a case can wrap the same Press call it used before, and the
// release carries the same keyval, code and levels as its press.
KeyInput Release(KeyInput input) {
  input.press = false;
  return input;
}

// Hardware codes name the place of a key, not what it types. That is why the Cyrillic case still
// uses kKeyC and the AZERTY case kKey1, while their keyvals differ from the US ones.
constexpr uint16_t kShiftL = 50, kShiftR = 62, kCtrlL = 37, kAltL = 64, kAltGr = 108, kSuperL = 133, kKeyO = 32,
                   kKeyC = 54, kKeyA = 38, kKeyQ = 24, kKeyE = 26, kKey1 = 10, kKeyMinus = 20, kKeyF = 41;

// Later steps rely on the earlier ones, so putting in or taking out a step can change the `repeat`
// and `modifiers` expected after it.
struct Case {
  const char *name;
  std::vector<Step> steps;
};

// Each case starts from a keyboard with no key down; every step is checked.
const std::vector<Case> kCases = {
    {"ctrl+o: key-down 0x4F with left Ctrl, then character 15",
     {{Press(GDK_KEY_Control_L, kCtrlL), 0x11, false, false, 0x03, u""},
      {Press(GDK_KEY_o, kKeyO, GDK_CONTROL_MASK, GDK_KEY_o, GDK_KEY_O), 0x4F, false, false, 0x03, u"\x0F"},
      {Release(Press(GDK_KEY_o, kKeyO, GDK_CONTROL_MASK, GDK_KEY_o, GDK_KEY_O)), 0x4F, true, false, 0x03, u""},
      {Release(Press(GDK_KEY_Control_L, kCtrlL, GDK_CONTROL_MASK)), 0x11, true, false, 0, u""}}},
    {"ctrl+c on a Cyrillic layout is 0x43 from the group-0 keyval; Ctrl held before counts as left",
     {{Press(GDK_KEY_Cyrillic_es, kKeyC, GDK_CONTROL_MASK, GDK_KEY_c, GDK_KEY_C), 0x43, false, false, 0x03, u"\x03"}}},
    {"auto-repeat: a second press without release repeats and types again",
     {{Press(GDK_KEY_a, kKeyA, 0, GDK_KEY_a, GDK_KEY_A), 0x41, false, false, 0, u"a"},
      {Press(GDK_KEY_a, kKeyA, 0, GDK_KEY_a, GDK_KEY_A), 0x41, true, false, 0, u"a"},
      {Release(Press(GDK_KEY_a, kKeyA, 0, GDK_KEY_a, GDK_KEY_A)), 0x41, true, false, 0, u""}}},
    {"shift+tab with right Shift: ISO_Left_Tab is Tab, side bit 0x20",
     {{Press(GDK_KEY_Shift_R, kShiftR), 0x10, false, false, 0x28, u""},
      {Press(GDK_KEY_ISO_Left_Tab, 23, GDK_SHIFT_MASK, GDK_KEY_Tab, GDK_KEY_ISO_Left_Tab), 0x09, false, false, 0x28,
       u"\t"}}},
    {"both shifts, left released: right Shift still down",
     {{Press(GDK_KEY_Shift_L, kShiftL), 0x10, false, false, 0x18, u""},
      {Press(GDK_KEY_Shift_R, kShiftR, GDK_SHIFT_MASK), 0x10, false, false, 0x38, u""},
      {Release(Press(GDK_KEY_Shift_L, kShiftL, GDK_SHIFT_MASK)), 0x10, true, false, 0x28, u""}}},
    {"shift+a types 'A'",
     {{Press(GDK_KEY_Shift_L, kShiftL), 0x10, false, false, 0x18, u""},
      {Press(GDK_KEY_A, kKeyA, GDK_SHIFT_MASK, GDK_KEY_a, GDK_KEY_A), 0x41, false, false, 0x18, u"A"}}},
    {"alt+f: a system key without a character",
     {{Press(GDK_KEY_Alt_L, kAltL), 0x12, false, true, 0xC0, u""},
      {Press(GDK_KEY_f, kKeyF, GDK_MOD1_MASK, GDK_KEY_f, GDK_KEY_F), 0x46, false, true, 0xC0, u""}}},
    {"AltGr is Ctrl with right Alt and types the third level",
     {{Press(GDK_KEY_ISO_Level3_Shift, kAltGr), 0x12, false, false, 0x143, u""},
      {Press(GDK_KEY_at, kKeyQ, GDK_MOD5_MASK, GDK_KEY_q, GDK_KEY_Q), 0x51, false, false, 0x143, u"@"}}},
    {"Ctrl and Alt on a key without a third level type nothing",
     {{Press(GDK_KEY_Control_L, kCtrlL), 0x11, false, false, 0x03, u""},
      {Press(GDK_KEY_Alt_L, kAltL, GDK_CONTROL_MASK), 0x12, false, false, 0xC3, u""},
      {Press(GDK_KEY_q, kKeyQ, GDK_CONTROL_MASK | GDK_MOD1_MASK, GDK_KEY_q, GDK_KEY_Q), 0x51, false, false, 0xC3,
       u""}}},
    {"left Win: 0x600, no characters while it is down",
     {{Press(GDK_KEY_Super_L, kSuperL), 0x5B, false, false, 0x600, u""},
      {Press(GDK_KEY_e, kKeyE, GDK_SUPER_MASK, GDK_KEY_e, GDK_KEY_E), 0x45, false, false, 0x600, u""}}},
    {"control characters: Backspace 8, Return 13, keypad Enter 13, Escape 27",
     {{Press(GDK_KEY_BackSpace, 22), 0x08, false, false, 0, u"\x08"},
      {Press(GDK_KEY_Return, 36), 0x0D, false, false, 0, u"\r"},
      {Press(GDK_KEY_KP_Enter, 104), 0x0D, false, false, 0, u"\r"},
      {Press(GDK_KEY_Escape, 9), 0x1B, false, false, 0, u"\x1B"}}},
    {"ctrl+backspace types 127",
     {{Press(GDK_KEY_BackSpace, 22, GDK_CONTROL_MASK), 0x08, false, false, 0x03, u"\x7F"}}},
    {"ctrl+1 types nothing",
     {{Press(GDK_KEY_1, kKey1, GDK_CONTROL_MASK, GDK_KEY_1, GDK_KEY_exclam), 0x31, false, false, 0x03, u""}}},
    {"keypad: digits with Num Lock, cursor keys without",
     {{Press(GDK_KEY_KP_1, 87, GDK_MOD2_MASK), 0x61, false, false, 0, u"1"},
      {Press(GDK_KEY_KP_End, 88), 0x23, false, false, 0, u""},
      {Press(GDK_KEY_KP_Add, 86), 0x6B, false, false, 0, u"+"}}},
    {"function keys; F10 is a system key",
     {{Press(GDK_KEY_F1, 67), 0x70, false, false, 0, u""}, {Press(GDK_KEY_F10, 76), 0x79, false, true, 0, u""}}},
    {"Delete has no character",
     {{Press(GDK_KEY_Delete, 119), 0x2E, false, false, 0, u""}}},
    {"punctuation: minus and underscore are one OEM key",
     {{Press(GDK_KEY_minus, kKeyMinus, 0, GDK_KEY_minus, GDK_KEY_underscore), 0xBD, false, false, 0, u"-"},
      {Press(GDK_KEY_semicolon, 47, 0, GDK_KEY_semicolon, GDK_KEY_colon), 0xBA, false, false, 0, u";"},
      {Press(GDK_KEY_bracketright, 35, 0, GDK_KEY_bracketright, GDK_KEY_braceright), 0xDD, false, false, 0, u"]"}}},
    {"an AZERTY digit key is its digit, typing its first level",
     {{Press(GDK_KEY_ampersand, kKey1, 0, GDK_KEY_ampersand, GDK_KEY_1), 0x31, false, false, 0, u"&"}}},
    {"a character beyond the BMP comes as two units",
     {{Press(0x0101F600, 200), 0, false, false, 0, u"\U0001F600"}}},
};

// Each case gets its own Keyboard, so a case may end with keys still down, as many here do,
// without touching the next one.
TEST(Keyboard, TranslatesKeysAsWindowsDoes) {
  for (const Case &testCase : kCases) {
    SCOPED_TRACE(testCase.name);
    Keyboard keyboard;
    for (size_t i = 0; i < testCase.steps.size(); ++i) {
      // This second trace sits inside the case's trace, so a failure names both the case and the
      // step.
      SCOPED_TRACE("step " + std::to_string(i));
      const Step &step = testCase.steps[i];
      const KeyStroke stroke = keyboard.Translate(step.input);
      // Zero is expected where a key has no virtual key at all, as for the emoji keyval; its
      // characters are still delivered.
      EXPECT_EQ(stroke.virtualKey, step.virtualKey);
      EXPECT_EQ(stroke.down, step.input.press);
      EXPECT_EQ(stroke.repeat, step.repeat);
      EXPECT_EQ(stroke.system, step.system);
      EXPECT_EQ(stroke.modifiers, step.modifiers);
      // The whole string is compared, so an empty one checks that nothing is typed. Ctrl with a
      // letter types the low five bits of the letter: o is 0x6F, which gives 0x0F, or 15. U+1F600
      // arrives as the surrogate pair D83D DE00.
      EXPECT_EQ(stroke.characters, step.characters);
    }
  }
}

// Here the state is asked for between events instead of being read from the strokes. Left Ctrl is
// pressed and gets no release event, so that ReleaseAll has something to clear at the end.
TEST(Keyboard, KeepsWhichKeysAreDownAndTheirToggles) {
  Keyboard keyboard;
  keyboard.Translate(Press(GDK_KEY_Control_L, kCtrlL));
  keyboard.Translate(Press(GDK_KEY_a, kKeyA, GDK_CONTROL_MASK, GDK_KEY_a, GDK_KEY_A));
  // A second press without a release is an auto-repeat. The first press switched the toggle on; if
  // this one counted too, the toggle would be off again below.
  keyboard.Translate(Press(GDK_KEY_a, kKeyA, GDK_CONTROL_MASK, GDK_KEY_a, GDK_KEY_A));
  EXPECT_TRUE(keyboard.IsDown(0x11));
  EXPECT_TRUE(keyboard.IsDown(0x41));
  EXPECT_TRUE(keyboard.IsToggled(0x41)) << "a repeat does not toggle again";
  // Only A is let go here; Ctrl stays down until ReleaseAll.
  keyboard.Translate(Release(Press(GDK_KEY_a, kKeyA, GDK_CONTROL_MASK, GDK_KEY_a, GDK_KEY_A)));
  EXPECT_FALSE(keyboard.IsDown(0x41));

  // Keys released while another program had the keyboard are forgotten.
  keyboard.ReleaseAll();
  EXPECT_FALSE(keyboard.IsDown(0x11));
  // The new press carries no GDK modifier state, and the left Ctrl from before ReleaseAll must not
  // show up in its stroke: 0 is expected, not 0x03.
  const KeyStroke next = keyboard.Translate(Press(GDK_KEY_b, 56, 0, GDK_KEY_b, GDK_KEY_B));
  EXPECT_EQ(next.modifiers, 0u);
}

}  // namespace
