/*
 * Checks the tree of parameter modules under a root: which module owns which id, the defaults it
 * supplies, and how reads and writes move between leaf, root, cache and communication. The fixture
 * builds a fresh root for each of its tests and gives it a recorder, a cache of 133 slots and a
 * recording communication. Two tables, the default bytes and the module kinds, describe the
 * expected block, and the tests walk them with a running id. Other cases use leaves and devices
 * that have no root, to show what still works without one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/model/Device.h"
#include "editor/model/ModelFakes.h"
#include "editor/model/ParamCache.h"
#include "editor/model/RootModule.h"

namespace {

using BV::ParamDescriptor;
using BV::RCPtr;
using BV::Variant;
using ModelTest::Byte;

// The whole default block, in id order.
constexpr uint8_t kDefaultBlock[133] = {
    0x0C, 0x00, 0x04,        // keybed: transpose 12, MIDI channel, keybed curve 4
    0x00,                    // global pad settings: velocity curve
    0x00,                    // pitch wheel: MIDI channel
    0x00, 0x01, 0x00, 0x7F,  // mod wheel: MIDI channel, CC 1, min, max
    0x00, 0x40, 0x7F, 0x00,  // sustain pedal: MIDI channel, CC 64, pressed 127, released 0
    0x00, 0x4A, 0x00, 0x7F,  // knob 0: MIDI channel, CC 74, min, max
    0x00, 0x4B, 0x00, 0x7F,  // knob 1
    0x00, 0x4C, 0x00, 0x7F,  // knob 2
    0x00, 0x4D, 0x00, 0x7F,  // knob 3
    // pad p: MIDI channel 9, message type, note 40+p, fixed velocity, toggle CC 40+p, pressed 127 and
    // 0, momentary CC 40+p, pressed 127, released 0, program 40+p, LSB, MSB
    0x09, 0x00, 0x28, 0x00, 0x28, 0x7F, 0x00, 0x28, 0x7F, 0x00, 0x28, 0x00, 0x00,  // pad 0
    0x09, 0x00, 0x29, 0x00, 0x29, 0x7F, 0x00, 0x29, 0x7F, 0x00, 0x29, 0x00, 0x00,  // pad 1
    0x09, 0x00, 0x2A, 0x00, 0x2A, 0x7F, 0x00, 0x2A, 0x7F, 0x00, 0x2A, 0x00, 0x00,  // pad 2
    0x09, 0x00, 0x2B, 0x00, 0x2B, 0x7F, 0x00, 0x2B, 0x7F, 0x00, 0x2B, 0x00, 0x00,  // pad 3
    0x09, 0x00, 0x2C, 0x00, 0x2C, 0x7F, 0x00, 0x2C, 0x7F, 0x00, 0x2C, 0x00, 0x00,  // pad 4
    0x09, 0x00, 0x2D, 0x00, 0x2D, 0x7F, 0x00, 0x2D, 0x7F, 0x00, 0x2D, 0x00, 0x00,  // pad 5
    0x09, 0x00, 0x2E, 0x00, 0x2E, 0x7F, 0x00, 0x2E, 0x7F, 0x00, 0x2E, 0x00, 0x00,  // pad 6
    0x09, 0x00, 0x2F, 0x00, 0x2F, 0x7F, 0x00, 0x2F, 0x7F, 0x00, 0x2F, 0x00, 0x00,  // pad 7
};

template <class T>
bool Is(const LParameterizedModule *module) {
  // A null module gives false here, because dynamic_cast of a null pointer is null.
  return dynamic_cast<const T *>(module) != nullptr;
}

// The modules of the block in id order: class, first offset, parameters and instances.
struct ModuleKind {
  const char *name;
  bool (*is)(const LParameterizedModule *);
  int32_t first;
  int32_t paramCount;
  int32_t instances;
};

// The rows must leave no gap: first plus paramCount times instances is the first of the next row.
// For the knobs that is 13 + 4 * 4 = 29, and for the pads 29 + 8 * 13 = 133, the size of the
// block.
const ModuleKind kModules[] = {
    {"keybed", &Is<BV::LKeybed>, 0, 3, 1},
    {"global pad settings", &Is<BV::LGlobalPadSettings>, 3, 1, 1},
    {"pitch wheel", &Is<BV::LPitchWheel>, 4, 1, 1},
    {"mod wheel", &Is<BV::LModWheel>, 5, 4, 1},
    {"sustain pedal", &Is<BV::LSustainPedal>, 9, 4, 1},
    {"knob", &Is<BV::LHardwareKnob>, 13, 4, 4},
    {"pad", &Is<BV::LPad>, 29, 13, 8},
};

// A root module in local mode, initialised with first id F.
class ModuleTreeTest : public testing::Test {
protected:
  // The cache has 133 slots whatever the first id is, so slots follow the offset in the block and
  // not the absolute id.
  void Initialize(int32_t firstId) {
    mRoot->Initialize(&ModelTest::ChangeRecorder::Callback, &mRecorder, LParamCache::Create(133), mCommunication,
                      firstId);
  }

  void SetUp() override { Initialize(0); }

  RCPtr<LParameterizedModule> Module(int32_t id) { return mRoot->GetModuleByParamID(id); }

  // Members are destroyed in reverse order, so mRoot, declared last, lets go of its root while the
  // recorder, whose address the root was given, still exists.
  ModelTest::ChangeRecorder mRecorder;
  RCPtr<ModelTest::RecordingCommunication> mCommunication = ModelTest::RecordingCommunication::Create();
  RCPtr<BV::LRootModule> mRoot = BV::LRootModule::Create(true);
};

// The id is never reset between kinds, so the check against kind.first proves that the modules sit
// back to back. Subtracting local gives the first id of the current instance: at id 45 the pad
// loop has instance 1 and local 3, so the module must start at 42.
TEST_F(ModuleTreeTest, EveryIdOfTheBlockHasItsModuleAndDefault) {
  int32_t id = 0;
  for (const ModuleKind &kind : kModules) {
    ASSERT_EQ(kind.first, id) << kind.name;
    for (int32_t instance = 0; instance < kind.instances; ++instance) {
      for (int32_t local = 0; local < kind.paramCount; ++local, ++id) {
        const RCPtr<LParameterizedModule> module = Module(id);
        ASSERT_TRUE(module) << id;
        EXPECT_TRUE(kind.is(module.Get())) << kind.name << " " << id;
        EXPECT_EQ(module->GetIndex(), instance) << id;
        EXPECT_EQ(module->GetFirstParamID(), id - local) << id;
        EXPECT_EQ(module->GetParamCount(), kind.paramCount) << id;
        EXPECT_TRUE(module->GetParamValueDefault(id).Equals(Byte(kDefaultBlock[id]))) << id;
        // The root loaded the same default into the cache.
        Variant cached;
        EXPECT_EQ(mRoot->GetParamValue(ParamDescriptor(id), cached), 0);
        EXPECT_TRUE(cached.Equals(Byte(kDefaultBlock[id]))) << id;
      }
    }
  }
  EXPECT_EQ(id, 133);
  // Loading the defaults while initialising must not be reported as changes.
  EXPECT_TRUE(mRecorder.mChanges.empty());
}

TEST_F(ModuleTreeTest, LookupsFindTheOwnerAtEachEdgeAndNothingOutside) {
  const RCPtr<IDevice> device = mRoot->GetDevice();
  for (const ModuleKind &kind : kModules) {
    for (int32_t instance = 0; instance < kind.instances; ++instance) {
      // Tests the first and last id of an instance, where an off-by-one would pick the neighbour.
      // Pad 2 starts at 29 + 2 * 13 = 55 and ends at 67.
      const int32_t first = kind.first + instance * kind.paramCount;
      for (const int32_t id : {first, first + kind.paramCount - 1}) {
        // The root and the device must give the same answer for an id.
        for (const RCPtr<LParameterizedModule> &module : {Module(id), device->GetModuleByParamID(id)}) {
          ASSERT_TRUE(module) << id;
          EXPECT_TRUE(kind.is(module.Get())) << kind.name << " " << id;
          EXPECT_EQ(module->GetIndex(), instance) << id;
        }
        // Compares pointers: the const lookup has to return the very same module, not an equal
        // one.
        EXPECT_EQ(mRoot->GetModuleByParamIDConst(id).Get(), Module(id).Get());
      }
    }
  }
  // The extreme values would expose an offset calculation or range check that overflows.
  for (const int32_t id : {-1, 133, 134, INT32_MIN, INT32_MAX}) {
    EXPECT_FALSE(Module(id)) << id;
    EXPECT_FALSE(device->GetModuleByParamID(id)) << id;
  }
}

TEST_F(ModuleTreeTest, TheBlockFollowsTheRootsFirstId) {
  // SetUp has already initialised the first root with 0, so a new root is made to take 1000. It
  // shares the recorder and the communication.
  mRoot = BV::LRootModule::Create(true);
  Initialize(1000);
  EXPECT_FALSE(Module(999));
  EXPECT_FALSE(Module(1133));
  EXPECT_FALSE(Module(0));
  const RCPtr<LParameterizedModule> pad = Module(1029);
  ASSERT_TRUE(pad);
  EXPECT_TRUE(Is<BV::LPad>(pad.Get()));
  EXPECT_EQ(pad->GetIndex(), 0);
  // Offset 132 is the last byte of pad 7, which is 0. Offset 22 is the second byte of knob 2,
  // which starts at 13 + 2 * 4 = 21, and holds 0x4C, or 76.
  EXPECT_TRUE(Module(1132)->GetParamValueDefault(1132).Equals(Byte(0)));
  EXPECT_TRUE(Module(1022)->GetParamValueDefault(1022).Equals(Byte(76)));
  Variant value;
  // Offset 96 is the third byte of pad 5, since 29 + 5 * 13 = 94, and holds the note 0x2D, or 45.
  // The value comes from the cache, so the root must subtract its first id before choosing the
  // slot.
  EXPECT_EQ(mRoot->GetParamValue(ParamDescriptor(1096), value), 0);
  EXPECT_TRUE(value.Equals(Byte(45)));
}

TEST_F(ModuleTreeTest, TypedGettersHandOutTheChildren) {
  const RCPtr<IDevice> device = mRoot->GetDevice();
  EXPECT_EQ(device->GetKeybed()->GetFirstParamID(), 0);
  EXPECT_EQ(device->GetGlobalPadSettingsConst()->GetFirstParamID(), 3);
  EXPECT_EQ(device->GetPitchWheel()->GetFirstParamID(), 4);
  EXPECT_EQ(device->GetModWheelConst()->GetFirstParamID(), 5);
  EXPECT_EQ(device->GetSustainPedal()->GetFirstParamID(), 9);
  // Knob 3 starts at 13 + 3 * 4 = 25 and pad 7 at 29 + 7 * 13 = 120.
  EXPECT_EQ(device->GetHardwareKnobConst(3)->GetFirstParamID(), 25);
  EXPECT_EQ(device->GetPad(7)->GetFirstParamID(), 120);
  EXPECT_EQ(device->GetPad(7)->GetRoot().Get(), mRoot.Get());
  EXPECT_EQ(device->GetPad(7)->GetParent().Get(), device.Get());
  // The typed getters throw for an index just outside their range, while the lookups by id return
  // an empty pointer.
  EXPECT_THROW(device->GetHardwareKnob(4), std::out_of_range);
  EXPECT_THROW(device->GetPad(-1), std::out_of_range);
}

// Gives each leaf class a first id that is not one of its own under a root starting at 0, such as
// 14 for a knob, whose instances start at 13, 17, 21 and 25. The leaf must throw a logic_error
// naming its class, yet keep the id, index and parent it was given.
TEST_F(ModuleTreeTest, ALeafAcceptsOnlyItsOwnPositions) {
  struct Case {
    RCPtr<LParameterizedModule> module;
    int32_t firstId;
    const char *method;
  } cases[] = {
      {BV::LKeybed::Create(), 1, "BV::LKeybed::SetFirstParamID"},
      {BV::LGlobalPadSettings::Create(), 4, "BV::LGlobalPadSettings::SetFirstParamID"},
      {BV::LPitchWheel::Create(), 3, "BV::LPitchWheel::SetFirstParamID"},
      {BV::LModWheel::Create(), 9, "BV::LModWheel::SetFirstParamID"},
      {BV::LSustainPedal::Create(), 5, "BV::LSustainPedal::SetFirstParamID"},
      {BV::LHardwareKnob::Create(), 14, "BV::LHardwareKnob::SetFirstParamID"},
      {BV::LPad::Create(), 30, "BV::LPad::SetFirstParamID"},
  };
  for (const Case &c : cases) {
    try {
      c.module->SetFirstParamID(mRoot.Get(), c.firstId, 2);
      ADD_FAILURE() << c.method;
    } catch (const std::logic_error &e) {
      ExpectTextWithLine(e, std::string("Logic Error : Invalid FirstParamID : ") + c.method +
                                " : editor/model/LeafModule : Line ");
    }
    // The values are stored all the same.
    EXPECT_EQ(c.module->GetFirstParamID(), c.firstId);
    EXPECT_EQ(c.module->GetIndex(), 2);
    EXPECT_EQ(c.module->GetParent().Get(), mRoot.Get());
  }
  const RCPtr<BV::LHardwareKnob> knob = BV::LHardwareKnob::Create();
  // The accepted counterpart: knob 2 belongs at 13 + 2 * 4 = 21.
  EXPECT_NO_THROW(knob->SetFirstParamID(mRoot.Get(), 21, 2));
}

TEST_F(ModuleTreeTest, ReadingADefaultOrValueOfAnotherModuleThrows) {
  const RCPtr<LParameterizedModule> pad = Module(29);
  try {
    // Pad 0 owns 29 to 41, so 42 is the first id of pad 1 and one too far.
    pad->GetParamValueLocal(ParamDescriptor(42));
    ADD_FAILURE();
  } catch (const std::logic_error &e) {
    ExpectTextWithLine(e, "Logic Error : BV::LPad::GetParamValueLocal : editor/model/LeafModule : Line ");
  }
  try {
    // Knob 0 owns 13 to 16, and 17 already belongs to knob 1.
    Module(13)->GetParamValueDefault(17);
    ADD_FAILURE();
  } catch (const std::logic_error &e) {
    ExpectTextWithLine(e, "Logic Error : BV::LHardwareKnob::GetParamValueDefault : editor/model/LeafModule : Line ");
  }
  EXPECT_THROW(Module(0)->GetParamValueDefault(-1), std::logic_error);
  // The last id of pad 0 still reads, which fixes the upper edge from the inside.
  EXPECT_TRUE(pad->GetParamValueLocal(ParamDescriptor(41)).Equals(Byte(0)));

  // The device owns no parameter: only module-special ids pass it.
  const RCPtr<IDevice> device = mRoot->GetDevice();
  try {
    device->SetParamValueLocal(ParamDescriptor(5), Byte(1), false);
    ADD_FAILURE();
  } catch (const std::logic_error &e) {
    ExpectTextWithLine(
        e, "Logic Error : LParameterizedModule::SetParamValueLocal : editor/model/ParameterizedModule : Line ");
  }
  try {
    // Being negative is not enough: -128 is refused here, while -256 below passes as
    // module-special.
    device->GetParamValueLocal(ParamDescriptor(-128));
    ADD_FAILURE();
  } catch (const std::logic_error &e) {
    ExpectTextWithLine(
        e, "Logic Error : LParameterizedModule::GetParamValueLocal : editor/model/ParameterizedModule : Line ");
  }
  EXPECT_NO_THROW(device->GetParamValueLocal(ParamDescriptor(-256)));
}

TEST_F(ModuleTreeTest, ALeafWritesOnlyItsOwnAndTheModuleSpecialIds) {
  const RCPtr<LParameterizedModule> pitchWheel = Module(4);
  const size_t callsBefore = mCommunication->mCalls.size();
  // Id 5 is the mod wheel's. A leaf refuses a foreign write with -1, where the foreign reads in
  // the test above throw.
  EXPECT_EQ(pitchWheel->SetParamValueLocal(ParamDescriptor(5), Byte(9), false), -1);
  // With true as the last argument the special id is accepted with 1 but not sent, as the
  // unchanged call count below shows. The same write with false does reach the communication.
  EXPECT_EQ(pitchWheel->SetParamValueLocal(ParamDescriptor(-200), Byte(9), true), 1);
  EXPECT_EQ(pitchWheel->SetParamValueLocal(ParamDescriptor(-5), Byte(9), false), -1);
  EXPECT_EQ(mCommunication->mCalls.size(), callsBefore);
  EXPECT_EQ(pitchWheel->SetParamValueLocal(ParamDescriptor(-200), Byte(9), false), 1);
  EXPECT_EQ(mCommunication->mCalls.back(), "SetParamValue(-200,9)");
  // Special ids are passed on without being reported as changes.
  EXPECT_TRUE(mRecorder.mChanges.empty());

  // An own parameter climbs to the root, which caches it, reports it and sends it on.
  mCommunication->mSetResult = 7;
  EXPECT_EQ(pitchWheel->SetParamValueLocal(ParamDescriptor(4), Byte(3), false), 7);
  EXPECT_EQ(mCommunication->mCalls.back(), "SetParamValue(4,3)");
  ASSERT_EQ(mRecorder.mChanges.size(), 1u);
  EXPECT_EQ(mRecorder.mChanges[0].id, 4);
  EXPECT_TRUE(pitchWheel->GetParamValueLocal(ParamDescriptor(4)).Equals(Byte(3)));
  // The neighbour still has its default, so the refused write of 9 to id 5 left no trace in the
  // cache.
  EXPECT_TRUE(Module(5)->GetParamValueLocal(ParamDescriptor(5)).Equals(Byte(0)));
}

// With no parent to climb to, writes fail with -1 or E_FAIL and reads give an empty value instead
// of throwing. GetRoot ends the climb at the module itself.
TEST_F(ModuleTreeTest, AModuleWithoutParentAnswersForItself) {
  const RCPtr<BV::LKeybed> keybed = BV::LKeybed::Create();
  EXPECT_EQ(keybed->SetParamValue(ParamDescriptor(0), Byte(1), false), -1);
  EXPECT_EQ(keybed->GetParamValue(ParamDescriptor(0)).GetType(), BV::kVariantEmpty);
  EXPECT_EQ(keybed->SetCachedParamValue(ParamDescriptor(0), Byte(1)), E_FAIL);
  EXPECT_EQ(keybed->GetCachedParamValue(ParamDescriptor(0)).GetType(), BV::kVariantEmpty);
  EXPECT_EQ(keybed->GetRoot().Get(), keybed.Get());

  // A device on its own is its own root and numbers its children from its first id.
  const RCPtr<BV::LDevice> device = BV::LDevice::Create();
  device->SetFirstParamID(nullptr, 500, 0);
  // Pad 1 starts at 500 + 29 + 13 = 542, and its third parameter, 544, is the note with default
  // 0x29, or 41. Defaults need neither a root nor a cache.
  EXPECT_EQ(device->GetPad(1)->GetFirstParamID(), 542);
  EXPECT_TRUE(device->GetModuleByParamID(542)->GetParamValueDefault(544).Equals(Byte(41)));
}

// A device of the editor views' kind, whose pads are not there.
class DeviceWithoutPads : public IDevice {
public:
  static RCPtr<DeviceWithoutPads> Create() { return RCPtr<DeviceWithoutPads>(new DeviceWithoutPads); }

  RCPtr<IKeybed> GetKeybed() override { return mKeybed; }
  RCPtr<IGlobalPadSettings> GetGlobalPadSettings() override { return mGlobalPadSettings; }
  RCPtr<IPitchWheel> GetPitchWheel() override { return mPitchWheel; }
  RCPtr<IModWheel> GetModWheel() override { return mModWheel; }
  RCPtr<ISustainPedal> GetSustainPedal() override { return mSustainPedal; }
  // The index goes straight into the array, so callers must keep it within 0 to 3.
  RCPtr<IHardwareKnob> GetHardwareKnob(int32_t index) override { return mKnobs[index]; }
  // An empty pointer, not an exception, tells the base that a child is missing.
  RCPtr<IPad> GetPad(int32_t /*index*/) override { return {}; }

