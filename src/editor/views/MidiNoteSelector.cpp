/*
 * Keeps a MIDI note from 0 to 127 in step between this panel and its up-down control, and spells
 * it out in a note label and an octave label. A change in the up-down arrives through
 * OnNotification at OnNumericValueChange, which takes the value over and then refreshes the
 * labels. SetNormalizedValue on its own writes no label text. Each of the three child controls may
 * be missing.
 */
#include "editor/views/MidiNoteSelector.h"

#include "framework/controlbase/ValueParam.h"
#include "framework/core/Array.h"
#include "framework/core/Exception.h"

namespace {

constexpr double kHighestNote = 127.0;
constexpr uint32_t kNotesPerOctave = 12;

}  // namespace

LMidiNoteSelector::LMidiNoteSelector(const BV::RCPtr<BV::LControl> &parent, const BV::WString &name)
    : LPanel(parent, name) {}

LMidiNoteSelector::~LMidiNoteSelector() = default;

BVRESULT LMidiNoteSelector::Initialize() {
  const BVRESULT result = LPanel::Initialize();
  if (result < 0)
    return result;
  mHandler = BV::LNotificationHandler<LMidiNoteSelector>::Create(this);
  if (!mHandler)
    return result;
  mNoteNameLabel = BV::RCPtr<BV::LLabel>::DynamicCast(FindChild(kNoteNameLabel));
  mOctaveNameLabel = BV::RCPtr<BV::LLabel>::DynamicCast(FindChild(kOctaveNameLabel));
  mNumericUpDown = BV::RCPtr<BV::LNumericUpDown>::DynamicCast(FindChild(kNumericUpDown));
  if (mNumericUpDown)
    mNumericUpDown->SetRange(0.0, kHighestNote, kLinearScale);
  // The panel and the up-down need the same range, because SetNormalizedValue copies normalized
  // values between them unconverted. It also has to be set before UpdateNameLabels, which turns
  // the normalized value into a note.
  SetRange(0.0, kHighestNote, kLinearScale);
  UpdateNameLabels();
  if (mNumericUpDown)
    BV_THROW_IF_FAILED(mHandler->Subscribe(&LMidiNoteSelector::OnNumericValueChange,
                                           BV::RCPtr<BV::LNotificationDistributor>(mNumericUpDown), kValueChange),
                       "LMidiNoteSelector::Initialize");
  return S_OK;
}

double LMidiNoteSelector::SetNormalizedValue(double value) {
  if (!mNumericUpDown)
    return LPanel::SetNormalizedValue(value);
  mNumericUpDown->SetNormalizedValue(value);
  // Stores what the up-down reports back and not the argument, so the panel follows any adjustment
  // the up-down made.
  return LPanel::SetNormalizedValue(mNumericUpDown->GetNormalizedValue());
}

// Note 61 gives 61 % 12 = 1 and 61 / 12 = 5: the second entry of the note table and the sixth of
// the octave table. Notes up to 127 need 12 note names and 11 octave names.
void LMidiNoteSelector::UpdateNameLabels() {
  const auto note = static_cast<uint32_t>(static_cast<int32_t>(NormalizedToValue(GetNormalizedValue())));
  if (mNoteNameLabel)
    SetLabelFromStringTable(mNoteNameLabel->GetStringTable(), note % kNotesPerOctave, mNoteNameLabel);
  if (mOctaveNameLabel)
    SetLabelFromStringTable(mOctaveNameLabel->GetStringTable(), note / kNotesPerOctave, mOctaveNameLabel);
}

// The index is a position in the table's sorted order, not an entry's key, so the sort order of
// the entries decides which name a note gets.
BVRESULT LMidiNoteSelector::SetLabelFromStringTable(const BV::RCPtr<BV::LStringTable> &table, uint32_t index,
                                                    const BV::RCPtr<BV::LLabel> &label) {
  if (!table || !label)
    return E_INVALIDARG;
  BV::Array<BV::LStringTable::Entry> entries;
  table->GetSortedEntries(entries);
  // A table that is too short is no error; the label keeps its previous text.
  if (index >= entries.GetCount())
    return S_OK;
  return label->SetText(entries.ElementAt(index).mSecond);
}

BVRESULT LMidiNoteSelector::OnNumericValueChange(const BV::RCPtr<BV::LNotificationDistributor> &,
                                                 const BV::RCPtr<BV::LNotification> &notification) {
  if (!dynamic_cast<BV::LValueParam *>(notification->mData.Get()))
    return S_FALSE;
  // The pointer is set here, since the subscription is made only when the up-down exists.
  const double note = mNumericUpDown->NormalizedToValue(mNumericUpDown->GetNormalizedValue());
  SetNormalizedValue(ValueToNormalized(note));
  // Has to follow SetNormalizedValue, because the labels are worked out from the panel's own
  // value.
  UpdateNameLabels();
  return S_FALSE;
}

BVRESULT LMidiNoteSelector::OnNotification(const BV::RCPtr<BV::LNotificationDistributor> &sender,
                                           const BV::RCPtr<BV::LNotification> &notification) {
  // Until the control is created, notifications bypass the handler and go straight to the base.
  if (mHandler && IsCreated()) {
    const BVRESULT result = mHandler->Dispatch(sender, notification);
    if (result != S_OK)
      return result;
  }
  return LPanel::OnNotification(sender, notification);
}

BVRESULT LMidiNoteSelector::Unsubscribe(const BV::RCPtr<BV::LNotificationDistributor> &distributor,
                                        BV::NotificationID id) {
  if (mHandler)
    mHandler->Unsubscribe(distributor, id);
  return LPanel::Unsubscribe(distributor, id);
}
