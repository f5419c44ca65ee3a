#include "editor/model/Pad.h"

#include <iterator>

#include "editor/model/ParamLayout.h"

namespace BV {

namespace {

constexpr int32_t kPositions[] = {29, 42, 55, 68, 81, 94, 107, 120};

constexpr LeafDefault kDefaults[] = {
    {9, false},  // midiChannel
    {0, false},  // messageType
    {40, true},  // noteMidiNoteNumber + index
    {0, false},  // noteFixedVelocity
    {40, true},  // toggleCCNumber + index
    {127, false},  // togglePressedValue1
    {0, false},  // togglePressedValue2
    {40, true},  // momentaryCCNumber + index
    {127, false},  // momentaryPressedValue
    {0, false},  // momentaryReleasedValue
    {40, true},  // programNumber + index
    {0, false},  // programLSB
    {0, false},  // programMSB
};
static_assert(std::size(kDefaults) == ParamLayout::kPadParamCount);

constexpr LeafModuleLayout kLayout{"BV::LPad", kPositions, kDefaults};

}  // namespace

RCPtr<LPad> LPad::Create() {
  RCPtr<LPad> module(new LPad);
  module->CreateChildren();
  return module;
}

LPad::LPad() : LLeafModuleT(kLayout) {}

}  // namespace BV
