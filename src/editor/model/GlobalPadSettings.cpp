/*
 * Describes a leaf module with a single parameter, one permitted start and a default of 0, and
 * creates it.
 */
#include "editor/model/GlobalPadSettings.h"

#include <iterator>

#include "editor/model/ParamLayout.h"

namespace BV {

namespace {

constexpr int32_t kPositions[] = {ParamLayout::kGlobalPadSettingsOffset};

constexpr LeafDefault kDefaults[] = {
    {0, false},  // velocityCurve
};
// The base class takes its parameter count from this table, so its length must agree with the
// layout's.
static_assert(std::size(kDefaults) == ParamLayout::kGlobalPadSettingsParamCount);

constexpr LeafModuleLayout kLayout{"BV::LGlobalPadSettings", kPositions, kDefaults};

}  // namespace

RCPtr<LGlobalPadSettings> LGlobalPadSettings::Create() {
  RCPtr<LGlobalPadSettings> module(new LGlobalPadSettings);
  module->CreateChildren();
  return module;
}

LGlobalPadSettings::LGlobalPadSettings() : LLeafModuleT(kLayout) {}

}  // namespace BV
