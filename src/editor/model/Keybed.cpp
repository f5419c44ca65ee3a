/*
 * Supplies the layout of a three-parameter leaf module with one permitted start, and creates it
 * with its children.
 */
#include "editor/model/Keybed.h"

#include <iterator>

#include "editor/model/ParamLayout.h"

namespace BV {

namespace {

constexpr int32_t kPositions[] = {ParamLayout::kKeybedOffset};

// Entries stand in id order: local offset 2 selects the third, whose default is 4.
constexpr LeafDefault kDefaults[] = {
    {12, false},  // transpose
    {0, false},  // midiChannel
    {4, false},  // keybedCurve
};
static_assert(std::size(kDefaults) == ParamLayout::kKeybedParamCount);

constexpr LeafModuleLayout kLayout{"BV::LKeybed", kPositions, kDefaults};

}  // namespace

RCPtr<LKeybed> LKeybed::Create() {
  RCPtr<LKeybed> module(new LKeybed);
  module->CreateChildren();
  return module;
}

LKeybed::LKeybed() : LLeafModuleT(kLayout) {}

}  // namespace BV
