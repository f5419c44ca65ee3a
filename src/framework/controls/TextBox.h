#pragma once

#include <cstdint>

#include "framework/controls/ScrollView.h"
#include "framework/controls/TextValidationParams.h"
#include "framework/core/Geometry.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"

namespace BV {

// The single-line text entry (skin class "Framework.TextBox"): the control text with a caret, a
// selection with its anchor, keyboard and mouse editing with word-wise moves, an optional filter
// for typed characters, an optional maximum length, the four edit commands with a context menu,
// a cue text shown while the box is empty and unfocused, and a validation through which owners
// check, correct or refuse the text when editing ends (Enter, losing the focus).
//
// Positions are indices into the UTF-16 text, 0 to its length. Caret moves, deletion, Shift
// selection and hit testing step over a surrogate pair as one character, so editing never
// splits one.
//
// Looks (14 in the skin's list): 0 normal, 1 hot, 2 background behind the cue text, 3 focused,
// 4 focused and hot, 6 disabled, 9 the cue text, 10 and 11 the selection highlight (not hot,
// hot). Look 0's text rectangle and laid-out label are the geometry of the text. UI thread only.
class LTextBox : public LScrollView {
public:
  // Sent through the box's own distributor: every real change of the text, with the box as
  // data; the start of a validation and an accepted validation, with the LTextValidationParams.
  static constexpr const char16_t *kTextChange = u"NID_TEXTBOX_TEXT_CHANGE";
  static constexpr const char16_t *kValidating = u"NID_TEXTBOX_VALIDATING";
  static constexpr const char16_t *kValidated = u"NID_TEXTBOX_VALIDATED";

  // The look indices the box shows.
  static constexpr int32_t kLookNormal = 0;
  static constexpr int32_t kLookHot = 1;
  static constexpr int32_t kLookCueBackground = 2;
  static constexpr int32_t kLookFocused = 3;
  static constexpr int32_t kLookFocusedHot = 4;
  static constexpr int32_t kLookDisabled = 6;
  static constexpr int32_t kLookCueText = 9;
  static constexpr int32_t kLookSelection = 10;
  static constexpr int32_t kLookSelectionHot = 11;

  LTextBox(const RCPtr<LControl> &parent, const WString &name);

  // --- text and its limits ---

  // ReplaceText with the caret put back to 0: 0 when the text changed, 1 when it was equal.
  BVRESULT SetText(const WString &text) override;
  // ReplaceText keeping the caret (clamped to the new length) unless `resetCaret`.
  virtual BVRESULT SetText(const WString &text, bool resetCaret);
  // A limit above 0 cuts a longer text to it and puts the caret at the new end; 0 is no limit.
  void SetMaxLength(int32_t length);
  // Typed characters must be in `characters` (allow list) or must not be (deny list); an empty
  // set lets every printable character through. Pasted text is not filtered.
  void SetCharacterFilter(const WString &characters, bool allowList);
  // Sends "NID_TEXTBOX_VALIDATING"; when still accepted the box takes a corrected text and sends
  // "NID_TEXTBOX_VALIDATED". Returns the params.
  RCPtr<LTextValidationParams> Validate();

  int32_t GetTextLength() const;
  const WString &GetCueText() const { return mCueText; }
  int32_t GetMaxLength() const { return mMaxLength; }
  const WString &GetCharacterFilter() const { return mCharacterFilter; }
  bool IsFilterAllowList() const { return mFilterIsAllowList; }

  // --- geometry ---

  // Look 0's text rectangle (its text properties on the current size); all 0 without them.
  RectT<double> GetTextRect();
  // The rectangle of the character at `index` (0 to the length, the end an empty character) in
  // content coordinates; all 0 for another index.
  RectT<double> GetCharacterRect(int32_t index);
  // From the smaller index's character rectangle to the right edge of the larger one's.
  RectT<double> GetRangeRect(int32_t first, int32_t last);
  // The caret position nearest to a point in the box's coordinates: 0 left of the text, the
  // length right of it, the index after a character whose right half holds the point.
  int32_t GetCharacterIndexAt(const PointT<double> &point);
  // From the caret: the start of the next word (or the length), and the start of the word
  // before the caret (0 when only white space lies before it).
  int32_t GetNextWordPosition();
  int32_t GetPreviousWordPosition();

  // --- caret and selection ---

  // E_INVALIDARG outside 0 .. length (nothing changes); a position inside a surrogate pair moves
  // to the pair's start. 0 when the caret moved, 1 when it stood there already.
  BVRESULT SetCaretPosition(int32_t position, bool force);
  void ClearSelection();
  // Inclusive indices: (0, -1) all, first -1 none, (4, 2) characters 2 to 4; other invalid
  // ranges change nothing.
  void SelectRange(int32_t first, int32_t last);
  void SetSelection(int32_t start, int32_t length, int32_t anchor);
  // Selects from the anchor to `position` and moves the caret there: SetCaretPosition's result.
  BVRESULT ExtendSelectionTo(int32_t position);

