// Writing a whole setting of 133 values through the editor's engine, each one a change, with the
// notifications drained as the UI thread drains them.
#include <benchmark/benchmark.h>

#include "editor/model/ParamLayout.h"
#include "editor/model/RootModuleEngine.h"
#include "framework/notification/NotificationCenterManager.h"

namespace {

BV::Variant Byte(uint8_t byte) {
  BV::Variant value;
  value.SetBuffer(&byte, 1);
  return value;
}

void SetAllValues(benchmark::State &state) {
  const auto manager = BV::LNotificationCenterManager::GetInstance();
  const auto engine = BV::LPresetEditorAppEngine::Create();
  engine->Initialize(0);
  manager->DispatchAll(false);
  // Two settings that differ in every byte, written in turn so that every write is stored.
  BV::Variant settings[2][BV::ParamLayout::kParamCount];
  for (int32_t id = 0; id < BV::ParamLayout::kParamCount; ++id) {
    settings[0][id] = Byte(static_cast<uint8_t>(id & 0x3F));
    settings[1][id] = Byte(static_cast<uint8_t>((id & 0x3F) | 0x40));
  }
  int turn = 0;
  for (auto _ : state) {
    const BV::Variant *setting = settings[turn];
    for (int32_t id = 0; id < BV::ParamLayout::kParamCount; ++id)
      engine->SetParamValue(BV::ParamDescriptor(id), setting[id]);
    manager->DispatchAll(false);
    turn ^= 1;
  }
  state.SetItemsProcessed(state.iterations() * BV::ParamLayout::kParamCount);
  engine->ReleaseInternalReferences();
}
BENCHMARK(SetAllValues);

}  // namespace
