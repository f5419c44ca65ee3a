/*
 * Supplies the position and default tables that set this leaf apart, while the base template does
 * the parameter work.
 */
#include "editor/model/ModWheel.h"

#include <iterator>

#include "editor/model/ParamLayout.h"

namespace BV {

namespace {

constexpr int32_t kPositions[] = {ParamLayout::kModWheelOffset};

constexpr LeafDefault kDefaults[] = {
    {0, false},  // midiChannel
    {1, false},  // ccNumber
    {0, false},  // min
    {127, false},  // max
};
static_assert(std::size(kDefaults) == ParamLayout::kModWheelParamCount);

// The base keeps a reference to this layout, whose spans point into both arrays, so all three need
// static lifetime.
constexpr LeafModuleLayout kLayout{"BV::LModWheel", kPositions, kDefaults};

}  // namespace

RCPtr<LModWheel> LModWheel::Create() {
  RCPtr<LModWheel> module(new LModWheel);
  module->CreateChildren();
  return module;
}

LModWheel::LModWheel() : LLeafModuleT(kLayout) {}

}  // namespace BV
