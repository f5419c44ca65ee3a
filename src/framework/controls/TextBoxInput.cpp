/*
 * Turns keys, typed characters and mouse buttons into caret moves, selection changes and edits of
 * the text. OnKey splits key input: a code with a virtual key goes to OnVirtualKey for navigation
 * and deletion, one without goes to OnCharacter for insertion. The handlers share the caret, the
 * selection and its anchor, the fixed end from which a selection grows or shrinks. Positions count
 * UTF-16 units, so single steps go through the boundary helpers to keep surrogate pairs whole.
 */
#include "framework/controlbase/KeyNames.h"
#include "framework/controls/TextBox.h"
#include "platform/window/CharacterClass.h"

namespace BV {
namespace {

constexpr uint32_t kModifiers = KeyCode::kCtrl | KeyCode::kShift | KeyCode::kAlt | KeyCode::kWin;
constexpr char16_t kBackspace = 8;
constexpr char16_t kTab = 9;

// A virtual key going down with exactly these modifiers.
constexpr uint32_t Chord(uint32_t virtualKey, uint32_t modifiers = 0) {
  return (virtualKey << KeyCode::kVirtualKeyShift) | modifiers | KeyCode::kKeyDown;
}

constexpr uint32_t kCtrl = KeyCode::kCtrl;
constexpr uint32_t kShift = KeyCode::kShift;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Keys whose character arrives as a character of its own.
bool TypesCharacter(uint32_t virtualKey) {
  return virtualKey == VKEY_SPACE || (virtualKey >= VKEY_0 && virtualKey <= VKEY_9) ||
         (virtualKey >= VKEY_A && virtualKey <= VKEY_Z);
}

}  // namespace

BVRESULT LTextBox::OnKey(const RCPtr<LKeyParam> &key) {
  if (!key)
    return S_FALSE;
  const KeyCode &code = key->GetKeyCode();
  if (code.IsNoKey())
    return S_FALSE;
  if (code.GetVirtualKey() == 0)
    return OnCharacter(code.GetCharacter());
  return OnVirtualKey(code);
}

BVRESULT LTextBox::OnVirtualKey(const KeyCode &code) {
  const uint32_t virtualKey = code.GetVirtualKey();
  if ((code.code & KeyCode::kKeyDown) == 0)
    return S_OK;
  const int32_t length = GetTextLength();
  // Bits outside the key, the four modifiers and the down flag are masked off, so they cannot
  // spoil a match. The modifiers must match exactly: Ctrl+Alt+Left has no case here and ends in
  // the default.
  switch (code.code & (KeyCode::kVirtualKeyMask | kModifiers | KeyCode::kKeyDown)) {
  case Chord(VKEY_A, kCtrl):
    SelectRange(0, -1);
    return S_FALSE;
  case Chord(VKEY_LEFT):
    ClearSelection();
    if (mCaretPosition > 0)
      SetCaretPosition(PreviousBoundary(mCaretPosition), false);
    return S_OK;
  case Chord(VKEY_RIGHT):
    ClearSelection();
    if (mCaretPosition < length)
      SetCaretPosition(NextBoundary(mCaretPosition), false);
    return S_OK;
  case Chord(VKEY_LEFT, kShift):
    MoveCaretLeft(true);
    return S_OK;
  case Chord(VKEY_RIGHT, kShift):
    MoveCaretRight(true);
    return S_OK;
  case Chord(VKEY_LEFT, kCtrl):
    ClearSelection();
    SetCaretPosition(GetPreviousWordPosition(), false);
    return S_OK;
  case Chord(VKEY_RIGHT, kCtrl):
    ClearSelection();
    SetCaretPosition(GetNextWordPosition(), false);
    return S_OK;
  case Chord(VKEY_LEFT, kCtrl | kShift):
    ExtendSelectionTo(GetPreviousWordPosition());
    return S_OK;
  case Chord(VKEY_RIGHT, kCtrl | kShift):
    ExtendSelectionTo(GetNextWordPosition());
    return S_OK;
  case Chord(VKEY_HOME):
    ClearSelection();
    SetCaretPosition(0, false);
    return S_OK;
  case Chord(VKEY_END):
    ClearSelection();
    SetCaretPosition(length, false);
    return S_OK;
  case Chord(VKEY_HOME, kShift):
    if (mCaretPosition > 0) {
      // The new range ends at the anchor, not at the caret: with anchor 4 and caret 7 the
      // selection 4 to 7 becomes 0 to 4.
      SetSelection(0, mSelectionAnchor, mSelectionAnchor);
      SetCaretPosition(0, false);
    }
    return S_OK;
  case Chord(VKEY_END, kShift):
    if (mCaretPosition < length) {
      SetSelection(mSelectionAnchor, length - mSelectionAnchor, mSelectionAnchor);
      SetCaretPosition(length, false);
    }
    return S_OK;
  case Chord(VKEY_BACK):
  case Chord(VKEY_DELETE, kShift):
    // A selection takes precedence and goes as a whole; without one the character before the caret
    // goes, two units for a surrogate pair.
    if (mSelectionLength > 0)
      DeleteRange(mSelectionStart, mSelectionLength);
    else if (mCaretPosition > 0)
      DeleteRange(PreviousBoundary(mCaretPosition), mCaretPosition - PreviousBoundary(mCaretPosition));
    return S_OK;
  case Chord(VKEY_DELETE):
    if (mSelectionLength > 0)
      DeleteRange(mSelectionStart, mSelectionLength);
    else if (mCaretPosition < length)
      DeleteRange(mCaretPosition, NextBoundary(mCaretPosition) - mCaretPosition);
    return S_OK;
  case Chord(VKEY_DELETE, kCtrl):
    if (mSelectionLength > 0)
      DeleteRange(mSelectionStart, mSelectionLength);
    else
      DeleteRange(mCaretPosition, length - mCaretPosition);
    return S_OK;
  case Chord(VKEY_RETURN):
    return Validate()->mAccepted ? S_FALSE : S_OK;
  case Chord(VKEY_UP):
  case Chord(VKEY_UP, kShift):
  case Chord(VKEY_UP, kCtrl):
  case Chord(VKEY_UP, kCtrl | kShift):
  case Chord(VKEY_DOWN):
  case Chord(VKEY_DOWN, kShift):
  case Chord(VKEY_DOWN, kCtrl):
  case Chord(VKEY_DOWN, kCtrl | kShift):
    return S_FALSE;
  default:
    break;
  }
  // A plain or shifted letter, digit or space is answered with S_OK although nothing is inserted
  // yet: the text changes when its character reaches OnCharacter. With Ctrl, Alt or Win held the
  // answer is S_FALSE.
  if (TypesCharacter(virtualKey))
    return (code.code & (KeyCode::kCtrl | KeyCode::kAlt | KeyCode::kWin)) != 0 ? S_FALSE : S_OK;
  return S_FALSE;
}

void LTextBox::MoveCaretLeft(bool extend) {
  if (mCaretPosition <= 0)
    return;
  const int32_t target = PreviousBoundary(mCaretPosition);
  const int32_t step = mCaretPosition - target;
  // The side of the anchor the caret is on decides the direction: anchor 2, caret 5 shrinks 2 to 5
  // into 2 to 4, while anchor 5, caret 2 grows 2 to 5 into 1 to 5.
  if (extend && mSelectionLength > 0) {
    if (mSelectionAnchor < mCaretPosition)
      SetSelection(mSelectionStart, mSelectionLength - step, mSelectionAnchor);
    else
      SetSelection(mSelectionStart - step, mSelectionLength + step, mSelectionAnchor);
  } else if (extend) {
    // The first extending step makes the old caret the anchor, so it must run before
    // SetCaretPosition moves the caret.
    SetSelection(target, step, mCaretPosition);
  }
  SetCaretPosition(target, false);
}

void LTextBox::MoveCaretRight(bool extend) {
  const int32_t length = GetTextLength();
  if (mCaretPosition >= length)
    return;
  const int32_t target = NextBoundary(mCaretPosition);
  const int32_t step = target - mCaretPosition;
  if (extend && mSelectionLength > 0) {
    if (mCaretPosition < mSelectionAnchor)
      SetSelection(mSelectionStart + step, mSelectionLength - step, mSelectionAnchor);
    else
      SetSelection(mSelectionStart, mSelectionLength + step, mSelectionAnchor);
  } else if (extend) {
    SetSelection(mCaretPosition, step, mCaretPosition);
  }
  SetCaretPosition(target, false);
}

BVRESULT LTextBox::OnCharacter(char16_t character) {
  // The two halves of a pair arrive one after the other; the first waits for the second.
  const char16_t high = mPendingHighSurrogate;
  // Cleared before any test, so a high half followed by something other than its low half is
  // dropped and cannot pair with a later character.
  mPendingHighSurrogate = 0;
  if (IsHighSurrogate(character)) {
    mPendingHighSurrogate = character;
    return S_OK;
  }
  char32_t codePoint = character;
  WString units(character);
  if (IsLowSurrogate(character) && high != 0) {
    // Each half carries ten bits, counted above 0x10000: 0xD83D and 0xDE00 give 0x10000 + 0xF400 +
    // 0x200 = 0x1F600.
    codePoint = 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (character - 0xDC00);
    units = WString(high) + units;
  }
  // A lone surrogate half is not printable.
  if (character == kTab || !Platform::IsPrintableCharacter(codePoint))
    return character == kBackspace ? S_OK : S_FALSE;
  // An allow list rejects what is not found in the filter, a block list what is found; an empty
  // filter rejects nothing. A pair is searched as its two units together.
  if (!mCharacterFilter.IsEmpty() && (mCharacterFilter.Find(units.GetChars()) >= 0) != mFilterIsAllowList)
    return S_OK;
  InsertCharacter(codePoint);
  return S_OK;
}

// --- mouse ---

void LTextBox::OnLeftButtonDown(const RCPtr<LMouseButtonParam> &param) {
  const int32_t index = GetCharacterIndexAt(ToDoublePoint(param->mPoint));
  if ((param->mModifiers & KeyCode::kModShift) != 0) {
    ExtendSelectionTo(index);
    return;
  }
  ClearSelection();
  SetCaretPosition(index, false);
  // Shift+Home and Shift+End build their range from the anchor, so a plain press has to move it
  // along with the caret.
  mSelectionAnchor = index;
}

void LTextBox::OnMouseMoved(const RCPtr<LPointWithModifiersParam> &param) {
  if ((GetConditions() & kLeftDragging) == 0)
    return;
  ExtendSelectionTo(GetCharacterIndexAt(ToDoublePoint(param->mPoint)));
}

void LTextBox::OnLeftClicked(const RCPtr<LMouseButtonParam> &param) {
  if (param->mDoubleClick == 0 && (param->mModifiers & KeyCode::kModCtrl) == 0)
    return;
  ClearSelection();
  const char16_t *units = GetText().GetChars();
  const int32_t caret = mCaretPosition;
  // A click on a word's first letter leaves the caret before it: that word is meant, not the one
  // before it.
  const bool atWordStart = caret < GetTextLength() && !Platform::IsWhiteSpaceCharacter(units[caret]) &&
                           (caret == 0 || Platform::IsWhiteSpaceCharacter(units[caret - 1]));
  SetCaretPosition(atWordStart ? caret : GetPreviousWordPosition(), false);
  // GetNextWordPosition also skips the white space behind the word, which is taken off again: in
  // "ab cd" from 0 it returns 3, and the selection ends at 2.
  int32_t end = GetNextWordPosition();
  while (end > 0 && Platform::IsWhiteSpaceCharacter(units[end - 1]))
    --end;
  ExtendSelectionTo(end);
}

}  // namespace BV
