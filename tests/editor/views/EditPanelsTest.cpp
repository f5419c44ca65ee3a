/*
 * Drives the edit panels of the shipped window tree in both directions. Engine bytes go in through
 * mRoot->Apply, which finds the module by id, and are read back as the text an editor shows;
 * changes made on the editors come back as entries in mRoot->mReports, whose last field tells an
 * echo of Apply from a user's change. Ids are kFirstId plus an offset: the keybed takes 0 to 2,
 * the global pad curve 3, the wheels and pedal 4 to 12, the knobs four each from 13 and the pads
 * thirteen each from 29. Since reports accumulate, they are cleared after any preparing step and
 * before the step under test.
 */
#include <string>
#include <vector>

#include "EditPanelsFixture.h"

namespace viewstest {
namespace {

using Path = std::vector<const char16_t *>;

// Builds a path below the device view, where At starts looking. An empty rest names the page
// itself, as in Page(u"keybed", {}). The global pads lie outside the tab control, so their paths
// are written out in full.
Path Page(const char16_t *page, std::vector<const char16_t *> rest) {
  Path path{u"tabControl", u"pageHolder", page};
  path.insert(path.end(), rest.begin(), rest.end());
  return path;
}

// SetUp builds the tree anew for each test, so no value or report carries over from one test to
// the next, though it does from one row to the next within a test.
class EditPanelsTest : public EditPanelsFixture {};

// An engine value for an id shows in the editor bound to it; the editor's report of it is the
// echo of the value being applied (which the main control holds back), and the same value once
// more changes and reports nothing.
TEST_F(EditPanelsTest, EngineValuesShowInTheEditorOfTheirId) {
  struct Row {
    int32_t offset;
    uint8_t byte;
    Path panel;
    const char *shown;
  };
  // Offsets follow from the blocks: knob 3 starts at 13 + 2 * 4 = 21, so its min is 23; pad2 of
  // pads5to8 is the sixth pad and starts at 29 + 5 * 13 = 94, so its note is 96. The shown text is
  // often shifted from the byte: transpose shows byte - 12, channels and curves show byte + 1.
  const Row rows[] = {
      {0, 12, Page(u"keybed", {u"transpose"}), "0"},
      {0, 0, Page(u"keybed", {u"transpose"}), "-12"},
      {0, 24, Page(u"keybed", {u"transpose"}), "12"},
      {1, 15, Page(u"keybed", {u"midiChannel"}), "16"},
      {1, 0, Page(u"keybed", {u"midiChannel"}), "1"},
      {2, 4, Page(u"keybed", {u"keybedCurve"}), "Curve 5"},
      {3, 7, {u"globalPads", u"velocityCurve"}, "Curve 8"},
      {4, 9, Page(u"wheelsAndSustain", {u"pitchWheel", u"midiChannel"}), "10"},
      {8, 100, Page(u"wheelsAndSustain", {u"modWheel", u"max"}), "100"},
      {9, 3, Page(u"wheelsAndSustain", {u"sustainPedal", u"midiChannel"}), "4"},
      {12, 127, Page(u"wheelsAndSustain", {u"sustainPedal", u"released"}), "127"},
      {23, 100, Page(u"knobs", {u"knob3", u"min"}), "100"},
      {24, 20, Page(u"knobs", {u"knob3", u"max"}), "20"},
      {40, 5, Page(u"pads1to4", {u"pad1", u"programChangePanel", u"programLSB"}), "5"},
      {41, 6, Page(u"pads1to4", {u"pad1", u"programChangePanel", u"programMSB"}), "6"},
      {75, 42, Page(u"pads1to4", {u"pad4", u"ccMomentaryPanel", u"momentaryCCNumber"}), "42"},
      {96, 60, Page(u"pads5to8", {u"pad2", u"notePanel", u"noteMidiNoteNumber"}), "60 C 4"},
      {97, 0, Page(u"pads5to8", {u"pad2", u"notePanel", u"noteFixedVelocity"}), "OFF"},
      {97, 64, Page(u"pads5to8", {u"pad2", u"notePanel", u"noteFixedVelocity"}), "64"},
      {125, 127, Page(u"pads5to8", {u"pad4", u"ccTogglePanel", u"togglePressedValue1"}), "127"},
      {132, 9, Page(u"pads5to8", {u"pad4", u"programChangePanel", u"programMSB"}), "9"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE("offset " + std::to_string(row.offset) + ", byte " + std::to_string(row.byte));
    const int32_t id = kFirstId + row.offset;
    // Puts a different byte in first, because a value equal to the current one is not reported and
    // the row's byte might already be there.
    mRoot->Apply(id, Byte(row.byte == 1 ? 2 : 1));
    mRoot->mReports.clear();
    mRoot->Apply(id, Byte(row.byte));
    EXPECT_EQ(Shown(At(row.panel)), row.shown);
    // One entry only, marked true because the panel reports from within Apply, while the root's
    // applying flag is still set.
    EXPECT_EQ(mRoot->mReports, (std::vector<Report>{{id, row.byte, true}}));
    mRoot->mReports.clear();
    mRoot->Apply(id, Byte(row.byte));
    EXPECT_TRUE(mRoot->mReports.empty()) << "an unchanged value is not reported";
    EXPECT_EQ(Shown(At(row.panel)), row.shown);
  }
}

// A byte that no item of a box stands for shows an empty box, whatever it showed before, and
// changes nothing but the echo of the value being applied; a byte with an item shows it again.
TEST_F(EditPanelsTest, AValueWithNoItemShowsAnEmptyBox) {
  struct Row {
    Path panel;
    int32_t offset;
    uint8_t withItem;
    const char *itemText;
    uint8_t withoutItem;
  };
  // Some bytes lie just past the last item: channels end at byte 15 ("16"), so 16 has none;
  // transpose ends at 24 ("12"), so 25 has none; the global curve ends at 7 ("Curve 8"), so 8 has
  // none.
  const Row rows[] = {
      {Page(u"pads1to4", {u"pad1", u"midiChannel"}), 29, 4, "5", 96},
      {Page(u"keybed", {u"midiChannel"}), 1, 4, "5", 16},
      {Page(u"keybed", {u"transpose"}), 0, 4, "-8", 25},
      {Page(u"pads1to4", {u"pad1", u"messageType"}), 30, 1, "CC Toggle", 7},
      {Page(u"keybed", {u"keybedCurve"}), 2, 4, "Curve 5", 10},
      {{u"globalPads", u"velocityCurve"}, 3, 4, "Curve 5", 8},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE("offset " + std::to_string(row.offset) + ", byte " + std::to_string(row.withoutItem));
    const int32_t id = kFirstId + row.offset;
    // Gives the box a known text first, so that the empty text expected afterwards can only come
    // from clearing it.
    mRoot->Apply(id, Byte(row.withItem));
    ASSERT_EQ(Shown(At(row.panel)), row.itemText);
    mRoot->mReports.clear();
    mRoot->Apply(id, Byte(row.withoutItem));
    EXPECT_EQ(Shown(At(row.panel)), "");
    // A panel without a child named comboBox is judged by its shown text alone.
    if (const RCPtr<LComboBox> combo = RCPtr<LComboBox>::DynamicCast(At(row.panel)->FindChild(u"comboBox"))) {
      EXPECT_EQ(combo->GetSelectedIndex(), -1);
    }
    // The number of reports is left open; what matters is that emptying the box never sends a byte
    // as if the user had chosen it, which would overwrite the engine's value.
    for (const Report &report : mRoot->mReports)
      EXPECT_TRUE(report.whileApplying) << "a value reported that is not the engine's: " << report;
    // Checks that the empty state is not sticky: the earlier byte must select its item again.
    mRoot->Apply(id, Byte(row.withItem));
    EXPECT_EQ(Shown(At(row.panel)), row.itemText);
  }
}

// A value of another length, or for an id next to a module's own, changes no editor.
TEST_F(EditPanelsTest, ValuesOfAnotherLengthOrIdChangeNothing) {
  const Path transpose = Page(u"keybed", {u"transpose"});
  // Byte 12 shows as "0", the text the transpose editor must still have at the end.
  mRoot->Apply(kFirstId, Byte(12));
  mRoot->mReports.clear();
  // If the length were ignored and the first byte used, transpose would show 3 - 12 = "-9".
  const uint8_t two[2] = {3, 4};
  Variant twoBytes;
  twoBytes.SetBuffer(two, 2);
  const RCPtr<LVariantBufferSetterParameterPanel> panel = At<LVariantBufferSetterParameterPanel>(transpose);
  ASSERT_TRUE(panel);
  // Called on the panel itself to see the result code, which Apply discards. Two bytes and an
  // empty value are both refused.
  EXPECT_EQ(panel->SetValue(twoBytes), E_FAIL);
  EXPECT_EQ(panel->SetValue(Variant()), E_FAIL);
  // The keybed's three ids end where the global pad setting begins.
  const RCPtr<LKeybedEditPanel> keybed = At<LKeybedEditPanel>(Page(u"keybed", {}));
  ASSERT_TRUE(keybed);
  // Calls the module directly, since Apply would look the id up and deliver it to the global pads
  // instead. An id outside the module's own is not an error: the result is 0 and nothing changes.
  EXPECT_EQ(keybed->SetParamValueLocal(ParamDescriptor(kFirstId + 3), Byte(0), true), 0);
  // Knob 3 owns offsets 21 to 24, so 25 is the first id past its end.
  const RCPtr<LKnobEditPanel> knob = At<LKnobEditPanel>(Page(u"knobs", {u"knob3"}));
  ASSERT_TRUE(knob);
  knob->SetParamValueLocal(ParamDescriptor(kFirstId + 25), Byte(0), true);  // knob 4's channel
  EXPECT_EQ(Shown(At(transpose)), "0");
  EXPECT_EQ(Shown(At(Page(u"knobs", {u"knob3", u"midiChannel"}))), "1");
  // The reports were cleared after the one valid value, so any entry here would come from the
  // calls that had to be ignored.
  EXPECT_TRUE(mRoot->mReports.empty());
}

// A user's change of an editor reaches the root once, as the byte of the editor's id.
TEST_F(EditPanelsTest, AUserChangeIsReportedOnceAsTheByteOfItsId) {
  // The ways a user changes an editor: choosing an item of a combo box, typing a number, or
  // pressing a button of the curve picker.
  enum class Action { kSelect, kType, kCurve };
  struct Row {
    Path editor;  // the combo box, number, note selector or curve button
    Action action;
    // The item index for kSelect and the number to type for kType; kCurve does not use it, as the
    // path already names the button.
    int32_t argument;
    int32_t offset;
    int32_t byte;
  };
  // For the combo boxes the item index equals the byte sent. Curve buttons are numbered from 1 and
  // bytes from 0, so curve3Button sends 2 and curve8Button sends 7.
  const Row rows[] = {
      {Page(u"keybed", {u"transpose", u"comboBox"}), Action::kSelect, 12, 0, 12},
      {Page(u"keybed", {u"midiChannel", u"comboBox"}), Action::kSelect, 4, 1, 4},
      {Page(u"knobs", {u"knob3", u"ccNumber", u"parameterControl"}), Action::kType, 42, 22, 42},
      {Page(u"knobs", {u"knob3", u"min", u"parameterControl"}), Action::kType, 100, 23, 100},
      {Page(u"knobs", {u"knob3", u"max", u"parameterControl"}), Action::kType, 20, 24, 20},
      {Page(u"wheelsAndSustain", {u"sustainPedal", u"pressed", u"parameterControl"}), Action::kType, 0, 11, 0},
      {Page(u"wheelsAndSustain", {u"sustainPedal", u"released", u"parameterControl"}), Action::kType, 127, 12, 127},
      {Page(u"pads5to8", {u"pad2", u"notePanel", u"noteFixedVelocity", u"comboBox"}), Action::kSelect, 0, 97, 0},
      {Page(u"pads5to8", {u"pad2", u"notePanel", u"noteFixedVelocity", u"comboBox"}), Action::kSelect, 64, 97, 64},
      {Page(u"pads5to8", {u"pad2", u"messageType", u"comboBox"}), Action::kSelect, 1, 95, 1},
      {Page(u"pads1to4", {u"pad1", u"ccTogglePanel", u"toggleCCNumber", u"parameterControl"}), Action::kType, 7, 33, 7},
      {{u"globalPads", u"velocityCurve", u"parameterControl", u"view", u"curve3Button"}, Action::kCurve, 0, 3, 2},
      {Page(u"keybed", {u"keybedCurve", u"parameterControl", u"view", u"curve8Button"}), Action::kCurve, 0, 2, 7},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE("offset " + std::to_string(row.offset) + ", byte " + std::to_string(row.byte));
    const int32_t id = kFirstId + row.offset;
    // Leaves the editor on another value so that the action is a real change. The message type row
    // expects byte 1 and is therefore prepared with 2; the others are prepared with 1.
    mRoot->Apply(id, Byte(row.byte == 1 ? 2 : 1));
    mRoot->mReports.clear();
    const RCPtr<LControl> editor = At(row.editor);
    ASSERT_TRUE(editor);
    switch (row.action) {
      case Action::kSelect:
        RCPtr<LComboBox>::DynamicCast(editor)->SetSelection(row.argument);
        break;
      case Action::kType: {
        const RCPtr<LNumericUpDown> number = RCPtr<LNumericUpDown>::DynamicCast(editor);
        ASSERT_TRUE(number);
        TypeNumber(number, row.argument);
        break;
      }
      case Action::kCurve:
        // Moving the button to the top of its normalized range stands for pressing it.
        editor->SetNormalizedValue(1.0);
        break;
    }
    // The flag is false because no Apply is running. Comparing the whole list also catches a
    // change reported twice, for instance by both the editor and its panel.
    EXPECT_EQ(mRoot->mReports, (std::vector<Report>{{id, row.byte, false}}));
  }
  // The fixed velocity's items are "OFF" and the numbers.
  const RCPtr<LComboBox> velocity = At<LComboBox>(Page(u"pads5to8", {u"pad2", u"notePanel", u"noteFixedVelocity", u"comboBox"}));
  // Index and byte agree without a shift, with "OFF" taking the place of 0, which is why selecting
  // item 64 above sends 64.
  EXPECT_EQ(Narrow(velocity->GetItem(0).mData->ToString()), "OFF");
  EXPECT_EQ(Narrow(velocity->GetItem(64).mData->ToString()), "64");
  EXPECT_EQ(Narrow(velocity->GetItem(127).mData->ToString()), "127");
}

// A note typed into a pad's note selector goes out as the note, and the labels follow.
TEST_F(EditPanelsTest, ANoteTypedIsSentAndNamed) {
  // The sixth pad starts at offset 94 and its note is the third of its ids, hence the 96 expected
  // below.
  const Path selector = Page(u"pads5to8", {u"pad2", u"notePanel", u"noteMidiNoteNumber"});
  const RCPtr<LMidiNoteSelector> note = RCPtr<LMidiNoteSelector>::DynamicCast(At(selector)->FindChild(u"parameterControl"));
  ASSERT_TRUE(note);
  // Setting the text and validating it together make up the typing; the two steps must produce a
  // single report. No clearing is needed before them, as SetUp ends with an empty list.
  note->GetNumericUpDown()->GetTextBox()->SetText(u"61");
  note->GetNumericUpDown()->GetTextBox()->Validate();
  EXPECT_EQ(mRoot->mReports, (std::vector<Report>{{kFirstId + 96, 61, false}}));
  // The note's name is refreshed along with its number: 61 is one semitone above 60, which shows
  // as "60 C 4".
  EXPECT_EQ(Shown(At(selector)), "61 C# 4");
}

// The message type the engine holds shows exactly one of a pad's four sub-panels.
TEST_F(EditPanelsTest, TheMessageTypeShowsOneSubPanel) {
  struct Row {
    uint8_t type;
    const char16_t *visible;
    int32_t selected;
  };
  // Type 1 comes first so that the row for 0 is a change back to the note panel and not just the
  // initial state. Type 7 has no item: the box loses its selection (-1) while the note panel is
  // shown, and since it follows type 3 the panel really has to switch.
  const Row rows[] = {{1, u"ccTogglePanel", 1},       {0, u"notePanel", 0},     {2, u"ccMomentaryPanel", 2},
                      {3, u"programChangePanel", 3}, {7, u"notePanel", -1}};
  const RCPtr<LControl> pad = At(Page(u"pads1to4", {u"pad2"}));
  for (const Row &row : rows) {
    SCOPED_TRACE("type " + std::to_string(row.type));
    // 29 is the first pad's offset, 13 the ids per pad and 1 the message type's place within a
    // pad, which gives offset 43 for pad 2.
    mRoot->Apply(kFirstId + 29 + 13 + 1, Byte(row.type));
    int32_t visible = 0;
    for (const char16_t *name : {u"notePanel", u"ccTogglePanel", u"ccMomentaryPanel", u"programChangePanel"}) {
      const bool shown = pad->FindChild(name)->IsVisible(false);
      visible += shown ? 1 : 0;
      EXPECT_EQ(shown, WString(name) == row.visible) << Narrow(name);
    }
    // Guards against two panels being shown at once, or none, independently of the name comparison
    // above.
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(At<LComboBox>(Page(u"pads1to4", {u"pad2", u"messageType", u"comboBox"}))->GetSelectedIndex(), row.selected);
  }
}

// Binding numbers the panels from their module's first id and writes the knobs' and pads'
// numbers into their captions; the other captions stay as the texts give them.
TEST_F(EditPanelsTest, BindingNumbersPanelsAndCaptions) {
  // The sixth pad's rows walk through its block, 94 to 106: channel, type, two for the note panel,
  // three each for toggle and momentary, and three for the program change. There the LSB (105)
  // comes before the MSB (106).
  const struct {
    Path panel;
    int32_t offset;
  } bound[] = {
      {Page(u"keybed", {u"transpose"}), 0},
      {Page(u"keybed", {u"midiChannel"}), 1},
      {Page(u"keybed", {u"keybedCurve"}), 2},
      {{u"globalPads", u"velocityCurve"}, 3},
      {Page(u"wheelsAndSustain", {u"pitchWheel", u"midiChannel"}), 4},
      {Page(u"wheelsAndSustain", {u"modWheel", u"midiChannel"}), 5},
      {Page(u"wheelsAndSustain", {u"sustainPedal", u"released"}), 12},
      {Page(u"knobs", {u"knob3", u"midiChannel"}), 21},
      {Page(u"knobs", {u"knob3", u"max"}), 24},
      {Page(u"pads5to8", {u"pad2", u"midiChannel"}), 94},
      {Page(u"pads5to8", {u"pad2", u"messageType"}), 95},
      {Page(u"pads5to8", {u"pad2", u"notePanel", u"noteMidiNoteNumber"}), 96},
      {Page(u"pads5to8", {u"pad2", u"notePanel", u"noteFixedVelocity"}), 97},
      {Page(u"pads5to8", {u"pad2", u"ccTogglePanel", u"toggleCCNumber"}), 98},
      {Page(u"pads5to8", {u"pad2", u"ccTogglePanel", u"togglePressedValue2"}), 100},
      {Page(u"pads5to8", {u"pad2", u"ccMomentaryPanel", u"momentaryReleasedValue"}), 103},
      {Page(u"pads5to8", {u"pad2", u"programChangePanel", u"programNumber"}), 104},
      {Page(u"pads5to8", {u"pad2", u"programChangePanel", u"programLSB"}), 105},
      {Page(u"pads5to8", {u"pad2", u"programChangePanel", u"programMSB"}), 106},
  };
  for (const auto &each : bound) {
    SCOPED_TRACE("offset " + std::to_string(each.offset));
    const RCPtr<LVariantBufferSetterParameterPanel> panel = At<LVariantBufferSetterParameterPanel>(each.panel);
    ASSERT_TRUE(panel);
    // Reads the id the panel was bound to, so a wrong order within a module shows up here even if
    // the value texts happen to agree.
    EXPECT_EQ(panel->GetParamDescriptor().mId, kFirstId + each.offset);
  }
  // Pads are numbered across both pages, so pad2 of pads5to8 is captioned 4 + 2 = "Pad 6",
  // although its control name restarts at 1 on each page.
  const struct {
    Path label;
    const char *text;
  } captions[] = {
      {Page(u"knobs", {u"knob3", u"label"}), "Knob 3"},
      {Page(u"pads5to8", {u"pad2", u"label"}), "Pad 6"},
      {Page(u"pads1to4", {u"pad1", u"label"}), "Pad 1"},
      {Page(u"pads1to4", {u"pad1", u"ccTogglePanel", u"togglePressedValue1", u"label"}), "Press 1"},
      {Page(u"pads1to4", {u"pad1", u"ccTogglePanel", u"togglePressedValue2", u"label"}), "Press 2"},
      {Page(u"wheelsAndSustain", {u"pitchWheel", u"label"}), "Pitch Wheel"},
      {Page(u"wheelsAndSustain", {u"modWheel", u"label"}), "Mod Wheel"},
      {Page(u"wheelsAndSustain", {u"sustainPedal", u"label"}), "Sustain Pedal"},
      {Page(u"keybed", {u"label"}), "Keybed"},
      {{u"globalPads", u"label"}, "All Pads"},
      {Page(u"keybed", {u"midiChannel", u"label"}), "MIDI Channel"},
      {Page(u"pads1to4", {u"pad1", u"notePanel", u"noteFixedVelocity", u"label"}), "Fixed Velocity"},
  };
  for (const auto &each : captions) {
    const RCPtr<LControl> label = At(each.label);
    // Stops at a missing label with its expected text, since the next line dereferences it.
    ASSERT_TRUE(label) << each.text;
    EXPECT_EQ(Narrow(label->GetText()), each.text);
  }
}

}  // namespace
}  // namespace viewstest
