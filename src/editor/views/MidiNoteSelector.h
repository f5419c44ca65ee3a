#pragma once

#include <cstdint>

#include "framework/controls/Label.h"
#include "framework/controls/NumericUpDown.h"
#include "framework/controls/Panel.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/core/StringTable.h"
#include "framework/notification/NotificationHandler.h"

// A MIDI note number 0 to 127 (skin class "PresetEditor.MidiNoteSelector"), shown three ways:
// the number in "numericUpDown", the note name in "noteNameLabel" and the octave in
// "octaveNameLabel" (counted from -1, so note 60 reads "C" "4"). The names are the labels' own
// string-table lists, taken by position. The selector's value always equals the number's.
// UI thread only.
class LMidiNoteSelector : public BV::LPanel {
public:
  static constexpr const char16_t *kNoteNameLabel = u"noteNameLabel";
  static constexpr const char16_t *kOctaveNameLabel = u"octaveNameLabel";
  static constexpr const char16_t *kNumericUpDown = u"numericUpDown";

  LMidiNoteSelector(const BV::RCPtr<BV::LControl> &parent, const BV::WString &name);

  // Sets the label's text to entry `index` of `table` in id order; an index past the end leaves
  // the label as it is. The text's result, else 0.
  virtual BVRESULT SetLabelFromStringTable(const BV::RCPtr<BV::LStringTable> &table, uint32_t index,
                                           const BV::RCPtr<BV::LLabel> &label);

  // Binds the children, sets both ranges to 0 .. 127 and follows the number; the panel's result.
  BVRESULT Initialize() override;
  // The number takes the value first; the selector then holds what the number holds.
  double SetNormalizedValue(double value) override;

  // Both labels from the current note.
  void UpdateNameLabels();
  // The number's "NID_VALUE_CHANGE"; 1.
  BVRESULT OnNumericValueChange(const BV::RCPtr<BV::LNotificationDistributor> &sender,
                                const BV::RCPtr<BV::LNotification> &notification);

  BVRESULT OnNotification(const BV::RCPtr<BV::LNotificationDistributor> &sender,
                          const BV::RCPtr<BV::LNotification> &notification) override;
  BVRESULT Unsubscribe(const BV::RCPtr<BV::LNotificationDistributor> &distributor, BV::NotificationID id) override;

  const BV::RCPtr<BV::LNumericUpDown> &GetNumericUpDown() const { return mNumericUpDown; }
  const BV::RCPtr<BV::LLabel> &GetNoteNameLabel() const { return mNoteNameLabel; }
  const BV::RCPtr<BV::LLabel> &GetOctaveNameLabel() const { return mOctaveNameLabel; }

protected:
  ~LMidiNoteSelector() override;

private:
  BV::RCPtr<BV::LNotificationHandler<LMidiNoteSelector>> mHandler;
  BV::RCPtr<BV::LLabel> mNoteNameLabel;
  BV::RCPtr<BV::LLabel> mOctaveNameLabel;
  BV::RCPtr<BV::LNumericUpDown> mNumericUpDown;
};
