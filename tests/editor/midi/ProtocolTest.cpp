/*
 * Checks the SysEx messages of the preset exchange byte by byte, without opening a MIDI port. The
 * helpers build a block of 133 one-byte parameters in id order, either as raw bytes or as the
 * ParamValue array the protocol functions take. For sending, such an array goes through
 * BuildPresetSendBody and then FrameSysEx; for receiving, Reply wraps a block, IsValidPresetReply
 * judges it and UnpackPresetReply writes it into an existing array. A whole message is 142 bytes:
 * F0, seven header bytes, the block and F7. The model byte comes from the application's settings,
 * so tests that read it depend on whether a SettingsApplication exists at that moment.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "editor/midi/SysExProtocol.h"
#include "editor/model/ParamCache.h"
#include "editor/model/RootModule.h"
#include "framework/application/IniFileManager.h"
#include "support/SettingsApplication.h"
#include "support/TestApplication.h"

namespace BV {
namespace {

using SysEx::Bytes;

// Expected messages take the maker id from the protocol's own constant, so these tests check where
// the id stands and not which value it has.
constexpr uint8_t kId1 = SysEx::kMakerId[0];
constexpr uint8_t kId2 = SysEx::kMakerId[1];
constexpr uint8_t kId3 = SysEx::kMakerId[2];

using Test::SettingsApplication;

class ProtocolTest : public testing::Test {
protected:
  // Held for the whole test, so that the settings can be read while a message is built. No device
  // model is set here, which gives model byte 0x56.
  RCPtr<SettingsApplication> mApplication = SettingsApplication::Create();
};

// The parameter block with every parameter at its default, in id order.
Bytes DefaultBlock() {
  // The first five groups take 3 + 1 + 1 + 4 + 4 = 13 bytes, the knobs 4 * 4 = 16 and the pads 8 *
  // 13 = 104, which makes 133. The position in the block is the parameter id, so a byte added or
  // dropped here shifts every later parameter.
  Bytes block = {0x0C, 0x00, 0x04,        // keybed
                 0x00,                    // global pad settings
                 0x00,                    // pitch wheel
                 0x00, 0x01, 0x00, 0x7F,  // mod wheel
                 0x00, 0x40, 0x7F, 0x00}; // sustain pedal
  for (uint8_t k = 0; k < 4; ++k)
    block.insert(block.end(), {0x00, static_cast<uint8_t>(0x4A + k), 0x00, 0x7F});
  for (uint8_t p = 0; p < 8; ++p) {
    // Runs from 0x28 for the first pad to 0x2F for the last. Held as a uint8_t because the braced
    // list below would refuse the int that the sum gives.
    const uint8_t note = 0x28 + p;
    block.insert(block.end(), {0x09, 0x00, note, 0x00, note, 0x7F, 0x00, note, 0x7F, 0x00, note, 0x00, 0x00});
  }
  return block;
}

// The defaults the module tree gives the 133 parameters, in id order.
Array<ParamValue> ModelDefaults() {
  const RCPtr<LRootModule> root = LRootModule::Create(true);
  // The cache has one slot for each of the 133 ids; the loop below must cover the same range.
  root->Initialize(nullptr, nullptr, LParamCache::Create(133), RCPtr<LDeviceCommunicationBase>(), 0);
  Array<ParamValue> values;
  for (int32_t id = 0; id < 133; ++id)
    values.InsertItem(values.GetCount(),
                      ParamValue(ParamDescriptor(id), root->GetModuleByParamID(id)->GetParamValueDefault(id)));
  // Released only after the loop, since the defaults are read from the modules of this tree.
  root->ReleaseInternalReferences();
  return values;
}

// Wraps each byte in a one-byte buffer, the form the send accepts, with its index as the parameter
// id.
Array<ParamValue> ValuesOf(const Bytes &block) {
  Array<ParamValue> values;
  for (size_t i = 0; i < block.size(); ++i) {
    Variant value;
    value.SetBuffer(&block[i], 1);
    values.InsertItem(values.GetCount(), ParamValue(ParamDescriptor(static_cast<int32_t>(i)), value));
  }
  return values;
}

// A correct reply for the model byte carrying `block`.
Bytes Reply(uint8_t model, const Bytes &block) {
  // Differs from a send only in the first command byte, 0x03 here and 0x01 there. The block starts
  // at index 8 and its last byte is at 8 + 132 = 140.
  Bytes reply = {0xF0, kId1, kId2, kId3, model, 0x03, 0x01, 0x07};
  reply.insert(reply.end(), block.begin(), block.end());
  reply.push_back(0xF7);
  return reply;
}

// Neighbours always differ, so a block shifted by one shows up. The values repeat after 128
// entries: index 128 gives 899 & 0x7F = 3, the same as index 0. The mask keeps each one a valid
// data byte.
Bytes DistinctBlock() {
  Bytes block;
  for (int i = 0; i < 133; ++i)
    block.push_back(static_cast<uint8_t>((i * 7 + 3) & 0x7F));
  return block;
}

TEST(ProtocolSettingsTest, ModelByteAndPortNamesFollowTheDeviceModelSetting) {
  struct Case {
    // Empty means the setting is never written, so the first row tests the default.
    std::optional<int32_t> setting;
    int32_t model;
    uint8_t modelByte;
    // Null in both port names means that no candidates are expected for the model.
    const char16_t *input;
    const char16_t *output;
  };
  const Case cases[] = {
      {std::nullopt, 86, 0x56, u"MIDIIN2 (Ferros S Rev2)", u"MIDIOUT2 (Ferros S Rev2)"},
      {86, 86, 0x56, u"MIDIIN2 (Ferros S Rev2)", u"MIDIOUT2 (Ferros S Rev2)"},
      {87, 87, 0x57, u"MIDIIN2 (Ferros M Rev2)", u"MIDIOUT2 (Ferros M Rev2)"},
      {88, 88, 0x58, u"MIDIIN2 (Ferros L Rev2)", u"MIDIOUT2 (Ferros L Rev2)"},
      {0x159, 0x159, 0x59, nullptr, nullptr}, // any other model: low 8 bits, no ports
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.model);
    // Made anew for each row, so that a model set by one row does not carry over to the next.
    auto application = SettingsApplication::Create();
    if (c.setting)
      application->SetDeviceModel(*c.setting);
    EXPECT_EQ(SysEx::GetDeviceModel(), c.model);
    EXPECT_EQ(SysEx::GetModelByte(), c.modelByte);
    const auto inputs = SysEx::GetInputPortCandidates(c.model);
    const auto outputs = SysEx::GetOutputPortCandidates(c.model);
    if (c.input) {
      // Fatal, because the checks below index the first element.
      ASSERT_EQ(inputs.size(), 1u);
      ASSERT_EQ(outputs.size(), 1u);
      EXPECT_TRUE(inputs[0] == c.input);
      EXPECT_TRUE(outputs[0] == c.output);
    } else {
      EXPECT_TRUE(inputs.empty());
      EXPECT_TRUE(outputs.empty());
    }
    // Every message is built with the model byte read now.
    Bytes request = SysEx::BuildPresetRequest(SysEx::GetModelByte());
    ASSERT_EQ(SysEx::FrameSysEx(request), S_OK);
    EXPECT_EQ(request, (Bytes{0xF0, kId1, kId2, kId3, c.modelByte, 0x02, 0x00, 0x01, 0xF7}));
  }
}

// A plain TEST without the fixture: no application is created here, and the result must equal that
// of an application whose setting is unset.
TEST(ProtocolNoApplicationTest, DeviceModelIsTheDefaultWithoutASettingsStore) {
  EXPECT_EQ(SysEx::GetDeviceModel(), 86);
}

TEST_F(ProtocolTest, SendMessageCarriesTheDefaultBlockByteForByte) {
  Bytes body;
  ASSERT_EQ(SysEx::BuildPresetSendBody(ModelDefaults(), SysEx::GetModelByte(), body), S_OK);
  EXPECT_EQ(body.size(), 140u);
  ASSERT_EQ(SysEx::FrameSysEx(body), S_OK);

  Bytes expected = {0xF0, kId1, kId2, kId3, 0x56, 0x01, 0x01, 0x07};
  const Bytes block = DefaultBlock();
  expected.insert(expected.end(), block.begin(), block.end());
  expected.push_back(0xF7);
  // Fatal, because the single positions below reach up to index 130.
  ASSERT_EQ(body.size(), 142u);
  EXPECT_EQ(body, expected);
  // Module positions in the message: keybed at 8, first knob at 21, first and
  // last pad at 37, 128.
  EXPECT_EQ(body[8], 0x0C);
  EXPECT_EQ(body[22], 0x4A);
  EXPECT_EQ(body[37], 0x09);
  // The last pad starts at 37 + 7 * 13 = 128, and its note is the third byte, at 130: 0x28 + 7 =
  // 0x2F.
  EXPECT_EQ(body[130], 0x2F);
}

TEST(ProtocolFramingTest, IdentityRequestIsTheUniversalOneToAllDevices) {
  Bytes request = SysEx::BuildIdentityRequest();
  EXPECT_EQ(request, (Bytes{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}));
  // The request already has both ends, so framing must leave it as it is.
  ASSERT_EQ(SysEx::FrameSysEx(request), S_OK);
  EXPECT_EQ(request, (Bytes{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}));
}

TEST(ProtocolFramingTest, FramingAddsOnlyMissingEnds) {
  struct Case {
    Bytes body;
    BVRESULT result;
    Bytes framed;
  };
  // F0 F7 passes although nothing lies between the ends, but a lone F0 or F7 fails. A refused
  // message keeps its content, and an empty one has its own error code.
  const Case cases[] = {
      {{0x01, 0x02}, S_OK, {0xF0, 0x01, 0x02, 0xF7}},
      {{0xF0, 0x01, 0x02}, S_OK, {0xF0, 0x01, 0x02, 0xF7}},
      {{0x01, 0x02, 0xF7}, S_OK, {0xF0, 0x01, 0x02, 0xF7}},
      {{0xF0, 0xF7}, S_OK, {0xF0, 0xF7}},
      {{0x41}, S_OK, {0xF0, 0x41, 0xF7}},
      {{0xF0}, E_FAIL, {0xF0}},
      {{0xF7}, E_FAIL, {0xF7}},
      {{}, E_INVALIDARG, {}},
  };
  for (const Case &c : cases) {
    Bytes message = c.body;
    EXPECT_EQ(SysEx::FrameSysEx(message), c.result);
    EXPECT_EQ(message, c.framed);
  }
  // The header comes without F0; framing adds that later, once the block follows.
  Bytes header = SysEx::BuildPresetHeader(0x57);
  EXPECT_EQ(header, (Bytes{kId1, kId2, kId3, 0x57, 0x01, 0x01, 0x07}));
}

TEST(ProtocolReplyTest, ValidReplyGivesTheBlockInIdOrder) {
  const Bytes block = DistinctBlock();
  Bytes reply = Reply(0x56, block);
  ASSERT_TRUE(SysEx::IsValidPresetReply(reply, 0x56));

  // The array must already hold all 133 values, since unpacking fills existing entries. Their ids
  // are checked below to have stayed in place.
  Array<ParamValue> values = ValuesOf(Bytes(133, 0x00));
  ASSERT_EQ(SysEx::UnpackPresetReply(reply, values), S_OK);
  for (uint32_t i = 0; i < values.GetCount(); ++i) {
    const ParamValue &value = values.ElementAt(i);
    uint32_t size = 0;
    const auto *data = static_cast<const uint8_t *>(value.mValue.GetData(size));
    ASSERT_EQ(value.mValue.GetType(), kVariantBuffer);
    ASSERT_EQ(size, 1u);
    EXPECT_EQ(data[0], block[i]) << "parameter " << i;
    EXPECT_EQ(value.mId, static_cast<int32_t>(i));
  }

  // The last byte is not examined: the port layer may hand over a message
  // without its F7.
  reply.back() = 0x00;
  EXPECT_TRUE(SysEx::IsValidPresetReply(reply, 0x56));
}

TEST(ProtocolReplyTest, MalformedRepliesAreRejected) {
  struct Case {
    const char *what;
    size_t index; // the byte changed, or the size when `resize` is set
    uint8_t byte;
    bool resize;
  };
  // Each row spoils one thing in a correct reply. The cut to 141 bytes drops just the F7, so only
  // the length is wrong there. The maker id rows flip one bit, which differs from the right byte
  // whatever that is.
  const Case cases[] = {
      {"short", 141, 0, true},
      {"long", 143, 0x00, true},
      {"no start byte", 0, 0x00, false},
      {"other maker id 1", 1, static_cast<uint8_t>(kId1 ^ 0x01), false},
      {"other maker id 2", 2, static_cast<uint8_t>(kId2 ^ 0x01), false},
      {"other maker id 3", 3, static_cast<uint8_t>(kId3 ^ 0x01), false},
      {"other model", 4, 0x57, false},
      {"echoed send command", 5, 0x01, false},
      {"other command 2", 6, 0x00, false},
      {"other command 3", 7, 0x01, false},
      {"status byte in the block", 8 + 60, 0x80, false},
      {"end byte in the block", 140, 0xF7, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Bytes reply = Reply(0x56, DistinctBlock());
    if (c.resize)
      reply.resize(c.index, c.byte);
    else
      reply[c.index] = c.byte;
    EXPECT_FALSE(SysEx::IsValidPresetReply(reply, 0x56));
  }
  // A correct reply checked after the model setting changed.
  EXPECT_FALSE(SysEx::IsValidPresetReply(Reply(0x56, DistinctBlock()), 0x57));
}

TEST(ProtocolReplyTest, UnpackingNeedsAWholeReplyAndTheWholeRange) {
  Array<ParamValue> values = ValuesOf(Bytes(133, 0x11));
  Bytes shortReply = Reply(0x56, DistinctBlock());
  shortReply.pop_back();
  // 141 bytes, one less than a whole reply; the next call has a whole reply but only 132 values to
  // fill.
  EXPECT_EQ(SysEx::UnpackPresetReply(shortReply, values), E_INVALIDARG);
  Array<ParamValue> fewer = ValuesOf(Bytes(132, 0x11));
  EXPECT_EQ(SysEx::UnpackPresetReply(Reply(0x56, DistinctBlock()), fewer), E_INVALIDARG);
  uint32_t size = 0;
  // The reply's first byte is 3, so a 0x11 still here shows that the refused call did not write
  // the first value.
  EXPECT_EQ(*static_cast<const uint8_t *>(values.ElementAt(0).mValue.GetData(size)), 0x11);
  EXPECT_EQ(*static_cast<const uint8_t *>(fewer.ElementAt(0).mValue.GetData(size)), 0x11);
}

TEST(ProtocolSendTest, ValuesThatAreNotOneDataByteRefuseTheWholeSend) {
  struct Case {
    const char *what;
    BVRESULT result;
    // Changes one thing in an otherwise valid array, so the result belongs to that change alone.
    void (*spoil)(Array<ParamValue> &values);
  };
  const Case cases[] = {
      {"byte above 7F", E_FAIL,
       [](Array<ParamValue> &values) {
         const uint8_t byte = 0x80;
         values.ElementAt(70).mValue.SetBuffer(&byte, 1);
       }},
      {"end byte", E_FAIL,
       [](Array<ParamValue> &values) {
         const uint8_t byte = 0xF7;
         values.ElementAt(132).mValue.SetBuffer(&byte, 1);
       }},
      {"list value", E_NOTIMPL,
       [](Array<ParamValue> &values) {
         Variant item;
         item.SetBuffer("\x01", 1);
         // The list's only item is a valid byte, so it is the list type that gets refused, with a
         // code of its own.
         values.ElementAt(3).mValue.SetList(&item, 1);
       }},
      {"integer value", E_FAIL,
       [](Array<ParamValue> &values) {
         // 5 would fit in a data byte, but a value that is not a buffer is refused and not
         // converted.
         const int32_t number = 5;
         values.ElementAt(3).mValue.SetRaw(kVariantInt32, &number, sizeof number);
       }},
      {"empty value", E_FAIL, [](Array<ParamValue> &values) { values.ElementAt(0).mValue.ClearToEmpty(); }},
      {"two-byte buffer", E_FAIL,
       [](Array<ParamValue> &values) { values.ElementAt(10).mValue.SetBuffer("\x01\x02", 2); }},
      {"empty buffer", E_FAIL, [](Array<ParamValue> &values) { values.ElementAt(10).mValue.SetBuffer(nullptr, 0); }},
      {"one value missing", E_FAIL,
       [](Array<ParamValue> &values) {
         ParamValue removed;
         // Leaves 132 values; the row below makes 134. The count must be exactly 133.
         values.RemoveItem(132, removed);
       }},
      {"one value too many", E_FAIL, [](Array<ParamValue> &values) { values.InsertItem(133, values.ElementAt(0)); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Array<ParamValue> values = ValuesOf(DefaultBlock());
    c.spoil(values);
    // A marker byte: a refused send must leave the caller's buffer untouched, even when the bad
    // value is the last one, at id 132.
    Bytes body = {0xAA};
    EXPECT_EQ(SysEx::BuildPresetSendBody(values, 0x56, body), c.result);
    EXPECT_EQ(body, Bytes{0xAA});
  }
}

} // namespace
} // namespace BV
