#pragma once

#include <cstdint>
#include <vector>

#include "editor/model/ParamLayout.h"
#include "editor/model/RootModuleEngine.h"

namespace BV::Test {

// The engine's 133 parameter bytes in id order; 0xFF stands for a value that is not one byte.
inline std::vector<uint8_t> EngineBytes(LRootModuleEngine &engine) {
  Array<ParamValue> values;
  engine.GetParamValues(ParamRange{0, static_cast<int32_t>(ParamLayout::kParamCount)}, values, -1);
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < values.GetCount(); ++i) {
    uint32_t size = 0;
    const void *data = values.ElementAt(i).mValue.GetData(size);
    bytes.push_back(size == 1 ? *static_cast<const uint8_t *>(data) : 0xFF);
  }
  return bytes;
}

}  // namespace BV::Test
