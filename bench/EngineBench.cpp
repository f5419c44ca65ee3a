// Writing a whole setting of 133 values through the editor's engine, each one a change, with the
// notifications drained as the UI thread drains them; beside it in the same run, the same bytes
// written into a plain array, posting for each changed byte the same change notification to the
// same notification center, drained the same way. engine_over_array shows what the engine's
// module tree, cache and locks add to the notifications every change costs anyway.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "SideBySide.h"
#include "editor/model/ParamLayout.h"
#include "editor/model/RootModuleEngine.h"
#include "framework/notification/NotificationCenter.h"
#include "framework/notification/NotificationCenterManager.h"

namespace {

constexpr int32_t kCount = BV::ParamLayout::kParamCount;

BV::Variant Byte(uint8_t byte) {
  BV::Variant value;
  value.SetBuffer(&byte, 1);
  return value;
}

// Two settings that differ in every byte, written in turn so that every write is a change.
struct Settings {
  Settings() {
    for (int32_t id = 0; id < kCount; ++id) {
      bytes[0][id] = static_cast<uint8_t>(id & 0x3F);
      bytes[1][id] = static_cast<uint8_t>((id & 0x3F) | 0x40);
      values[0][id] = Byte(bytes[0][id]);
      values[1][id] = Byte(bytes[1][id]);
    }
  }
  std::array<uint8_t, kCount> bytes[2];
  BV::Variant values[2][kCount];
};

// The bytes stored in an array; each change posted as the engine posts it.
struct PlainStore {
  void Set(int32_t id, uint8_t byte, const BV::Variant &value) {
    if (bytes[id] == byte)
      return;
    bytes[id] = byte;
    center->Post(BV::LNotification::Create(
        u"NID_PARAM_MODULE_STATE_CHANGE",
        LRootModuleEngine::ChangedValue::Create(BV::ParamDescriptor(id), value)));
  }
  std::array<uint8_t, kCount> bytes{};
  const BV::RCPtr<BV::LNotificationCenter> center = BV::LNotificationCenterManager::GetApplicationCenter();
};

void SetAllValues(benchmark::State &state) {
  const auto manager = BV::LNotificationCenterManager::GetInstance();
  const auto engine = BV::LPresetEditorAppEngine::Create();
  engine->Initialize(0);
  manager->DispatchAll(false);
  const Settings settings;
  PlainStore plain;
  BV::Bench::SideBySide sides("engine", "array");
  int turn = 0;
  for (auto _ : state) {
    const BV::Variant *values = settings.values[turn];
    const std::array<uint8_t, kCount> &bytes = settings.bytes[turn];
    sides.Step(
        state,
        [&] {
          for (int32_t id = 0; id < kCount; ++id)
            engine->SetParamValue(BV::ParamDescriptor(id), values[id]);
          manager->DispatchAll(false);
        },
        [&] {
          for (int32_t id = 0; id < kCount; ++id)
            plain.Set(id, bytes[id], values[id]);
          manager->DispatchAll(false);
        });
    turn ^= 1;
  }
  state.SetItemsProcessed(state.iterations() * kCount);
  sides.Report(state);
  engine->ReleaseInternalReferences();
}
BENCHMARK(SetAllValues)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