private:
  RCPtr<BV::LKeybed> mKeybed = BV::LKeybed::Create();
  RCPtr<BV::LGlobalPadSettings> mGlobalPadSettings = BV::LGlobalPadSettings::Create();
  RCPtr<BV::LPitchWheel> mPitchWheel = BV::LPitchWheel::Create();
  RCPtr<BV::LModWheel> mModWheel = BV::LModWheel::Create();
  RCPtr<BV::LSustainPedal> mSustainPedal = BV::LSustainPedal::Create();
  RCPtr<BV::LHardwareKnob> mKnobs[4] = {BV::LHardwareKnob::Create(), BV::LHardwareKnob::Create(),
                                        BV::LHardwareKnob::Create(), BV::LHardwareKnob::Create()};
};

// Numbering, lookup and notification must all cope with an empty child pointer. The knobs keep
// their usual places, so knob 3 covers 25 to 28, and the ids from 29 on, where the pads would be,
// find no module.
TEST(ModuleTreeDeviceTest, MissingChildrenAreSkipped) {
  const RCPtr<DeviceWithoutPads> device = DeviceWithoutPads::Create();
  device->SetFirstParamID(nullptr, 0, 0);
  EXPECT_EQ(device->GetHardwareKnob(3)->GetFirstParamID(), 25);
  EXPECT_EQ(device->GetHardwareKnob(3)->GetIndex(), 3);
  EXPECT_EQ(device->GetModuleByParamID(28).Get(), device->GetHardwareKnob(3).Get());
  EXPECT_FALSE(device->GetModuleByParamID(29));
  EXPECT_FALSE(device->GetModuleByParamID(132));
  EXPECT_NO_THROW(device->NotifyConnected());
}

}  // namespace