  int32_t GetCaretPosition() const { return mCaretPosition; }
  int32_t GetSelectionStart() const { return mSelectionStart; }
  int32_t GetSelectionLength() const { return mSelectionLength; }
  int32_t GetSelectionAnchor() const { return mSelectionAnchor; }
  // In content coordinates; width 1.
  const RectT<float> &GetCaretRect() const { return mCaretRect; }
  bool IsCaretVisible() const { return mCaretVisible; }

  // --- editing steps, each ending in ReplaceText ---

  // Replaces a selection by the character (a code point above U+FFFF as its surrogate pair) or
  // inserts it at the caret, while the maximum length has room for it.
  void InsertCharacter(char32_t character);
  // Removes `count` characters at `start` when they lie inside the text; the caret goes to start.
  void DeleteRange(int32_t start, int32_t count);
  void DeleteSelection();
  // E_FAIL without a selection or when the result would pass the maximum length; else
  // ReplaceText's result, the caret behind the inserted text.
  BVRESULT ReplaceSelection(const WString &text);
  // The one path of every edit to the text: stores it, resizes the client extent, clears the
  // selection, places the caret and sends "NID_TEXTBOX_TEXT_CHANGE". 1 for an equal text.
  BVRESULT ReplaceText(const WString &text, bool resetCaret);
  void UpdateCaretRect();
  void UpdateLooks();

  // --- LControl ---

  void SetScrollOffset(const PointT<double> &offset) override;
  bool AcceptsEditCommands() override;
  // Delete, cut and copy need a selection; paste needs clipboard text that fits the maximum
  // length.
  bool CanPerformEdit(int32_t operation) override;
  // 0 done; E_FAIL for an impossible operation (nothing changes).
  BVRESULT PerformEdit(int32_t operation) override;
  // A box that has the focus already validates first (a click into it).
  BVRESULT SetFocus(bool first) override;
  void OnConditionsChanged(const RCPtr<LConditionsParam> &param) override;
  // Builds the context menu of the four edit commands from the framework's texts.
  void OnAttachToRootWindow() override;
  // Enables the four edit commands' entries as the clipboard can perform them: 0; 1 for others.
  BVRESULT UpdateMenuItemState(const RCPtr<LMenuDescriptor> &menu, int32_t index, const WString &command,
                               LMenuItemState &state) override;
  // Keeps the text; the string table's "LABEL" becomes the cue text.
  BVRESULT SetDescriptor(const RCPtr<LControlDescriptor> &descriptor) override;
  void OnLeftButtonDown(const RCPtr<LMouseButtonParam> &param) override;
  void OnMouseMoved(const RCPtr<LPointWithModifiersParam> &param) override;
  // A double click or a Ctrl+click selects the word under the caret without its trailing blanks.
  void OnLeftClicked(const RCPtr<LMouseButtonParam> &param) override;
  // 0 consumed, 1 passed on (see TextBoxInput.cpp for the table).
  BVRESULT OnKey(const RCPtr<LKeyParam> &key) override;
  // Caret blinking while focused.
  void OnIdleHook() override;
  // The caret, black or white against the look beneath it.
  BVRESULT OnDrawContent(const RCPtr<LRenderer> &renderer) override;
  BVRESULT Initialize() override;
  // The own text while it does not fit, else the usual tooltip.
  WString GetToolTipText() override;
  // Validates: true when the text is accepted.
  bool CanReleaseFocus() override;

protected:
  ~LTextBox() override;

private:
  // The character boundary before / after `position` (a surrogate pair counts as one).
  int32_t PreviousBoundary(int32_t position) const;
  int32_t NextBoundary(int32_t position) const;
  // `position` moved back to the start of a surrogate pair it splits.
  int32_t AlignToBoundary(int32_t position) const;
  // The width of the first `count` characters of the text in the control's font.
  double MeasurePrefix(int32_t count);
  // Look 0's text origin: the text rectangle's corner plus its first laid-out line's position.
  PointT<double> GetTextOrigin();
  // A typed character (a surrogate half is held until its partner arrives).
  BVRESULT OnCharacter(char16_t character);
  // The key table for virtual keys.
  BVRESULT OnVirtualKey(const KeyCode &code);
  void MoveCaretLeft(bool extend);
  void MoveCaretRight(bool extend);
  // The caret restarts its visible phase.
  void RestartBlink();
  // Whether the box shows the hot looks: pointer over it or a left drag of it running.
  bool IsHot();
  // Clip regions of the cue text look and the selection highlight.
  void ShowCueText();
  void ShowSelection(int32_t baseLook, bool hot);
  // The edit steps of PerformEdit.
  BVRESULT CopySelection();
  BVRESULT Paste();

  WString mCharacterFilter;
  bool mFilterIsAllowList = true;
  WString mCueText;
  int32_t mCaretPosition = 0;
  int32_t mSelectionStart = 0;
  int32_t mSelectionLength = 0;
  int32_t mSelectionAnchor = 0;
  int32_t mMaxLength = 0;
  RectT<float> mCaretRect;
  bool mInScrollOffsetChange = false;
  bool mCaretVisible = true;
  // Application running time (s) of the next blink phase change.
  double mNextBlinkTime = 0.0;
  // The first half of a typed surrogate pair, 0 when none waits.
  char16_t mPendingHighSurrogate = 0;
};

}  // namespace BV
