#pragma once

#include <cstdint>
#include <span>

#include "editor/model/ModuleInterfaces.h"
#include "editor/views/ModuleEditPanel.h"
#include "editor/views/VariantBufferSetterParameterPanel.h"

// One of the eight pads (skin class "PresetEditor.PadsEditPanel.PadEditPanel"): 13 bytes, of
// which MIDI channel and message type are always shown and the others in the sub-panel of the
// message type the engine holds: "notePanel" (0, and any value above 3), "ccTogglePanel" (1),
// "ccMomentaryPanel" (2), "programChangePanel" (3). Its caption reads "Pad" and the pad's number
// once it is bound.
class LPadEditPanel : public LModuleEditPanel<LPadEditPanel, IPad> {
public:
  static constexpr const char16_t *kNotePanel = u"notePanel";
  static constexpr const char16_t *kCCTogglePanel = u"ccTogglePanel";
  static constexpr const char16_t *kCCMomentaryPanel = u"ccMomentaryPanel";
  static constexpr const char16_t *kProgramChangePanel = u"programChangePanel";
  // The offset of the message type among the pad's bytes.
  static constexpr int32_t kMessageTypeOffset = 1;

  LPadEditPanel(const BV::RCPtr<BV::LControl> &parent, const BV::WString &name);

  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetMidiChannelPanel();
  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetMessageTypePanel();
  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetMomentaryCCNumberPanel();
  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetMomentaryPressedValuePanel();
  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetMomentaryReleasedValuePanel();
  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetToggleCCNumberPanel();
  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetTogglePressedValue1Panel();
  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetTogglePressedValue2Panel();
  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetNoteNumberPanel();
  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetNoteFixedVelocityPanel();
  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetProgramNumberPanel();
  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetProgramMSBPanel();
  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetProgramLSBPanel();

  // The module view's Initialize; then the fixed-velocity list "OFF", "1" .. "127" and the two
  // toggle captions. The panel's result.
  BVRESULT Initialize() override;
  // Binds the 13 panels and sets the caption "Pad <index + 1>".
  void SetFirstParamID(LParameterizedModule *parent, int32_t firstId, int32_t index) override;
  // As every module view; a message type also shows its sub-panel. 0.
  int32_t SetParamValueLocal(const BV::ParamDescriptor &descriptor, const BV::Variant &value,
                             bool fromDevice) override;
  // Shows the sub-panel of message type `type` and hides the three others.
  void ShowMessageTypePanel(int32_t type);

  // The parameters in binding order.
  static std::span<const ModuleParameter<LPadEditPanel>> Parameters();

protected:
  ~LPadEditPanel() override;

private:
  // The child `name` of the sub-panel `subPanel` as a byte-value panel, or null.
  BV::RCPtr<LVariantBufferSetterParameterPanel> FindSubPanelParameter(const BV::WString &subPanel,
                                                                     const BV::WString &name) const;
};
