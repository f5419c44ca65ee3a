/*
 * Holds the text, caret and selection logic of the text box, together with its validation and skin
 * handling. Every edit builds a complete new string and hands it to ReplaceText, which stores it,
 * clears the selection, keeps the caret in range and announces the change; the editing step then
 * puts the caret where it belongs. Positions count UTF-16 units, and the boundary helpers keep
 * them off the middle of a surrogate pair. Because ReplaceText resets the selection, a step that
 * still needs its start has to copy it first.
 */
#include "framework/controls/TextBox.h"

#include <algorithm>
#include <cstdlib>

#include "framework/core/ApplicationServices.h"
#include "framework/notification/Notification.h"

namespace BV {
namespace {

constexpr const char16_t *kLabelId = u"LABEL";
// Seconds the caret stays visible after every move.
constexpr double kVisiblePhase = 0.5;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

double Now() {
  IApplicationServices *application = GetApplication();
  return application ? application->GetTime() : 0.0;
}

// The text without `count` units at `start`.
WString Without(const WString &text, int32_t start, int32_t count) {
  // For example, "abcdef" with start 2 and count 3 becomes "ab" + "f".
  return text.Left(static_cast<uint32_t>(start)) + text.Mid(start + count);
}

// The text with `insert` put in at `position`.
WString With(const WString &text, int32_t position, const WString &insert) {
  return text.Left(static_cast<uint32_t>(position)) + insert + text.Mid(position);
}

// A code point as the one or two UTF-16 units that carry it.
WString Units(char32_t character) {
  WString units;
  if (character > 0xFFFF) {
    // U+1F600 leaves 0xF600 here: the upper ten bits, 0x3D, give 0xD83D and the lower ten, 0x200,
    // give 0xDE00.
    const char32_t value = character - 0x10000;
    units.AppendChar(static_cast<char16_t>(0xD800 + (value >> 10)));
    units.AppendChar(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
  } else {
    units.AppendChar(static_cast<char16_t>(character));
  }
  return units;
}

}  // namespace

LTextBox::LTextBox(const RCPtr<LControl> &parent, const WString &name) : LScrollView(parent, name) {}

LTextBox::~LTextBox() = default;

// --- text and its limits ---

BVRESULT LTextBox::SetText(const WString &text) { return ReplaceText(text, true); }

BVRESULT LTextBox::SetText(const WString &text, bool resetCaret) { return ReplaceText(text, resetCaret); }

int32_t LTextBox::GetTextLength() const { return static_cast<int32_t>(GetText().GetLength()); }

void LTextBox::SetMaxLength(int32_t length) {
  mMaxLength = length;
  if (length <= 0 || length >= GetTextLength())
    return;
  // The cut may end one unit below the limit: with a pair at units 2 and 3, a limit of 3 keeps
  // only 2 units.
  const WString cut = GetText().Left(static_cast<uint32_t>(AlignToBoundary(length)));
  if (ReplaceText(cut, false) == S_OK)
    SetCaretPosition(GetTextLength(), true);
}

void LTextBox::SetCharacterFilter(const WString &characters, bool allowList) {
  // Only stores the rule; text already in the box is not checked against it.
  mCharacterFilter = characters;
  mFilterIsAllowList = allowList;
}

RCPtr<LTextValidationParams> LTextBox::Validate() {
  // Holds a reference to the box for as long as the listeners run.
  const RCPtr<LControl> self(this);
  const RCPtr<LTextValidationParams> params = LTextValidationParams::Create(GetText());
  Notify(LNotification::Create(kValidating, params));
  // A correction counts only if the text was accepted. It goes through ReplaceText, so listeners
  // get kTextChange before kValidated.
  if (params->mAccepted && params->mText != GetText())
    ReplaceText(params->mText, false);
  if (params->mAccepted)
    Notify(LNotification::Create(kValidated, params));
  return params;
}

BVRESULT LTextBox::ReplaceText(const WString &text, bool resetCaret) {
  // An equal text stops here, with the selection and caret left as they were and no notification
  // sent.
  if (!UpdateText(text, true))
    return S_FALSE;
  if (const RCPtr<LLook> &look = GetLook(kLookNormal)) {
    if (const RCPtr<LFontText> &label = look->GetLabelText()) {
      // The laid-out label's size becomes the scrollable extent, so it has to be read after the
      // new text is stored.
      const PointT<int32_t> extent = label->GetBounds();
      SetClientExtent(extent.x, extent.y);
    }
  }
  ClearSelection();
  // A shorter text that keeps the caret must not leave it beyond the end (or inside a pair).
  const int32_t kept = AlignToBoundary(std::min(mCaretPosition, GetTextLength()));
  if (resetCaret)
    SetCaretPosition(0, true);
  else if (kept != mCaretPosition)
    SetCaretPosition(kept, true);
  // A skin may list fewer looks, so the index is compared with the count before the look is
  // fetched.
  if (!mCueText.IsEmpty() && kLookCueText < static_cast<int32_t>(GetLookCount()) && GetLook(kLookCueText)) {
    GetLook(kLookCueText)->SetLabelText(mCueText);
    UpdateLooks();
  }
  // Goes out before callers such as InsertCharacter move the caret to its final place; a listener
  // that reads the caret here gets the kept position.
  Notify(LNotification::Create(kTextChange, RCPtr<LRefCountedObject>(this)));
  return S_OK;
}

// --- caret and selection ---

int32_t LTextBox::AlignToBoundary(int32_t position) const {
  const char16_t *units = GetText().GetChars();
  // Both neighbours must form a pair, so a lone surrogate half counts as a character of its own.
  // Position 0 and the end are boundaries already and are returned unchanged.
  if (position > 0 && position < GetTextLength() && IsLowSurrogate(units[position]) &&
      IsHighSurrogate(units[position - 1]))
    return position - 1;
  return position;
}

// With a pair at units 2 and 3, position 4 first becomes 3 and is then aligned to 2.
int32_t LTextBox::PreviousBoundary(int32_t position) const { return AlignToBoundary(std::max(position - 1, 0)); }

int32_t LTextBox::NextBoundary(int32_t position) const {
  const int32_t length = GetTextLength();
  if (position >= length)
    return length;
  const char16_t *units = GetText().GetChars();
  const bool pair = position + 1 < length && IsHighSurrogate(units[position]) && IsLowSurrogate(units[position + 1]);
  return position + (pair ? 2 : 1);
}

BVRESULT LTextBox::SetCaretPosition(int32_t position, bool force) {
  if (position < 0 || position > GetTextLength())
    return E_INVALIDARG;
  position = AlignToBoundary(position);
  // An unforced call to the same place skips the redraw and the blink restart. Callers force it
  // after a text change, when the caret's rectangle may be out of date although its index is the
  // same.
  if (position == mCaretPosition && !force) {
    if (mSelectionLength == 0)
      mSelectionAnchor = mCaretPosition;
    return S_FALSE;
  }
  const bool moved = position != mCaretPosition;
  mCaretPosition = position;
  // Without a selection the anchor travels with the caret, so a later ExtendSelectionTo starts
  // from the caret. With one it stays put.
  if (mSelectionLength == 0)
    mSelectionAnchor = position;
  UpdateCaretRect();
  RestartBlink();
  InvalidateRect({0, 0, GetBounds().width, GetBounds().height}, true);
  return moved ? S_OK : S_FALSE;
}

void LTextBox::RestartBlink() {
  mCaretVisible = true;
  mNextBlinkTime = Now() + kVisiblePhase;
}

void LTextBox::ClearSelection() {
  // The anchor alone draws nothing, so resetting it does not count as a visible change.
  const bool had = mSelectionStart != 0 || mSelectionLength != 0;
  mSelectionStart = mSelectionLength = mSelectionAnchor = 0;
  if (had)
    UpdateLooks();
}

void LTextBox::SelectRange(int32_t first, int32_t last) {
  const int32_t length = GetTextLength();
  int32_t start = 0;
  int32_t count = 0;
  // Has to be tested first, as the range check below would reject the -1.
  if (first == 0 && last == -1) {
    count = length;
  } else if (first == -1) {
    ClearSelection();
    return;
  } else if (first < 0 || first >= length || last < 0 || last >= length) {
    return;
  } else {
    // Whole surrogate pairs only.
    start = AlignToBoundary(std::min(first, last));
    // The last index is inclusive. With a pair at units 2 and 3, SelectRange(3, 3) starts at 2 and
    // ends at 4, giving a count of 2.
    count = NextBoundary(AlignToBoundary(std::max(first, last))) - start;
  }
  const bool changed = start != mSelectionStart || count != mSelectionLength;
  mSelectionStart = start;
  mSelectionLength = count;
  mSelectionAnchor = start;
  if (changed)
    UpdateLooks();
}

void LTextBox::SetSelection(int32_t start, int32_t length, int32_t anchor) {
  if (length > 0) {
    SelectRange(start, start + length - 1);
  } else if (start != mSelectionStart || mSelectionLength > 0) {
    mSelectionStart = start;
    mSelectionLength = 0;
    UpdateLooks();
  }
  // Set last because SelectRange puts the anchor at the start of the range.
  mSelectionAnchor = anchor;
}

BVRESULT LTextBox::ExtendSelectionTo(int32_t position) {
  // SelectRange overwrites the anchor, so it is saved and restored. With anchor 5 and position 2,
  // units 2 to 4 are selected, the anchor returns to 5 and the caret goes to 2, ready for the next
  // extension.
  const int32_t anchor = mSelectionAnchor;
  const int32_t start = std::min(anchor, position);
  const int32_t count = std::abs(position - anchor);
  if (count > 0)
    SelectRange(start, start + count - 1);
  else
    SetSelection(start, 0, anchor);
  mSelectionAnchor = anchor;
  return SetCaretPosition(position, false);
}

// --- editing steps ---

void LTextBox::InsertCharacter(char32_t character) {
  WString copy = GetText();
  if (mSelectionLength > 0) {
    copy = Without(copy, mSelectionStart, mSelectionLength);
    // The caret moves to the start of the removed selection first, because the character is
    // inserted at the caret.
    SetCaretPosition(mSelectionStart, false);
    ClearSelection();
  }
  const WString units = Units(character);
  const int32_t count = static_cast<int32_t>(units.GetLength());
  // The limit counts units, so a pair needs room for two. When there is no room and no selection,
  // the text stays equal, ReplaceText returns S_FALSE and the caret does not move.
  if (mMaxLength == 0 || static_cast<int32_t>(copy.GetLength()) + count <= mMaxLength)
    copy = With(copy, mCaretPosition, units);
  const int32_t caret = mCaretPosition;
  if (ReplaceText(copy, false) == S_OK)
    SetCaretPosition(caret + count, true);
}

void LTextBox::DeleteRange(int32_t start, int32_t count) {
  const int32_t length = GetTextLength();
  if (start < 0 || count < 0 || start >= length || start + count > length)
    return;
  // Whole surrogate pairs only.
  const int32_t first = AlignToBoundary(start);
  // Removing only one half of a pair takes both: with a pair at units 2 and 3, start 3 and count 1
  // give first 2 and end 4.
  const int32_t end = NextBoundary(AlignToBoundary(start + count - 1));
  if (ReplaceText(Without(GetText(), first, count > 0 ? end - first : 0), false) == S_OK)
    SetCaretPosition(first, true);
}

void LTextBox::DeleteSelection() {
  if (mSelectionLength <= 0)
    return;
  const int32_t start = mSelectionStart;
  if (ReplaceText(Without(GetText(), start, mSelectionLength), false) == S_OK)
    SetCaretPosition(start, true);
}

BVRESULT LTextBox::ReplaceSelection(const WString &text) {
  if (mSelectionLength <= 0)
    return E_FAIL;
  const int32_t inserted = static_cast<int32_t>(text.GetLength());
  // The selected units are subtracted because they make room: with length 8, 3 selected and 5
  // inserted, the result is 10 units.
  if (mMaxLength != 0 && GetTextLength() - mSelectionLength + inserted > mMaxLength)
    return E_FAIL;
  const int32_t start = mSelectionStart;
  const BVRESULT result = ReplaceText(With(Without(GetText(), start, mSelectionLength), start, text), false);
  // Caret and selection are set whatever the result, because ReplaceText leaves both alone when
  // the replacement equals the selected text.
  SetCaretPosition(start + inserted, true);
  ClearSelection();
  return result;
}

// --- skin and focus ---

BVRESULT LTextBox::SetDescriptor(const RCPtr<LControlDescriptor> &descriptor) {
  // Copied before the base applies the new descriptor, so that the earlier text can be put back
  // below.
  const WString text = GetText();
  const BVRESULT result = LScrollView::SetDescriptor(descriptor);
  WString label;
  if (const RCPtr<LStringTable> table = GetStringTable(); table && table->GetString(kLabelId, label)) {
    SetText(text);
    mCueText = label;
  }
  // Needed even after SetText above: that call ran with the previous cue text and skips its own
  // cue update if the text was equal.
  if (!mCueText.IsEmpty() && kLookCueText < static_cast<int32_t>(GetLookCount()) && GetLook(kLookCueText)) {
    GetLook(kLookCueText)->SetLabelText(mCueText);
    UpdateLooks();
  }
  return result;
}

BVRESULT LTextBox::Initialize() {
  if (LScrollView::Initialize() >= 0) {
    SetTextFollowsScroll(true);
    UpdateCaretRect();
  }
  return S_OK;
}

WString LTextBox::GetToolTipText() { return IsTextTruncated() ? GetText() : LScrollView::GetToolTipText(); }

BVRESULT LTextBox::SetFocus(bool first) {
  // The answer is not used: a refused text does not stop the focus call, though listeners may
  // correct the text here.
  if (HasFocus())
    Validate();
  return LScrollView::SetFocus(first);
}

// More than a query: each call notifies the listeners and may replace the text with their
// correction.
bool LTextBox::CanReleaseFocus() { return Validate()->mAccepted; }

}  // namespace BV
