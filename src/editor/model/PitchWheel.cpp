/*
 * Hands the generic leaf module its constant tables, one position and one default, so the class
 * itself adds no behaviour.
 */
#include "editor/model/PitchWheel.h"

#include <iterator>

#include "editor/model/ParamLayout.h"

namespace BV {

namespace {

constexpr int32_t kPositions[] = {ParamLayout::kPitchWheelOffset};

constexpr LeafDefault kDefaults[] = {
    {0, false},  // midiChannel
};
// A parameter added to the layout without a default here stops the build.
static_assert(std::size(kDefaults) == ParamLayout::kPitchWheelParamCount);

constexpr LeafModuleLayout kLayout{"BV::LPitchWheel", kPositions, kDefaults};

}  // namespace

RCPtr<LPitchWheel> LPitchWheel::Create() {
  RCPtr<LPitchWheel> module(new LPitchWheel);
  module->CreateChildren();
  return module;
}

LPitchWheel::LPitchWheel() : LLeafModuleT(kLayout) {}

}  // namespace BV
