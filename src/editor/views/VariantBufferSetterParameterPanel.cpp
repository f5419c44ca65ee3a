/*
 * Edits one parameter that travels as a raw buffer of one byte, or of two in two-byte mode,
 * through a combo box or a value control. Initialize subscribes to whichever of these children
 * exist. A user's change is turned into bytes, sent to the root module under the stored descriptor
 * and then taken over as the panel's own value. In the other direction SetValue decodes a buffer
 * from the engine and sets the children, leaving the panel's own value alone. The value offset
 * links the two sides: it is added on the way out and subtracted on the way in for single bytes.
 */
#include "editor/views/VariantBufferSetterParameterPanel.h"

#include <cmath>

#include "editor/model/IRootModule.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/TextBox.h"
#include "framework/core/Exception.h"

namespace {

// The highest byte a value control edits.
constexpr double kValueSpan = 127.0;
// The number field holds at most "127".
constexpr int32_t kTextLength = 3;

}  // namespace

LVariantBufferSetterParameterPanel::LVariantBufferSetterParameterPanel(const BV::RCPtr<BV::LControl> &parent,
                                                                       const BV::WString &name)
    : LPanel(parent, name) {}

LVariantBufferSetterParameterPanel::~LVariantBufferSetterParameterPanel() = default;

// --- creation ---

BVRESULT LVariantBufferSetterParameterPanel::Initialize() {
  const BVRESULT result = LPanel::Initialize();
  if (result < 0)
    return result;
  // The subscriptions below go through the handler, so it has to exist before any child is looked
  // at.
  mHandler = BV::LNotificationHandler<LVariantBufferSetterParameterPanel>::Create(this);
  if (!mHandler)
    return E_FAIL;
  constexpr const char *kMethod = "LVariantBufferSetterParameterPanel::Initialize";
  if (const BV::RCPtr<BV::LComboBox> comboBox = BV::RCPtr<BV::LComboBox>::DynamicCast(FindChild(kComboBox))) {
    const BV::RCPtr<BV::LListBox> listBox = comboBox->GetListBox();
    // The range starts at the offset and spans the item count; without a list box it is empty.
    SetRange(mValueOffset, mValueOffset + (listBox ? listBox->GetItemCount() : 0), kLinearScale);
    BV_THROW_IF_FAILED(mHandler->Subscribe(&LVariantBufferSetterParameterPanel::OnSelectionChange,
                                           BV::RCPtr<BV::LNotificationDistributor>(comboBox),
                                           BV::LComboBox::kSelectionChange),
                       kMethod);
  }
  if (const BV::RCPtr<BV::LControl> &control = FindChild(kParameterControl)) {
    BV_THROW_IF_FAILED(mHandler->Subscribe(&LVariantBufferSetterParameterPanel::OnValueChange,
                                           BV::RCPtr<BV::LNotificationDistributor>(control), kValueChange),
                       kMethod);
    // The control works without the offset and the panel with it: for an offset of 1 the control
    // runs from 0 to 127 and the panel from 1 to 128.
    control->SetRange(0.0, kValueSpan, kLinearScale);
    if (const BV::RCPtr<BV::LTextBox> textBox = BV::RCPtr<BV::LTextBox>::DynamicCast(control->FindChild(kTextBox)))
      textBox->SetMaxLength(kTextLength);
    // When both children exist, this range replaces the one taken from the combo box.
    SetRange(mValueOffset, mValueOffset + kValueSpan, kLinearScale);
  }
  return result;
}

// --- settings ---

void LVariantBufferSetterParameterPanel::SetParamDescriptor(const BV::ParamDescriptor &descriptor) {
  mDescriptor.mId = descriptor.mId;
  mDescriptor.mQualifier.Assign(descriptor.mQualifier);
}

// Initialize reads the offset for the panel's range, so it is best set before that; a later change
// reaches the range with the next user change, through SetOwnValue.
void LVariantBufferSetterParameterPanel::SetValueOffset(double offset) { mValueOffset = offset; }

void LVariantBufferSetterParameterPanel::SetTwoByteMode(bool on) { mTwoByteMode = on; }

// Splits into base-128 digits, high one first: 300 gives 2 and 44, and CombineValue turns them
// back into 2 * 128 + 44 = 300. The high digit fits its int8_t for values up to 16383.
std::pair<int8_t, int8_t> LVariantBufferSetterParameterPanel::SplitValue(int16_t value) {
  return {static_cast<int8_t>(value / 128), static_cast<int8_t>(value % 128)};
}

int32_t LVariantBufferSetterParameterPanel::CombineValue(int8_t msb, int8_t lsb) { return msb * 128 + lsb; }

// --- user changes ---

BVRESULT LVariantBufferSetterParameterPanel::OnSelectionChange(const BV::RCPtr<BV::LNotificationDistributor> &,
                                                               const BV::RCPtr<BV::LNotification> &) {
  const BV::RCPtr<BV::LComboBox> comboBox = BV::RCPtr<BV::LComboBox>::DynamicCast(FindChild(kComboBox));
  if (!comboBox)
    return S_FALSE;
  const double value = comboBox->GetSelectedIndex() + mValueOffset;
  // With an offset of 1, index 2 is sent as byte 3. The step through int32_t matters for a
  // negative sum, since converting a negative double straight to an unsigned type is undefined.
  const uint8_t byte = static_cast<uint8_t>(static_cast<int32_t>(value));
  SendBuffer(&byte, 1);
  const BV::RCPtr<BV::LListBox> listBox = comboBox->GetListBox();
  // The item count is read anew, so a list that was resized after Initialize still gives the right
  // range.
  SetOwnValue(listBox ? listBox->GetItemCount() : 0, value);
  return S_FALSE;
}

