/*
 * Ties the one setting shared by the pads to its child panel "velocityCurve"; the 1 passed to the
 * base equals the length of the table in Parameters().
 */
#include "editor/views/GlobalPadSettingsEditPanel.h"

#include <array>

LGlobalPadSettingsEditPanel::LGlobalPadSettingsEditPanel(const BV::RCPtr<BV::LControl> &parent,
                                                         const BV::WString &name)
    : LModuleEditPanel(parent, name, 1) {}

LGlobalPadSettingsEditPanel::~LGlobalPadSettingsEditPanel() = default;

// The table is static because the returned span only points at it.
std::span<const ModuleParameter<LGlobalPadSettingsEditPanel>> LGlobalPadSettingsEditPanel::Parameters() {
  static constexpr std::array<ModuleParameter<LGlobalPadSettingsEditPanel>, 1> kParameters{{
      {0, &LGlobalPadSettingsEditPanel::GetVelocityCurvePanel},
  }};
  return kParameters;
}

BV::RCPtr<LVariantBufferSetterParameterPanel> LGlobalPadSettingsEditPanel::GetVelocityCurvePanel() {
  return FindParameterPanel(u"velocityCurve");
}
