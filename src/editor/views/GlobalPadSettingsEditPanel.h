#pragma once

#include <cstdint>
#include <span>

#include "editor/model/ModuleInterfaces.h"
#include "editor/views/ModuleEditPanel.h"
#include "editor/views/VariantBufferSetterParameterPanel.h"

// The setting all pads share, their velocity curve (skin class "PresetEditor.GlobalPadsEditPanel"):
// one byte, curve - 1.
class LGlobalPadSettingsEditPanel : public LModuleEditPanel<LGlobalPadSettingsEditPanel, IGlobalPadSettings> {
public:
  LGlobalPadSettingsEditPanel(const BV::RCPtr<BV::LControl> &parent, const BV::WString &name);

  virtual BV::RCPtr<LVariantBufferSetterParameterPanel> GetVelocityCurvePanel();

  // The parameters in binding order.
  static std::span<const ModuleParameter<LGlobalPadSettingsEditPanel>> Parameters();

protected:
  ~LGlobalPadSettingsEditPanel() override;
};
