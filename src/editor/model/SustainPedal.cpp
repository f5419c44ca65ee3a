/*
 * Describes the sustain pedal as a module with one position in the parameter layout and a table of
 * default values, and builds it through a factory that adds the children once construction is
 * done.
 */
#include "editor/model/SustainPedal.h"

#include <iterator>

#include "editor/model/ParamLayout.h"

namespace BV {

namespace {

constexpr int32_t kPositions[] = {ParamLayout::kSustainPedalOffset};

constexpr LeafDefault kDefaults[] = {
    {0, false},  // midiChannel
    {64, false},  // ccNumber
    {127, false},  // pressed
    {0, false},  // released
};
// Ties the table to the layout: a parameter added to only one of them stops the build.
static_assert(std::size(kDefaults) == ParamLayout::kSustainPedalParamCount);

constexpr LeafModuleLayout kLayout{"BV::LSustainPedal", kPositions, kDefaults};

}  // namespace

RCPtr<LSustainPedal> LSustainPedal::Create() {
  RCPtr<LSustainPedal> module(new LSustainPedal);
  module->CreateChildren();
  return module;
}

LSustainPedal::LSustainPedal() : LLeafModuleT(kLayout) {}

}  // namespace BV
