/*
 * Supplies the layout of a four-parameter leaf module that may start at any of four places, and
 * creates it.
 */
#include "editor/model/HardwareKnob.h"

#include <iterator>

#include "editor/model/ParamLayout.h"

namespace BV {

namespace {

constexpr int32_t kPositions[] = {13, 17, 21, 25};

// Where the flag is true the module's index is added: knob 2 gets 74 + 2 = 76.
constexpr LeafDefault kDefaults[] = {
    {0, false},  // midiChannel
    {74, true},  // ccNumber + index
    {0, false},  // min
    {127, false},  // max
};
static_assert(std::size(kDefaults) == ParamLayout::kHardwareKnobParamCount);

constexpr LeafModuleLayout kLayout{"BV::LHardwareKnob", kPositions, kDefaults};

}  // namespace

RCPtr<LHardwareKnob> LHardwareKnob::Create() {
  RCPtr<LHardwareKnob> module(new LHardwareKnob);
  module->CreateChildren();
  return module;
}

LHardwareKnob::LHardwareKnob() : LLeafModuleT(kLayout) {}

}  // namespace BV
