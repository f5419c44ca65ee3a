#pragma once

#include <cstdint>
#include <utility>

#include "editor/model/ParamValues.h"
#include "framework/controls/Panel.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/core/Variant.h"
#include "framework/notification/NotificationHandler.h"

// The editor of one parameter byte (the sixteen "PresetEditor.ParameterControl." skin classes):
// a caption "label" and one editing child, either the item list "comboBox" (the byte is the
// selected index plus the offset) or the value control "parameterControl" (the byte is its value
// plus the offset). A user change goes to the tree's root as a one-byte buffer; an engine value
// is shown in the child, whose echo the root holds back. UI thread only.
class LVariantBufferSetterParameterPanel : public BV::LPanel {
public:
  static constexpr const char16_t *kLabel = u"label";
  static constexpr const char16_t *kComboBox = u"comboBox";
  static constexpr const char16_t *kParameterControl = u"parameterControl";
  static constexpr const char16_t *kTextBox = u"textBox";

  LVariantBufferSetterParameterPanel(const BV::RCPtr<BV::LControl> &parent, const BV::WString &name);

  // The parameter the panel edits (the qualifier is copied).
  virtual void SetParamDescriptor(const BV::ParamDescriptor &descriptor);
  // Shows an engine value in the child: 0, or E_FAIL (changing nothing) when the value is not
  // one byte long (two in two-byte mode).
  virtual BVRESULT SetValue(const BV::Variant &value);
  virtual void SetValueOffset(double offset);
  virtual void SetTwoByteMode(bool on);
  // A 14-bit value as MSB and LSB: value / 128 and value % 128, both truncated toward zero.
  virtual std::pair<int8_t, int8_t> SplitValue(int16_t value);
  // msb * 128 + lsb.
  virtual int32_t CombineValue(int8_t msb, int8_t lsb);

  // The panel's range follows its editing child; the child's changes are subscribed. The
  // panel's result, E_FAIL without a handler.
  BVRESULT Initialize() override;
  // The combo box's "NID_SELECTION_CHANGE" and the value control's "NID_VALUE_CHANGE"; 1.
  BVRESULT OnSelectionChange(const BV::RCPtr<BV::LNotificationDistributor> &sender,
                             const BV::RCPtr<BV::LNotification> &notification);
  BVRESULT OnValueChange(const BV::RCPtr<BV::LNotificationDistributor> &sender,
                         const BV::RCPtr<BV::LNotification> &notification);

  // The panel's own handler first, then the panel's chain.
  BVRESULT OnNotification(const BV::RCPtr<BV::LNotificationDistributor> &sender,
                          const BV::RCPtr<BV::LNotification> &notification) override;
  BVRESULT Unsubscribe(const BV::RCPtr<BV::LNotificationDistributor> &distributor, BV::NotificationID id) override;

  const BV::ParamDescriptor &GetParamDescriptor() const { return mDescriptor; }
  double GetValueOffset() const { return mValueOffset; }
  bool IsTwoByteMode() const { return mTwoByteMode; }

protected:
  ~LVariantBufferSetterParameterPanel() override;

private:
  // Hands the buffer to the root of the module tree as this panel's new value.
  void SendBuffer(const uint8_t *bytes, uint32_t size);
  // The panel's own range offset .. offset + span, and its value `value` on it.
  void SetOwnValue(double span, double value);

  BV::RCPtr<BV::LNotificationHandler<LVariantBufferSetterParameterPanel>> mHandler;
  double mValueOffset = 0.0;
  BV::ParamDescriptor mDescriptor;
  bool mTwoByteMode = false;
};
