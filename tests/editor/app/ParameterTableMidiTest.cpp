// Every one of the 133 parameter bytes, between a simulated keyboard and the editor's views: what
// its editor shows for the keyboard's lowest, middle and highest value, and the byte that Send
// carries back once the editor was changed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "editor/app/EditorViewsFixture.h"
#include "editor/views/PanelEditors.h"
#include "platform/midi/MidiDevices.h"
#include "support/SimulatedKeyboard.h"

namespace BV::Test {
namespace {

using viewstest::Shown;
using Path = std::vector<const char16_t *>;
using Parameters = SimulatedKeyboard::Parameters;

// The editors of the pages and what they show for their lowest, a middle and their highest byte.
struct Kind {
  const char *name;
  uint8_t lowest, middle, highest;
  const char *lowestText, *middleText, *highestText;
};
const Kind kChannel{"channel", 0, 9, 15, "1", "10", "16"};
const Kind kTranspose{"transpose", 0, 12, 24, "-12", "0", "12"};
const Kind kCurve{"curve", 0, 3, 7, "Curve 1", "Curve 4", "Curve 8"};
const Kind kMessageType{"message type", 0, 2, 3, "Note", "CC Momentary", "Program Change"};
const Kind kVelocity{"fixed velocity", 0, 64, 127, "OFF", "64", "127"};
const Kind kNumber{"number", 0, 64, 127, "0", "64", "127"};
const Kind kNote{"note", 0, 60, 127, "0 C -1", "60 C 4", "127 G 9"};

// One parameter byte: its id, the path of its byte-value panel below the device view (the page
// and the control) and the kind of its editor.
struct Row {
  int32_t id;
  Path panel;
  const Kind *kind;
};

Path Page(const char16_t *page, Path rest) {
  Path path{u"tabControl", u"pageHolder", page};
  path.insert(path.end(), rest.begin(), rest.end());
  return path;
}

// The whole table, in id order.
std::vector<Row> AllParameters() {
  std::vector<Row> rows = {
      {0, Page(u"keybed", {u"transpose"}), &kTranspose},
      {1, Page(u"keybed", {u"midiChannel"}), &kChannel},
      {2, Page(u"keybed", {u"keybedCurve"}), &kCurve},
      {3, {u"globalPads", u"velocityCurve"}, &kCurve},
      {4, Page(u"wheelsAndSustain", {u"pitchWheel", u"midiChannel"}), &kChannel},
      {5, Page(u"wheelsAndSustain", {u"modWheel", u"midiChannel"}), &kChannel},
      {6, Page(u"wheelsAndSustain", {u"modWheel", u"ccNumber"}), &kNumber},
      {7, Page(u"wheelsAndSustain", {u"modWheel", u"min"}), &kNumber},
      {8, Page(u"wheelsAndSustain", {u"modWheel", u"max"}), &kNumber},
      {9, Page(u"wheelsAndSustain", {u"sustainPedal", u"midiChannel"}), &kChannel},
      {10, Page(u"wheelsAndSustain", {u"sustainPedal", u"ccNumber"}), &kNumber},
      {11, Page(u"wheelsAndSustain", {u"sustainPedal", u"pressed"}), &kNumber},
      {12, Page(u"wheelsAndSustain", {u"sustainPedal", u"released"}), &kNumber},
  };
  // Four knobs of four bytes from 13.
  const struct {
    const char16_t *name;
    const Kind *kind;
  } knob[] = {{u"midiChannel", &kChannel}, {u"ccNumber", &kNumber}, {u"min", &kNumber}, {u"max", &kNumber}};
  const char16_t *knobs[] = {u"knob1", u"knob2", u"knob3", u"knob4"};
  for (int32_t k = 0; k < 4; ++k)
    for (int32_t offset = 0; offset < 4; ++offset)
      rows.push_back({13 + 4 * k + offset, Page(u"knobs", {knobs[k], knob[offset].name}), knob[offset].kind});
  // Eight pads of thirteen bytes from 29, four on each pads page; the bank LSB comes before the MSB.
  const struct {
    Path path;
    const Kind *kind;
  } pad[] = {
      {{u"midiChannel"}, &kChannel},
      {{u"messageType"}, &kMessageType},
      {{u"notePanel", u"noteMidiNoteNumber"}, &kNote},
      {{u"notePanel", u"noteFixedVelocity"}, &kVelocity},
      {{u"ccTogglePanel", u"toggleCCNumber"}, &kNumber},
      {{u"ccTogglePanel", u"togglePressedValue1"}, &kNumber},
      {{u"ccTogglePanel", u"togglePressedValue2"}, &kNumber},
      {{u"ccMomentaryPanel", u"momentaryCCNumber"}, &kNumber},
      {{u"ccMomentaryPanel", u"momentaryPressedValue"}, &kNumber},
      {{u"ccMomentaryPanel", u"momentaryReleasedValue"}, &kNumber},
      {{u"programChangePanel", u"programNumber"}, &kNumber},
      {{u"programChangePanel", u"programLSB"}, &kNumber},
      {{u"programChangePanel", u"programMSB"}, &kNumber},
  };
  const char16_t *pads[] = {u"pad1", u"pad2", u"pad3", u"pad4"};
  for (int32_t p = 0; p < 8; ++p)
    for (int32_t offset = 0; offset < 13; ++offset) {
      Path path{pads[p % 4]};
      path.insert(path.end(), pad[offset].path.begin(), pad[offset].path.end());
      rows.push_back({29 + 13 * p + offset, Page(p < 4 ? u"pads1to4" : u"pads5to8", path), pad[offset].kind});
    }
  return rows;
}

// The editor's views with the engine of the program, and a keyboard on the tests' JACK server
// reached by the program's MIDI manager.
class ParameterTable : public EditorViews {
protected:
  void SetUp() override {
    FERROS_SKIP_WITHOUT_JACK();
    Platform::SetMidiApiChoice(Platform::MidiApiChoice::Jack);
    // As in the program, the views exist before the engine's first report of its values.
    Open();
    DeliverQueued();
    ASSERT_TRUE(mKeyboard.Plug()) << "the keyboard cannot join the JACK server";
    RCPtr<LRootModuleEngine> engine(mApplication->mEngine);
    mManager = LMidiManager::Create([engine] { return engine; }, nullptr,
                                    LMidiManager::Timing{300 * Platform::kTimeScale, 3, 50});
    mManager->ResumeStatusPolling();
    ASSERT_TRUE(mManager->IsConnected());
  }
  void TearDown() override {
    mManager = RCPtr<LMidiManager>();
    EditorViews::TearDown();
    Platform::SetMidiApiChoice(Platform::MidiApiChoice::Automatic);
  }

