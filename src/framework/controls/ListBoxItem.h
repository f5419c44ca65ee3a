#pragma once

#include <cstdint>

#include "framework/controlbase/Control.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"

namespace BV {

// One row of a list box (skin classes "Framework.ListBoxItem" and "Framework.OverlayButton").
// A row holds no item of its own: the list writes the text, the selection (the normalized value,
// selected from 0.5 on), the alternate and separator flags and the enabled state into it each
// time it binds an item to the row. The row picks one of 14 looks from that state and the mouse:
//
//    0 normal             7 selected
//    1 hover              8 selected, hover
//    2 pressed            9 selected, pressed
//    3 alternate         10 selected, alternate
//    4 alternate, hover  11 selected, alternate, hover
//    5 alternate, press  12 selected, alternate, pressed
//    6 disabled          13 disabled and selected, or separator
//
// A row never takes the keyboard focus, so the list keeps it. UI thread only.
class LListBoxItem : public LControl {
public:
  static constexpr int32_t kLookCount = 14;
  static constexpr int32_t kLookNormal = 0;
  static constexpr int32_t kLookHover = 1;
  static constexpr int32_t kLookPressed = 2;
  // Added to the three mouse looks for an alternate row, and 7 for a selected one.
  static constexpr int32_t kAlternateShift = 3;
  static constexpr int32_t kSelectedShift = 7;
  static constexpr int32_t kLookDisabled = 6;
  static constexpr int32_t kLookDisabledSelected = 13;
  static constexpr int32_t kLookSeparator = 13;

  LListBoxItem(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

  // The look for the current state, 0 to 13 (see the table above).
  virtual int32_t GetLookIndex();

  // Shows the look of GetLookIndex alone and repaints the row. 0.
  BVRESULT UpdateLook();
  // A separator row shows look 13 and no text; turning the flag on clears the text. Nothing
  // when unchanged.
  void SetSeparator(bool separator);
  bool IsSeparator() const { return mSeparator; }
  // The alternate colouring; the look follows when the flag changed.
  void SetAlternate(bool alternate);
  bool IsAlternate() const { return mAlternate; }
  // Set by the owning list: in drop-down mode a press on the row is tracked by the list.
  void SetDropDownMode(bool dropDown) { mDropDownMode = dropDown; }
  bool IsDropDownMode() const { return mDropDownMode; }
  // Set by the owning list on a row it placed below the row before it: such a row moves only
  // with that row, whose own move lays the later rows out again.
  void SetPlacedBelowRow(bool placed) { mPlacedBelowRow = placed; }

  // --- LControl ---

  void OnValueChanged() override;
  void OnConditionsChanged(const RCPtr<LConditionsParam> &param) override;
  // The look follows at once, also while the row is not laid out yet and its published
  // conditions do not change.
  void SetEnabled(bool enabled) override;
  // Makes the row not focusable again after every descriptor. 0.
  BVRESULT OnDescriptorApplied() override;
  // The row's own text while it is truncated in its look, else LControl's tooltip text.
  WString GetToolTipText() override;
  // In drop-down mode the list takes the capture for the press, at the point moved into its
  // coordinates, so that it sees the drag and the release; otherwise LControl's tracking.
  BVRESULT BeginMouseTracking(int32_t button, int32_t x, int32_t y) override;
  // A row placed below another one leaves its move to that row's; other rows as LControl.
  BVRESULT OnParentScrolled(const PointT<double> &oldOffset, const PointT<double> &newOffset) override;

protected:
  ~LListBoxItem() override = default;

  bool mAlternate = false;
  bool mDropDownMode = false;
  bool mSeparator = false;
  bool mPlacedBelowRow = false;
};

}  // namespace BV