BVRESULT LVariantBufferSetterParameterPanel::OnValueChange(const BV::RCPtr<BV::LNotificationDistributor> &,
                                                           const BV::RCPtr<BV::LNotification> &) {
  const BV::RCPtr<BV::LControl> control = FindChild(kParameterControl);
  if (!control)
    return S_FALSE;
  const double value = control->NormalizedToValue(control->GetNormalizedValue());
  if (mTwoByteMode) {
    // The two-byte form is sent without the offset, and SetValue likewise leaves it out when it
    // reads one.
    const auto [msb, lsb] = SplitValue(static_cast<int16_t>(value));
    const uint8_t bytes[2] = {static_cast<uint8_t>(msb), static_cast<uint8_t>(lsb)};
    SendBuffer(bytes, 2);
  } else {
    // The offset is added before the fraction is cut: offset 1 and value 63.7 make 64.7 and send
    // 64. The panel's own value below keeps the fraction.
    const uint8_t byte = static_cast<uint8_t>(static_cast<int32_t>(std::trunc(mValueOffset + value)));
    SendBuffer(&byte, 1);
  }
  SetOwnValue(kValueSpan, mValueOffset + value);
  return S_FALSE;
}

// The buffer goes out under the id last given to SetParamDescriptor, so binding has to come first.
// When the top-level control is no root module, nothing is sent.
void LVariantBufferSetterParameterPanel::SendBuffer(const uint8_t *bytes, uint32_t size) {
  BV::Variant value;
  value.SetBuffer(bytes, size);
  // Every byte-value panel of the editor lies below the root of the views' module tree.
  if (IRootModule *root = dynamic_cast<IRootModule *>(GetTopLevelControl().Get()))
    root->ParamValueChanged(mDescriptor, value, 0);
}

// The range has to be set before the value is normalized, because the normalized position is
// relative to it.
void LVariantBufferSetterParameterPanel::SetOwnValue(double span, double value) {
  SetRange(mValueOffset, mValueOffset + span, kLinearScale);
  SetNormalizedValue(ValueToNormalized(value));
}

// --- engine values ---

BVRESULT LVariantBufferSetterParameterPanel::SetValue(const BV::Variant &value) {
  // The size must fit the mode exactly, and it is tested before any byte is read. On a mismatch
  // the children keep what they show and the caller gets E_FAIL.
  uint32_t size = 0;
  const auto *bytes = static_cast<const uint8_t *>(value.GetData(size));
  int32_t shown = 0;
  int32_t selected = 0;
  if (mTwoByteMode) {
    if (size != 2)
      return E_FAIL;
    shown = static_cast<int16_t>(CombineValue(static_cast<int8_t>(bytes[0]), static_cast<int8_t>(bytes[1])));
    selected = shown;
  } else {
    if (size != 1)
      return E_FAIL;
    // The byte is read as signed, so 0x7F shows 127 but 0xFF shows -1.
    const int8_t byte = static_cast<int8_t>(bytes[0]);
    shown = byte;
    // Undoes the offset added in OnSelectionChange: with an offset of 1, byte 3 selects index 2.
    selected = byte - static_cast<uint8_t>(static_cast<int32_t>(mValueOffset));
  }
  if (const BV::RCPtr<BV::LControl> &control = FindChild(kParameterControl)) {
    // The control's own range starts at 0, so with an offset of 1 byte 64 puts it at 63.
    const double offset = mTwoByteMode ? 0.0 : mValueOffset;
    control->SetNormalizedValue(control->ValueToNormalized(shown - offset));
  }
  const BV::RCPtr<BV::LComboBox> comboBox = BV::RCPtr<BV::LComboBox>::DynamicCast(FindChild(kComboBox));
  // A byte that no item stands for shows an empty box: the item chosen before is a value the
  // editor no longer holds. Nothing is sent until the user chooses.
  if (comboBox && comboBox->SetSelection(selected) < 0)
    comboBox->SetText(BV::WString());
  return S_OK;
}

// --- receiver ---

BVRESULT LVariantBufferSetterParameterPanel::OnNotification(const BV::RCPtr<BV::LNotificationDistributor> &sender,
                                                            const BV::RCPtr<BV::LNotification> &notification) {
  // Until the panel is created, notifications bypass the handler and go straight to the base
  // class.
  if (mHandler && IsCreated()) {
    const BVRESULT result = mHandler->Dispatch(sender, notification);
    // Any result other than S_OK ends the handling here, S_FALSE included; the base class sees the
    // notification only after S_OK.
    if (result != S_OK)
      return result;
  }
  return LPanel::OnNotification(sender, notification);
}

BVRESULT LVariantBufferSetterParameterPanel::Unsubscribe(const BV::RCPtr<BV::LNotificationDistributor> &distributor,
                                                         BV::NotificationID id) {
  // The handler is null until Initialize has made it, so an earlier call reaches the base class
  // alone.
  if (mHandler)
    mHandler->Unsubscribe(distributor, id);
  return LPanel::Unsubscribe(distributor, id);
}
