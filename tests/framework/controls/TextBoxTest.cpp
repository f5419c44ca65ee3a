/*
 * Runs a single-line text box through tables of inputs and compares text, caret, selection, result
 * codes and notifications with the expected values. Each test builds one box with Build() and then
 * reuses it, so a table row first has to undo what the row before it left: length limit, filter,
 * clipboard, focus or subscribers. Positions and lengths count UTF-16 units, so a surrogate pair
 * takes two, yet the caret has to step over it as one character. The order of the set-up calls in
 * the loops therefore matters as much as the tables themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/controlbase/KeyNames.h"
#include "framework/controlbase/MenuItemDescriptor.h"
#include "TextBoxFixture.h"

namespace textboxtest {
namespace {

// Modifier bits as they stand in a packed key code, to be combined with | and handed to Down().
// The mouse test uses the separate kMod constants instead.
constexpr uint32_t kCtrl = KeyCode::kCtrl;
constexpr uint32_t kShift = KeyCode::kShift;
constexpr uint32_t kAlt = KeyCode::kAlt;

// Packs a key press into one code: the virtual key shifted up, with the modifiers and the key-down
// flag in the bits beside it.
constexpr uint32_t Down(uint32_t virtualKey, uint32_t modifiers = 0) {
  return (virtualKey << KeyCode::kVirtualKeyShift) | modifiers | KeyCode::kKeyDown;
}
// The same packing without kKeyDown, which makes it a release. The "release" row expects such a
// code to be consumed with S_OK and to move nothing.
constexpr uint32_t Up(uint32_t virtualKey) { return virtualKey << KeyCode::kVirtualKeyShift; }
// A typed character: a code without a virtual key.
constexpr uint32_t Char(char16_t character) { return character; }

// U+1D11E (musical symbol G clef) as its surrogate pair.
const WString kClef = u"\U0001D11E";

// Both ends of a range are inclusive, so 4 to 2 covers characters 2, 3 and 4: start 2, length 3.
// The pairs (0, -1) and (-1, x) are special cases for select all and clear; other arguments
// outside the text leave the selection alone.
TEST_F(TextBoxTest, SelectRangeTable) {
  Build();
  struct Row {
    int32_t first, last;
    int32_t start, length, anchor;
  };
  // On "abcdef", starting from character 1 selected.
  const Row rows[] = {
      {0, -1, 0, 6, 0},  // everything
      {-1, 3, 0, 0, 0},  // cleared
      {4, 2, 2, 3, 2},   // reversed: characters 2 to 4
      {2, 2, 2, 1, 2},   // one character
      {6, 1, 1, 1, 1},   // first at the length: unchanged
      {-2, 1, 1, 1, 1},  // other negative first: unchanged
      {1, 6, 1, 1, 1},   // last beyond the text: unchanged
      {1, -1, 1, 1, 1},  // negative last with another first: unchanged
  };
  for (const Row &row : rows) {
    mBox->SetText(u"abcdef");
    // Gives start 1, length 1, anchor 1, the values that the "unchanged" rows expect to find
    // again. It is also what resets the selection between rows, since setting an equal text
    // changes nothing.
    mBox->SelectRange(1, 1);
    mBox->SelectRange(row.first, row.last);
    EXPECT_EQ(mBox->GetSelectionStart(), row.start) << row.first << ", " << row.last;
    EXPECT_EQ(mBox->GetSelectionLength(), row.length) << row.first << ", " << row.last;
    EXPECT_EQ(mBox->GetSelectionAnchor(), row.anchor) << row.first << ", " << row.last;
  }
  // A range ending inside a surrogate pair takes the whole pair.
  mBox->SetText(WString(u"a") + kClef + u"b");
  // The units are a, high, low, b. Unit 1 is the high half, so the selection grows to take in unit
  // 2 and is 3 long instead of 2.
  mBox->SelectRange(0, 1);
  EXPECT_EQ(mBox->GetSelectionLength(), 3);
}

// The next word position is the first character after the following white space, or the text's
// end: in "ab cd" 0 leads to 3, and 3 to 5. The previous one is the start of the word before the
// caret: 4 leads back to 3, but 3, already a word start, leads to 0.
TEST_F(TextBoxTest, WordPositionsTable) {
  Build();
  struct Row {
    const char16_t *text;
    int32_t caret, next, previous;
  };
  const Row rows[] = {
      {u"ab cd", 0, 3, 0}, {u"ab cd", 3, 5, 0}, {u"ab cd", 5, 5, 3}, {u"ab cd", 2, 5, 0},
      {u"ab cd", 4, 5, 3}, {u"ab  cd ", 7, 7, 4},
      // Only white space before the caret: the previous word position is the start.
      {u"  ab", 2, 4, 0}, {u"  ab", 1, 4, 0}, {u" ", 1, 1, 0},
  };
  for (const Row &row : rows) {
    mBox->SetText(row.text);
    mBox->SetCaretPosition(row.caret, false);
    // Both word positions are computed from the caret, so the row means nothing unless the caret
    // was accepted where it was put.
    ASSERT_EQ(mBox->GetCaretPosition(), row.caret);
    EXPECT_EQ(mBox->GetNextWordPosition(), row.next) << Narrow(row.text) << " at " << row.caret;
    EXPECT_EQ(mBox->GetPreviousWordPosition(), row.previous) << Narrow(row.text) << " at " << row.caret;
  }
}

// Keys typed in order into a focused box holding `text` with the caret at `caret`: the text,
// caret and selection afterwards and the result of the last key.
struct KeyRow {
  const char *name;
  WString text;
  int32_t caret;
  // Packed codes from Down(), Up() or Char(), sent one after the other without resetting the box
  // in between.
  std::vector<uint32_t> keys;
  WString expectedText;
  // Without a selection the start is expected to be 0, not the caret: "Left" ends with caret 2,
  // start 0, length 0.
  int32_t expectedCaret, start, length;
  // S_OK means that the box consumed the key, S_FALSE that it passes on to others. A key can do
  // its work and still pass on, as Ctrl+A does.
  BVRESULT result;
};

// Covers navigation, selection, deletion and typing. Keys that have nothing left to do, such as
// Left at 0 or Delete at the end, are still consumed, while Enter, Escape, Tab and Up pass on.
TEST_F(TextBoxTest, KeyTable) {
  Build();
  const WString pair = WString(u"a") + kClef + u"b";  // units: a, high, low, b
  // A selection lies between a fixed anchor and the moving caret. From 2, Shift+Right twice brings
  // the caret to 4 and Shift+Left back to 3, which leaves start 2, length 1. Going left from 4 to
  // 2 the caret is at the selection's start instead: caret 2, start 2, length 2. Shift+Delete acts
  // like Backspace, and Ctrl+Delete cuts "abcdef" at 2 down to "ab".
  const KeyRow rows[] = {
      {"Left", u"abcdef", 3, {Down(VKEY_LEFT)}, u"abcdef", 2, 0, 0, S_OK},
      {"Left at 0", u"abcdef", 0, {Down(VKEY_LEFT)}, u"abcdef", 0, 0, 0, S_OK},
      {"Right at end", u"abcdef", 6, {Down(VKEY_RIGHT)}, u"abcdef", 6, 0, 0, S_OK},
      {"Left clears", u"abcdef", 2, {Down(VKEY_RIGHT, kShift), Down(VKEY_LEFT)}, u"abcdef", 2, 0, 0, S_OK},
      {"Shift+Right twice, Shift+Left",
       u"abcdef", 2,
       {Down(VKEY_RIGHT, kShift), Down(VKEY_RIGHT, kShift), Down(VKEY_LEFT, kShift)},
       u"abcdef", 3, 2, 1, S_OK},
      {"Shift+Left twice", u"abcdef", 4, {Down(VKEY_LEFT, kShift), Down(VKEY_LEFT, kShift)}, u"abcdef", 2, 2, 2, S_OK},
      {"Shift+Left at 0", u"abcdef", 0, {Down(VKEY_LEFT, kShift)}, u"abcdef", 0, 0, 0, S_OK},
      {"Shift+Right at end", u"abcdef", 6, {Down(VKEY_RIGHT, kShift)}, u"abcdef", 6, 0, 0, S_OK},
      {"Ctrl+Left twice", u"ab cd", 5, {Down(VKEY_LEFT, kCtrl), Down(VKEY_LEFT, kCtrl)}, u"ab cd", 0, 0, 0, S_OK},
      {"Ctrl+Left once", u"ab cd", 5, {Down(VKEY_LEFT, kCtrl)}, u"ab cd", 3, 0, 0, S_OK},
      {"Ctrl+Right thrice",
       u"ab cd", 0,
       {Down(VKEY_RIGHT, kCtrl), Down(VKEY_RIGHT, kCtrl), Down(VKEY_RIGHT, kCtrl)},
       u"ab cd", 5, 0, 0, S_OK},
      {"Ctrl+Shift+Left", u"ab cd", 5, {Down(VKEY_LEFT, kCtrl | kShift)}, u"ab cd", 3, 3, 2, S_OK},
      {"Ctrl+Shift+Right", u"ab cd", 0, {Down(VKEY_RIGHT, kCtrl | kShift)}, u"ab cd", 3, 0, 3, S_OK},
      {"Home", u"abcdef", 3, {Down(VKEY_HOME)}, u"abcdef", 0, 0, 0, S_OK},
      {"End", u"abcdef", 3, {Down(VKEY_END)}, u"abcdef", 6, 0, 0, S_OK},
      {"Shift+Home", u"abcdef", 3, {Down(VKEY_HOME, kShift)}, u"abcdef", 0, 0, 3, S_OK},
      {"Shift+End", u"abcdef", 2, {Down(VKEY_END, kShift)}, u"abcdef", 6, 2, 4, S_OK},
      {"Backspace", u"abcdef", 3, {Down(VKEY_BACK)}, u"abdef", 2, 0, 0, S_OK},
      {"Backspace at 0", u"abcdef", 0, {Down(VKEY_BACK)}, u"abcdef", 0, 0, 0, S_OK},
      {"Shift+Delete", u"abcdef", 3, {Down(VKEY_DELETE, kShift)}, u"abdef", 2, 0, 0, S_OK},
      {"Delete", u"abcdef", 3, {Down(VKEY_DELETE)}, u"abcef", 3, 0, 0, S_OK},
      {"Delete at end", u"abcdef", 6, {Down(VKEY_DELETE)}, u"abcdef", 6, 0, 0, S_OK},
      {"Delete selection", u"abcdef", 1, {Down(VKEY_RIGHT, kShift), Down(VKEY_RIGHT, kShift), Down(VKEY_DELETE)},
       u"adef", 1, 0, 0, S_OK},
      {"Backspace selection", u"abcdef", 3, {Down(VKEY_LEFT, kShift), Down(VKEY_BACK)}, u"abdef", 2, 0, 0, S_OK},
      {"Ctrl+Delete", u"abcdef", 2, {Down(VKEY_DELETE, kCtrl)}, u"ab", 2, 0, 0, S_OK},
      {"Ctrl+A passes on", u"abcdef", 2, {Down(VKEY_A, kCtrl)}, u"abcdef", 2, 0, 6, S_FALSE},
      {"Enter passes on", u"abcdef", 2, {Down(VKEY_RETURN)}, u"abcdef", 2, 0, 0, S_FALSE},
      {"Up", u"abc", 1, {Down(VKEY_UP)}, u"abc", 1, 0, 0, S_FALSE},
      {"Shift+Down", u"abc", 1, {Down(VKEY_DOWN, kShift)}, u"abc", 1, 0, 0, S_FALSE},
      {"Ctrl+Shift+Up", u"abc", 1, {Down(VKEY_UP, kCtrl | kShift)}, u"abc", 1, 0, 0, S_FALSE},
      {"release", u"abc", 1, {Up(VKEY_LEFT)}, u"abc", 1, 0, 0, S_OK},
      {"letter key", u"abc", 1, {Down(VKEY_B)}, u"abc", 1, 0, 0, S_OK},
      {"Ctrl+letter", u"abc", 1, {Down(VKEY_B, kCtrl)}, u"abc", 1, 0, 0, S_FALSE},
      {"Alt+digit", u"abc", 1, {Down(VKEY_5, kAlt)}, u"abc", 1, 0, 0, S_FALSE},
      {"Escape", u"abc", 1, {Down(VKEY_ESCAPE)}, u"abc", 1, 0, 0, S_FALSE},
      {"Tab key", u"abc", 1, {Down(VKEY_TAB)}, u"abc", 1, 0, 0, S_FALSE},
      {"Alt+Left is no chord of the table", u"abc", 1, {Down(VKEY_LEFT, kAlt)}, u"abc", 1, 0, 0, S_FALSE},
      // Characters.
      {"typed", u"ab", 1, {Char(u'x')}, u"axb", 2, 0, 0, S_OK},
      {"typed over selection", u"abc", 0, {Down(VKEY_RIGHT, kShift), Char(u'x')}, u"xbc", 1, 0, 0, S_OK},
      {"tab character", u"ab", 1, {Char(9)}, u"ab", 1, 0, 0, S_FALSE},
      {"backspace character", u"ab", 1, {Char(8)}, u"ab", 1, 0, 0, S_OK},
      {"control character", u"ab", 1, {Char(1)}, u"ab", 1, 0, 0, S_FALSE},
      {"non-ASCII", u"ab", 2, {Char(u'\u00E4')}, u"ab\u00E4", 3, 0, 0, S_OK},
      {"pair typed", u"ab", 1, {Char(kClef.GetChars()[0]), Char(kClef.GetChars()[1])}, WString(u"a") + kClef + u"b", 3, 0, 0,
       S_OK},
      {"lone low surrogate", u"ab", 1, {Char(0xDD1E)}, u"ab", 1, 0, 0, S_FALSE},
      // A surrogate pair is one character.
      {"Right over a pair", pair, 1, {Down(VKEY_RIGHT)}, pair, 3, 0, 0, S_OK},
      {"Left over a pair", pair, 3, {Down(VKEY_LEFT)}, pair, 1, 0, 0, S_OK},
      {"Backspace of a pair", pair, 3, {Down(VKEY_BACK)}, u"ab", 1, 0, 0, S_OK},
      {"Delete of a pair", pair, 1, {Down(VKEY_DELETE)}, u"ab", 1, 0, 0, S_OK},
      {"Shift+Right over a pair", pair, 1, {Down(VKEY_RIGHT, kShift)}, pair, 3, 1, 2, S_OK},
      {"Shift+Left over a pair", pair, 4, {Down(VKEY_LEFT, kShift), Down(VKEY_LEFT, kShift)}, pair, 1, 1, 3, S_OK},
  };
  for (const KeyRow &row : rows) {
    // The rows rely on this leaving no selection behind: the row after Ctrl+A, for one, expects an
    // empty selection although the whole text was selected just before.
    Focused(row.text, row.caret);
    // No row expects E_FAIL, so a row whose key list is empty cannot pass by accident.
    BVRESULT result = E_FAIL;
    for (uint32_t key : row.keys)
      result = Key(key);
    EXPECT_EQ(Narrow(mBox->GetText()), Narrow(row.expectedText)) << row.name;
    EXPECT_EQ(mBox->GetCaretPosition(), row.expectedCaret) << row.name;
    EXPECT_EQ(mBox->GetSelectionStart(), row.start) << row.name;
    EXPECT_EQ(mBox->GetSelectionLength(), row.length) << row.name;
    EXPECT_EQ(result, row.result) << row.name;
  }
}

// Typing passes the filter and the length limit, and a refused character is still consumed, so it
// does not travel on to another handler.
TEST_F(TextBoxTest, FilterAndMaximumLengthTable) {
  Build();
  struct Row {
    const char *name;
    const char16_t *filter;
    // True admits only the characters in the filter, false refuses just those. The "no filter"
    // rows show that an allow list without characters does not block typing.
    bool allowList;
    // Counted in UTF-16 units, 0 for no limit. With a limit of 3, "12" has one unit left, which is
    // too little for a surrogate pair.
    int32_t maxLength;
    WString text;
    bool selectAll;
    WString typed;  // one code point
    WString expected;
  };
  const Row rows[] = {
      {"allowed digit", u"0123456789", true, 0, u"12", false, u"5", u"125"},
      {"letter not in the allow list", u"0123456789", true, 0, u"12", false, u"a", u"12"},
      {"refused by the deny list", u"-", false, 0, u"12", false, u"-", u"12"},
      {"not in the deny list", u"-", false, 0, u"12", false, u"x", u"12x"},
      {"no filter, non-ASCII", u"", true, 0, u"12", false, u"\u20AC", u"12\u20AC"},
      {"no filter, a pair", u"", true, 0, u"12", false, kClef, WString(u"12") + kClef},
      {"at the maximum", u"", true, 3, u"123", false, u"4", u"123"},
      {"at the maximum over a selection", u"", true, 3, u"123", true, u"9", u"9"},
      {"a pair needs two units", u"", true, 3, u"12", false, kClef, u"12"},
  };
  for (const Row &row : rows) {
    // The limit is lifted before the row's text goes in and set again afterwards, so the limit of
    // the previous row is not in force while the text is loaded.
    mBox->SetMaxLength(0);
    Focused(row.text, row.text.GetLength());
    mBox->SetCharacterFilter(row.filter, row.allowList);
    mBox->SetMaxLength(row.maxLength);
    // The selected characters do not count against the limit, because typing replaces them: 3 - 3
    // + 1 = 1 unit is within 3, so "9" is accepted in a full box.
    if (row.selectAll)
      mBox->SelectRange(0, -1);
    const int32_t caretBefore = mBox->GetCaretPosition();
    // A pair arrives as two keys, high half first, and both have to report S_OK, even when the
    // limit then keeps the pair out.
    for (uint32_t i = 0; i < row.typed.GetLength(); ++i)
      EXPECT_EQ(Key(Char(row.typed.GetChars()[i])), S_OK) << row.name << ": the key is consumed";
    EXPECT_EQ(Narrow(mBox->GetText()), Narrow(row.expected)) << row.name;
    // An unchanged text means the character was refused, and the caret must not have moved.
    // Otherwise the rows append at the end or replace the whole text, so the caret belongs at the
    // new length: 3 for "125", 1 for "9".
    const int32_t caret = row.expected == row.text ? caretBefore : static_cast<int32_t>(row.expected.GetLength());
    EXPECT_EQ(mBox->GetCaretPosition(), caret) << row.name;
  }
  // A shorter limit cuts the text and puts the caret at the new end; 0 lifts the limit.
  mBox->SetCharacterFilter(u"", true);
  mBox->SetMaxLength(0);
  mBox->SetText(u"12345");
  // Setting the new text left the caret at 0, so finding it at 3 shows that the cut itself moves
  // it.
  mBox->SetMaxLength(3);
  EXPECT_EQ(Narrow(mBox->GetText()), "123");
  EXPECT_EQ(mBox->GetCaretPosition(), 3);
  // Lifting the limit does not bring the cut characters back.
  mBox->SetMaxLength(0);
  EXPECT_EQ(Narrow(mBox->GetText()), "123");
}

// CanPerformEdit and PerformEdit may disagree: the former does not look at what a paste would
// really insert, so an empty text or one starting with a line break reports true and then fails
// with E_FAIL. A failed operation leaves text and clipboard as they were.
TEST_F(TextBoxTest, EditResultsTable) {
  Build();
  struct Row {
    const char *name;
    int32_t operation;
    int32_t selectionStart, selectionLength;  // on "abcd", caret 2
    const char16_t *clipboard;                // null: none
    int32_t maxLength;
    bool digitsOnly;
    // The answer of CanPerformEdit, asked before the operation runs.
    bool canPerform;
    BVRESULT result;
    const char *text;
    int32_t caret;
    const char *clipboardAfter;
  };
  constexpr int32_t kDelete = LControl::kEditDelete, kCut = LControl::kEditCut, kCopy = LControl::kEditCopy,
                    kPaste = LControl::kEditPaste;
  // The limit applies to the result: with 5 allowed, "xyz" over two selected characters of "abcd"
  // gives 4 - 2 + 3 = 5 and fits, over one it gives 6 and fails. Only the part that is inserted
  // counts: of "xy\nzzzz" that is "xy", so 4 + 2 = 6 fits a limit of 6.
  const Row rows[] = {
      {"copy", kCopy, 1, 2, nullptr, 0, false, true, S_OK, "abcd", 3, "bc"},
      {"copy without selection", kCopy, 0, 0, nullptr, 0, false, false, E_FAIL, "abcd", 2, "<none>"},
      {"cut", kCut, 1, 2, u"old", 0, false, true, S_OK, "ad", 1, "bc"},
      {"cut without selection", kCut, 0, 0, u"old", 0, false, false, E_FAIL, "abcd", 2, "old"},
      {"delete", kDelete, 1, 2, nullptr, 0, false, true, S_OK, "ad", 1, "<none>"},
      {"delete without selection", kDelete, 0, 0, nullptr, 0, false, false, E_FAIL, "abcd", 2, "<none>"},
      {"paste at the caret", kPaste, 0, 0, u"xy", 0, false, true, S_OK, "abxycd", 4, "xy"},
      {"paste over a selection", kPaste, 1, 2, u"xyz", 0, false, true, S_OK, "axyzd", 4, "xyz"},
      {"paste ignores the filter", kPaste, 0, 0, u"xy", 0, true, true, S_OK, "abxycd", 4, "xy"},
      {"paste beyond the maximum", kPaste, 0, 0, u"xy", 5, false, false, E_FAIL, "abcd", 2, "xy"},
      {"paste over a selection within the maximum", kPaste, 1, 2, u"xyz", 5, false, true, S_OK, "axyzd", 4, "xyz"},
      {"paste over a selection beyond the maximum", kPaste, 1, 1, u"xyz", 5, false, false, E_FAIL, "abcd", 2, "xyz"},
      {"paste without text", kPaste, 0, 0, nullptr, 0, false, false, E_FAIL, "abcd", 2, "<none>"},
      {"paste of an empty text", kPaste, 0, 0, u"", 0, false, true, E_FAIL, "abcd", 2, ""},
      // One line: the text ends at its first line break, tabs become blanks.
      {"paste of lines", kPaste, 0, 0, u"abx\ny\tz", 0, false, true, S_OK, "ababxcd", 5, "abx\ny\tz"},
      {"paste of a tab", kPaste, 0, 0, u"x\ty", 0, false, true, S_OK, "abx ycd", 5, "x\ty"},
      {"paste of Windows lines", kPaste, 1, 2, u"x\ty\r\nz", 0, false, true, S_OK, "ax yd", 4, "x\ty\r\nz"},
      {"paste of lines within the maximum", kPaste, 0, 0, u"xy\nzzzz", 6, false, true, S_OK, "abxycd", 4, "xy\nzzzz"},
      {"paste of a line break first", kPaste, 0, 0, u"\nxy", 0, false, true, E_FAIL, "abcd", 2, "\nxy"},
      {"another operation", 7, 1, 2, u"xy", 0, false, true, E_FAIL, "abcd", 3, "xy"},
  };
  for (const Row &row : rows) {
    mBox->SetMaxLength(0);
    // The digits filter is active while "abcd" is loaded, and the row still expects "abxycd": the
    // filter applies to neither the loaded text nor a paste.
    mBox->SetCharacterFilter(row.digitsOnly ? u"0123456789" : u"", true);
    Focused(u"abcd", 2);
    if (row.selectionLength > 0) {
      // Sets the anchor at the start, so the extension ends with the caret at the right end. Copy
      // on characters 1 and 2 therefore expects caret 3, not the 2 set above.
      mBox->SetCaretPosition(row.selectionStart, false);
      mBox->ExtendSelectionTo(row.selectionStart + row.selectionLength);
    }
    mBox->SetMaxLength(row.maxLength);
    // The clipboard outlives the row. Clearing it with a null object keeps the text of an earlier
    // row from reaching rows that expect none.
    mApplication->GetClipboard()->SetText(RCPtr<LRefCountedObject>());
    if (row.clipboard)
      SetClipboardText(row.clipboard);
    // Has to come before PerformEdit, because a cut, delete or paste changes the selection and
    // text on which the answer depends.
    EXPECT_EQ(mBox->CanPerformEdit(row.operation), row.canPerform) << row.name;
    EXPECT_EQ(mBox->PerformEdit(row.operation), row.result) << row.name;
    EXPECT_EQ(Narrow(mBox->GetText()), row.text) << row.name;
    EXPECT_EQ(mBox->GetCaretPosition(), row.caret) << row.name;
    EXPECT_EQ(ClipboardText(), row.clipboardAfter) << row.name;
  }
}

// Checks the four entries first, then their enabled state under combinations of selection,
// clipboard, limit and focus. The order cut, copy, paste, delete is shared by the menu, labels,
// commands and expected flags, so a change to one must be made in the others.
TEST_F(TextBoxTest, ContextMenuEntriesAreEnabledByWhatTheClipboardCanDo) {
  Build();
  const RCPtr<LMenuDescriptor> menu = mBox->GetMenuDescriptor();
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->GetItemCount(), 4u);
  const char *labels[] = {"Cut", "Copy", "Paste", "Delete"};
  const char16_t *commands[] = {u"NID_EDIT_CUT_REQ", u"NID_EDIT_COPY_REQ", u"NID_EDIT_PASTE_REQ",
                                u"NID_EDIT_DELETE_REQ"};
  for (uint32_t i = 0; i < 4; ++i) {
    LMenuItemState state;
    ASSERT_EQ(menu->GetItemState(i, state), S_OK);
    EXPECT_EQ(Narrow(state.label), labels[i]);
    EXPECT_EQ(menu->GetItem(i)->GetCommandId(), WString(commands[i]));
  }
  struct Row {
    const char *name;
    bool selection;
    const char16_t *clipboard;
    // Paste is judged by the resulting length: one of four characters is selected, so "xyz" would
    // make 4 - 1 + 3 = 6, beyond the limit of 4, while the other entries stay enabled.
    int32_t maxLength;
    bool focused;
    bool cut, copy, paste, del;
  };
  const Row rows[] = {
      {"selection and clipboard text", true, u"xy", 0, true, true, true, true, true},
      {"clipboard text only", false, u"xy", 0, true, false, false, true, false},
      {"nothing", false, nullptr, 0, true, false, false, false, false},
      {"paste beyond the maximum", true, u"xyz", 4, true, true, true, false, true},
      {"the box without the focus", true, u"xy", 0, false, false, false, false, false},
  };
  for (const Row &row : rows) {
    mBox->SetMaxLength(0);
    Focused(u"abcd", 0);
    if (row.selection)
      mBox->ExtendSelectionTo(1);
    mBox->SetMaxLength(row.maxLength);
    mApplication->GetClipboard()->SetText(RCPtr<LRefCountedObject>());
    if (row.clipboard)
      SetClipboardText(row.clipboard);
    // Done last, after text, selection and clipboard were prepared with the box focused. Without
    // the focus all four entries are expected to be disabled, even paste with text on the
    // clipboard.
    if (!row.focused)
      mWindow->SetFocusControl(mMain->FindChild(u"other"));
    const bool expected[] = {row.cut, row.copy, row.paste, row.del};
    for (uint32_t i = 0; i < 4; ++i) {
      LMenuItemState state;
      // Starts from the opposite of the expected value, so the check passes only if the call
      // really writes the flag.
      state.enabled = !expected[i];
      EXPECT_EQ(mBox->UpdateMenuItemState(menu, static_cast<int32_t>(i), commands[i], state), S_OK);
      EXPECT_EQ(state.enabled, expected[i]) << row.name << ": " << labels[i];
    }
  }
  // A command that is not one of the box's own gets S_FALSE, and the state handed in stays as it
  // was.
  LMenuItemState other;
  other.enabled = true;
  EXPECT_EQ(mBox->UpdateMenuItemState(menu, 0, u"NID_MENU_FILE_EXIT", other), S_FALSE);
  EXPECT_TRUE(other.enabled);
}

// Enter and a change of focus both ask the subscribers first. The log plays that subscriber: it
// answers with mAccept, may offer a corrected text, and records the notifications in order. A
// correction is applied between VALIDATING and VALIDATED and only if accepted; a refusal drops it
// and sends no VALIDATED.
TEST_F(TextBoxTest, ValidationTable) {
  Build();
  struct Row {
    const char *name;
    bool accept;
    const char16_t *replacement;
    std::vector<std::string> entries;
    const char *text;
    // An accepted Enter passes on with S_FALSE; a refused one is consumed with S_OK and goes no
    // further.
    BVRESULT enterResult;
  };
  const Row rows[] = {
      {"accepted", true, u"", {"NID_TEXTBOX_VALIDATING", "NID_TEXTBOX_VALIDATED"}, "12", S_FALSE},
      {"refused", false, u"", {"NID_TEXTBOX_VALIDATING"}, "12", S_OK},
      {"corrected",
       true,
       u"127",
       {"NID_TEXTBOX_VALIDATING", "NID_TEXTBOX_TEXT_CHANGE", "NID_TEXTBOX_VALIDATED"},
       "127",
       S_FALSE},
      {"corrected but refused", false, u"127", {"NID_TEXTBOX_VALIDATING"}, "12", S_OK},
  };
  for (const Row &row : rows) {
    // Comes before the log follows the box, so that setting up the text and focus adds no entries
    // to the log.
    Focused(u"12", 2);
    const RCPtr<TextBoxLog> log = TextBoxLog::Create();
    log->Follow(mBox);
    log->mAccept = row.accept;
    log->mReplacement = row.replacement;
    EXPECT_EQ(Key(Down(VKEY_RETURN)), row.enterResult) << row.name;
    EXPECT_EQ(log->mEntries, row.entries) << row.name;
    EXPECT_EQ(Narrow(mBox->GetText()), row.text) << row.name;
    // Moving the focus validates again: a refusal keeps it in the box.
    log->mEntries.clear();
    // The same answer now decides the focus: refused, SetFocus on the other control fails with
    // E_FAIL and the box keeps the focus.
    EXPECT_EQ(mMain->FindChild(u"other")->SetFocus(true), row.accept ? S_OK : E_FAIL) << row.name;
    EXPECT_EQ(mBox->HasFocus(), !row.accept) << row.name;
    EXPECT_EQ(log->mEntries.front(), "NID_TEXTBOX_VALIDATING") << row.name;
    // Makes the log agreeable again, so that a refusal does not outlast its row and hold the focus
    // in the box.
    log->mAccept = true;
    log->mReplacement = WString();
    // Each row creates its own log for the same box. One left subscribed could go on answering the
    // validations of later rows.
    log->Unsubscribe(RCPtr<LNotificationDistributor>(mBox), LTextBox::kTextChange);
    log->Unsubscribe(RCPtr<LNotificationDistributor>(mBox), LTextBox::kValidating);
    log->Unsubscribe(RCPtr<LNotificationDistributor>(mBox), LTextBox::kValidated);
  }
}

// The second argument of SetText decides about the caret: by default a new text sends it to 0,
// with false it stays where it is as far as the new text allows.
TEST_F(TextBoxTest, TextReplacementAndTheCaret) {
  Build();
  const RCPtr<TextBoxLog> log = TextBoxLog::Create();
  log->Follow(mBox);
  mBox->SetText(u"hello");
  mBox->SetCaretPosition(4, false);
  // Drops the entries from loading "hello", so that the empty log below speaks only for the
  // repeated text.
  log->mEntries.clear();
  EXPECT_EQ(mBox->SetText(u"hello"), S_FALSE);
  EXPECT_TRUE(log->mEntries.empty()) << "an equal text changes nothing";
  EXPECT_EQ(mBox->GetCaretPosition(), 4);
  EXPECT_EQ(mBox->SetText(u"world", false), S_OK);
  EXPECT_EQ(mBox->GetCaretPosition(), 4) << "kept";
  // A shorter replacement that keeps the caret clamps it to the new length, and typing goes on.
  EXPECT_EQ(mBox->SetText(u"ab", false), S_OK);
  EXPECT_EQ(mBox->GetCaretPosition(), 2);
  mBox->InsertCharacter(u'c');
  EXPECT_EQ(Narrow(mBox->GetText()), "abc");
  EXPECT_EQ(mBox->SetText(u"xyz"), S_OK);
  EXPECT_EQ(mBox->GetCaretPosition(), 0) << "a new text puts the caret at the start";
  // An explicit position outside the text is rejected, here 4 in a text of 3, whereas a caret kept
  // across SetText is clamped.
  EXPECT_EQ(mBox->SetCaretPosition(4, false), E_INVALIDARG);
  EXPECT_EQ(mBox->SetCaretPosition(-1, false), E_INVALIDARG);
  // A kept caret inside a surrogate pair moves to the pair's start.
  mBox->SetText(u"abcd");
  mBox->SetCaretPosition(2, false);
  // The new text has the units a, high, low. The kept caret 2 would stand between the two halves,
  // so it goes back to 1.
  mBox->SetText(WString(u"a") + kClef, false);
  EXPECT_EQ(mBox->GetCaretPosition(), 1);
}

TEST_F(TextBoxTest, GeometryFollowsTheMeasuredText) {
  Build();
  // Text rectangle (4, 0, 192, 24), its line centred; 10 pixels a unit, measured 12 high. The
  // font's line height is computed once per process, by whichever measurer came first.
  mBox->SetText(u"abcd");
  const int32_t lineHeight = mBox->GetFont()->GetLineHeight();
  // Centres the line vertically in the 24 pixel box; a line height of 12, for example, gives 6. It
  // is computed from the actual font because the height may come from another measurer.
  const double top = (24 - lineHeight) * 0.5;
  EXPECT_EQ(mBox->GetTextRect(), (RectT<double>{4, 0, 192, 24}));
  // Character cells start one pixel left of the text rectangle, at x = 3, hence 4 + 2 * 10 - 1 =
  // 23. The height is the measured 12, while the caret below takes the font's line height.
  EXPECT_EQ(mBox->GetCharacterRect(2), (RectT<double>{4 + 20 - 1, top, 10, 12}));
  // An index beyond the four characters gives an empty rectangle.
  EXPECT_EQ(mBox->GetCharacterRect(5), (RectT<double>{}));
  // The ends may be reversed and are inclusive: characters 1 to 3 start at 3 + 10 = 13 and are 30
  // wide.
  EXPECT_EQ(mBox->GetRangeRect(3, 1), (RectT<double>{13, top, 30, 12}));
  mBox->SetCaretPosition(3, false);
  EXPECT_EQ(mBox->GetCaretRect(),
            (RectT<float>{4 + 30 - 1, static_cast<float>(top), 1, static_cast<float>(lineHeight)}));
  struct Row {
    double x;
    int32_t index;
  };
  // A point counts for the nearer edge of its character. Character 0 covers 3 to 13 with its
  // middle at 8, so 7 gives 0 and 8 gives 1; character 1 turns over at 18. Points beyond the text
  // give its ends, 0 and 4.
  const Row rows[] = {{0, 0}, {7, 0}, {8, 1}, {14, 1}, {18, 2}, {24, 2}, {29, 3}, {200, 4}};
  for (const Row &row : rows)
    EXPECT_EQ(mBox->GetCharacterIndexAt({row.x, 12}), row.index) << row.x;
  // Hit testing never lands inside a surrogate pair.
  mBox->SetText(WString(u"a") + kClef + u"b");
  // The pair is two units wide, from 13 to 33, with its middle at 23: 20 goes to its start, 24 to
  // its end, and 2 never comes out.
  EXPECT_EQ(mBox->GetCharacterIndexAt({20, 12}), 1);
  EXPECT_EQ(mBox->GetCharacterIndexAt({24, 12}), 3);
}

TEST_F(TextBoxTest, MouseSelects) {
  Build();
  Focused(u"ab cd", 0);
  // Sends the press and then the click, as a full left click would. y = 12 is the middle of the 24
  // pixel box; only x selects the character.
  const auto press = [&](double x, uint32_t modifiers, bool doubleClick) {
    const RCPtr<LMouseButtonParam> param =
        LMouseButtonParam::Create(LControl::kLeftButton, ToIntPoint(PointT<double>{x, 12}), modifiers, doubleClick, 1, 0);
    mBox->OnLeftButtonDown(param);
    mBox->OnLeftClicked(param);
  };
  // Characters 10 pixels wide from x = 3.
  press(19, 0, false);  // right half of "b"
  // "b" covers 13 to 23, and 19 is past its middle at 18, so the caret goes behind it.
  EXPECT_EQ(mBox->GetCaretPosition(), 2);
  EXPECT_EQ(mBox->GetSelectionLength(), 0);
  press(39, KeyCode::kModShift, false);  // Shift+click on the right half of "c" extends from the anchor
  // "c" covers 33 to 43; 39 is past its middle at 38, which gives position 4. The anchor is still
  // 2 from the plain click, so characters 2 and 3 are selected.
  EXPECT_EQ(mBox->GetSelectionStart(), 2);
  EXPECT_EQ(mBox->GetSelectionLength(), 2);
  press(9, 0, true);  // double click in the first word selects it without the blank
  EXPECT_EQ(mBox->GetSelectionStart(), 0);
  EXPECT_EQ(mBox->GetSelectionLength(), 2);
  EXPECT_EQ(mBox->GetCaretPosition(), 2);
  press(44, KeyCode::kModCtrl, false);  // Ctrl+click selects the word under the caret
  EXPECT_EQ(mBox->GetSelectionStart(), 3);
  EXPECT_EQ(mBox->GetSelectionLength(), 2);
  // Puts the caret back into the first word and clears the selection of "cd", so the next check
  // cannot pass on what the previous click left.
  press(9, 0, false);
  press(34, KeyCode::kModCtrl, false);  // on the left half of "c": its own word, not the one before
  EXPECT_EQ(mBox->GetSelectionStart(), 3);
  EXPECT_EQ(mBox->GetSelectionLength(), 2);
}

// Several looks can be active at once: a selection adds 10 to the focused look 3, and an empty box
// without the focus shows 2 together with 9 for the cue text. Focus hides the cue even when the
// box is empty.
TEST_F(TextBoxTest, LooksFollowFocusSelectionCueAndEnabledState) {
  Build("FF202020", 200, 24, RCPtr<LRenderer>(), "Name");
  EXPECT_EQ(Narrow(mBox->GetCueText()), "Name");
  struct Row {
    const char *name;
    bool focused, selection, empty, enabled;
    // The indices of the looks expected to have a weight above 0, in ascending order because the
    // loop below collects them that way.
    std::vector<int32_t> weighted;
  };
  const Row rows[] = {
      {"normal", false, false, false, true, {0}},
      {"focused", true, false, false, true, {3}},
      {"focused with a selection", true, true, false, true, {3, 10}},
      {"empty: the cue text", false, false, true, true, {2, 9}},
      {"focused and empty: no cue text", true, false, true, true, {3}},
      {"disabled", false, false, false, false, {6}},
  };
  const RCPtr<LControl> other = mMain->FindChild(u"other");
  for (const Row &row : rows) {
    // The box is enabled and loses the focus before the row's own state is applied, so that
    // neither a disabled state nor the focus carries over from the row before.
    mBox->SetEnabled(true);
    ASSERT_EQ(other->SetFocus(true), S_OK);
    mBox->SetText(row.empty ? u"" : u"abcd");
    if (row.focused)
      mBox->SetFocus(true);
    if (row.selection)
      mBox->SelectRange(1, 2);
    if (!row.enabled)
      mBox->SetEnabled(false);
    std::vector<int32_t> weighted;
    for (int32_t i = 0; i < 14; ++i)
      if (mBox->GetLookWeight(i) > 0.0f)
        weighted.push_back(i);
    EXPECT_EQ(weighted, row.weighted) << row.name;
  }
}

}  // namespace
}  // namespace textboxtest
