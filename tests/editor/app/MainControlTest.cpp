#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/model/ParamValues.h"
#include "editor/model/RootModuleEngine.h"
#include "editor/views/MainControl.h"
#include "editor/midi/MidiManager.h"
#include "framework/core/Exception.h"
#include "editor/app/EditorViewsFixture.h"

namespace BV::Test {
namespace {

constexpr int32_t kParamCount = 133;

// A batch of values as the engine reports it: entry i for id i with value values[i].
RCPtr<LRootModuleEngine::ChangedValues> Batch(const std::vector<uint8_t> &values) {
  std::vector<ParamValue> records;
  for (size_t id = 0; id < values.size(); ++id) {
    const uint8_t byte = values[id];
    Variant value;
    value.SetBuffer(&byte, 1);
    records.emplace_back(ParamDescriptor(int32_t(id)), value);
  }
  const RCPtr<LRootModuleEngine::ChangedValues> batch = LRootModuleEngine::ChangedValues::Create();
  batch->Set(records.data(), uint32_t(records.size()));
  return batch;
}

// A list variant whose payload is exactly `payload`.
Variant ListWithPayload(const std::vector<uint8_t> &payload) {
  Variant raw;
  raw.SetRaw(kVariantList, payload.data(), uint32_t(payload.size()));
  return raw;
}

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words, size_t size) {
  std::vector<uint8_t> bytes(size, 0);
  size_t offset = 0;
  for (const uint32_t word : words) {
    std::memcpy(bytes.data() + offset, &word, 4);
    offset += 4;
  }
  return bytes;
}

// Records in a batch's payload: counting follows the length words and stops at one below 4,
// which could never move on; a payload of 4 bytes or less holds none.
TEST(MainControlRecords, AreCountedByTheirLengthWords) {
  struct Case {
    const char *name;
    Variant list;
    uint32_t expected;
  };
  const Case cases[] = {
      {"133 entries", *Batch(std::vector<uint8_t>(kParamCount, 1)), uint32_t(kParamCount)},
      {"payload of 4 bytes", ListWithPayload(Words({8}, 4)), 0},
      {"first record of length 0", ListWithPayload(Words({0}, 16)), 0},
      {"second record of length 0", ListWithPayload(Words({8, 0}, 16)), 1},
      {"length 3", ListWithPayload(Words({3}, 16)), 0},
      {"not a list", Variant(), 0},
  };
  for (const Case &c : cases) EXPECT_EQ(LMainControl::CountRecords(c.list), c.expected) << c.name;
}

class MainControl : public EditorViews {
protected:
  // The engine's reports since the last delivery reach the views.
  void Deliver() { DeliverQueued(); }
  uint8_t EngineByte(int32_t id) {
    Variant value;
    mApplication->mEngine->GetParamValue(ParamDescriptor(id), value);
    uint32_t size = 0;
    const void *data = value.GetData(size);
    return size == 1 ? *static_cast<const uint8_t *>(data) : 0xFF;
  }
};

// Every parameter id has one byte-value panel in the views, numbered from the engine's first id.
TEST_F(MainControl, NumbersEveryPanelFromTheEnginesFirstId) {
  for (int32_t id = 0; id < kParamCount; ++id) EXPECT_TRUE(PanelOf(id)) << "id " << id;
  EXPECT_EQ(mMain->GetDevice().Get(), static_cast<IDevice *>(mView.Get()));
}

// A batch of 133 values reaches every panel; special ids and empty values change nothing.
TEST_F(MainControl, AppliesABatchToEveryPanelAndIgnoresSpecialIds) {
  std::vector<uint8_t> values(kParamCount);
  for (int32_t id = 0; id < kParamCount; ++id) values[id] = uint8_t(id % 2);
  LNotificationCenterManager::GetApplicationCenter()->Post(
      LNotification::Create(u"NID_PARAM_MODULE_STATE_CHANGE", RCPtr<LRefCountedObject>(Batch(values))));
  Deliver();
  std::vector<double> shown(kParamCount);
  for (int32_t id = 0; id < kParamCount; ++id) {
    const RCPtr<LVariantBufferSetterParameterPanel> panel = PanelOf(id);
    shown[id] = panel->GetNormalizedValue();
    EXPECT_EQ(panel->NormalizedToValue(shown[id]), values[id]) << "id " << id;
  }
  for (const int32_t special : {-2, -4, -8}) EXPECT_EQ(mMain->ApplyParamValue(ParamDescriptor(special), Byte(1)), 0);
  EXPECT_EQ(mMain->ApplyParamValue(ParamDescriptor(0), Variant()), 0);
  for (int32_t id = 0; id < kParamCount; ++id) EXPECT_EQ(PanelOf(id)->GetNormalizedValue(), shown[id]) << "id " << id;
  // Nothing of it went back to the engine.
  EXPECT_EQ(mApplication->mEngine->mSets, 0);
}

// A value pushed into a panel is not sent back; a report for another id at the same moment is.
TEST_F(MainControl, HoldsBackTheEchoOfTheValueBeingApplied) {
  const int32_t channel = 0;  // the keybed's MIDI channel
  const uint8_t before = EngineByte(channel);
  mMain->ApplyParamValue(ParamDescriptor(channel), Byte(uint8_t(before == 5 ? 6 : 5)));
  EXPECT_EQ(mApplication->mEngine->mSets, 0);
  EXPECT_EQ(EngineByte(channel), before);
  EXPECT_EQ(mMain->ParamValueChanged(ParamDescriptor(1), Byte(3), 0), 0);
  EXPECT_EQ(mApplication->mEngine->mSets, 1);
  EXPECT_EQ(EngineByte(1), 3);
}

// A skin without "viewDevice" cannot make the main control.
TEST(MainControlSkin, WithoutTheDeviceViewFailsWithTheNullPointerError) {
  const RCPtr<EditorTestApplication> application = EditorTestApplication::Create();
  const RCPtr<LMainControl> main(new LMainControl(RCPtr<LControl>(), u"mainControl"));
  try {
    main->Initialize();
    FAIL() << "no error";
  } catch (const std::runtime_error &error) {
    const std::string text = error.what();
    EXPECT_EQ(text.rfind("Runtime Error : Null Pointer : LMainControl couldn't find viewDevice : "
                         "BV::LMainControl::Initialize : editor/views/MainControl : Line ",
                         0),
              0u)
        << text;
  }
}

}  // namespace
}  // namespace BV::Test