  RCPtr<LControl> PanelAt(const Path &path) const {
    RCPtr<LControl> control(mView);
    for (const char16_t *name : path)
      control = control ? control->FindChild(name) : RCPtr<LControl>();
    return control;
  }
  // The keyboard answers Get with the setting; the views show it.
  void Get(const Parameters &setting) {
    mKeyboard.SetParameters(setting);
    ASSERT_EQ(mManager->GetPresetFromMidiDevice(0), 0);
    DeliverQueued();
  }
  // The editor's changes reach the engine, then Send; the setting the keyboard took.
  Parameters Send() {
    DeliverQueued();
    mKeyboard.ClearReceived();
    EXPECT_EQ(mManager->SendPresetToMidiDevice(0), int32_t(SimulatedKeyboard::kPresetMessageSize));
    EXPECT_TRUE(mKeyboard.WaitForReceived(1, std::chrono::seconds(5))) << "nothing was sent";
    return mKeyboard.GetParameters();
  }

  SimulatedKeyboard mKeyboard{KeyboardModel::S};
  RCPtr<LMidiManager> mManager;
};

TEST_F(ParameterTable, EveryByteShowsInItsEditorAndIsSentAsChanged) {
  const std::vector<Row> rows = AllParameters();
  std::set<int32_t> ids;
  for (const Row &row : rows) EXPECT_TRUE(ids.insert(row.id).second) << "id " << row.id << " twice";
  ASSERT_EQ(ids.size(), SimulatedKeyboard::kParameterCount);
  ASSERT_EQ(*ids.rbegin(), int32_t(SimulatedKeyboard::kParameterCount) - 1);

  // The highest, middle and lowest bytes of every editor, in turn.
  const struct {
    const char *name;
    uint8_t Kind::*byte;
    const char *Kind::*text;
  } settings[] = {{"highest", &Kind::highest, &Kind::highestText},
                  {"middle", &Kind::middle, &Kind::middleText},
                  {"lowest", &Kind::lowest, &Kind::lowestText}};
  for (const auto &setting : settings) {
    Parameters bytes{};
    for (const Row &row : rows) bytes[size_t(row.id)] = row.kind->*setting.byte;
    Get(bytes);
    for (const Row &row : rows)
      EXPECT_EQ(Shown(PanelAt(row.panel)), row.kind->*setting.text)
          << setting.name << " byte of id " << row.id << " (" << row.kind->name << ")";
  }

  // Every editor changed from its lowest byte to one of its own, above it: Send carries each.
  Parameters expected{};
  for (const Row &row : rows) {
    expected[size_t(row.id)] = uint8_t(1 + row.id % row.kind->highest);
    EXPECT_TRUE(viewstest::Choose(PanelAt(row.panel), expected[size_t(row.id)])) << "id " << row.id;
  }
  const Parameters sent = Send();
  for (const Row &row : rows)
    EXPECT_EQ(int(sent[size_t(row.id)]), int(expected[size_t(row.id)]))
        << "id " << row.id << " (" << row.kind->name << ")";
}

// A keyboard byte that no item of a box stands for shows an empty box in place of the last
// choice, and goes back to the keyboard as it came until the user chooses an item.
TEST_F(ParameterTable, AByteWithoutAnItemShowsAnEmptyBoxAndIsSentBackUnchanged) {
  const std::vector<Row> rows = AllParameters();
  const struct {
    int32_t id;
    uint8_t byte;
    int32_t chosen;
  } cases[] = {
      {29, 96, 4},   // pad 1's MIDI channel
      {1, 40, 2},    // the keybed's MIDI channel
      {0, 30, 12},   // the keybed's transpose
      {2, 10, 5},    // the keybed's curve
      {3, 8, 6},     // the pads' curve
      {43, 7, 3},    // pad 2's message type
  };
  Parameters setting{};
  for (const Row &row : rows) setting[size_t(row.id)] = row.kind->middle;
  Get(setting);
  for (const auto &c : cases) setting[size_t(c.id)] = c.byte;
  Get(setting);
  for (const auto &c : cases) {
    const RCPtr<LControl> panel = PanelAt(rows[size_t(c.id)].panel);
    ASSERT_EQ(rows[size_t(c.id)].id, c.id) << "the table is in id order";
    EXPECT_EQ(Shown(panel), "") << "id " << c.id;
    if (const RCPtr<LComboBox> combo = RCPtr<LComboBox>::DynamicCast(panel->FindChild(u"comboBox"))) {
      EXPECT_EQ(combo->GetSelectedIndex(), -1) << "id " << c.id;
    }
  }
  EXPECT_EQ(Send(), setting);

  for (const auto &c : cases) {
    EXPECT_TRUE(viewstest::Choose(PanelAt(rows[size_t(c.id)].panel), c.chosen)) << "id " << c.id;
    setting[size_t(c.id)] = uint8_t(c.chosen);
  }
  EXPECT_EQ(Send(), setting);
}

}  // namespace
}  // namespace BV::Test
