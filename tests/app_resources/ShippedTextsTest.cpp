/*
 * Loads the application's and the framework's string tables and compares them with the texts,
 * lists and ids written out here, so an edit that changes or drops one of them fails a test. The
 * fixture fills a reader before a test body runs, and the tests then only read from it. Its two
 * helpers turn table contents into std::string values: one fetches a single text, the other a
 * whole table in id order. The tests build on these to cover the load result, exact wording, lists
 * whose position carries meaning, and the complete id set of the framework table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/controlbase/StringTableReader.h"
#include "framework/core/Array.h"
#include "framework/core/StringTable.h"

namespace {

using BV::LStringTable;
using BV::WString;

// Returns an owning std::string, built before the temporary NString is destroyed at the end of the
// statement, so no caller holds a pointer into that temporary.
std::string Text(const WString &text) { return BV::NString(text).GetChars(); }

// GoogleTest creates a new fixture object for each test, so the tables are loaded afresh every
// time and no test depends on what another one did to the reader.
class ShippedTextsTest : public ::testing::Test {
protected:
  // A fatal ASSERT in SetUp makes GoogleTest skip the test body, so a failed load is reported once
  // here instead of as a long run of missing texts.
  void SetUp() override {
    // An American user: the documents hold English only, so the loader falls back to it.
    ASSERT_EQ(mReader.LoadStringTables(u"::APP_STRINGS", u"::FRAMEWORK_STRINGS", 0x0409, mApplicationName), S_OK);
  }

  // The text of an id in a table, or "<missing>".
  std::string Lookup(const char *table, const char *id) const {
    // A local counted pointer keeps the table referenced until its text has been copied out below.
    const BV::RCPtr<LStringTable> strings = mReader.GetStringTable(WString(table));
    WString text;
    // The null check comes first because the second half dereferences the pointer. An unknown
    // table and an unknown id give the same marker, while an entry whose text is empty still
    // returns "", so callers can tell absent from blank.
    if (!strings || !strings->GetString(WString(id), text))
      return "<missing>";
    return Text(text);
  }

  // The texts of a table in id order, and whether every id is an "ITEM." entry.
  std::vector<std::string> ItemsInIdOrder(const char *table, bool &onlyItems) const {
    std::vector<std::string> texts;
    // Set before the early return, so the caller's flag has a defined value even when the table
    // does not exist. In that case the flag stays true and the empty list is what gives the
    // missing table away.
    onlyItems = true;
    const BV::RCPtr<LStringTable> strings = mReader.GetStringTable(WString(table));
    if (!strings)
      return texts;
    BV::Array<LStringTable::Entry> entries;
    strings->GetSortedEntries(entries);
    for (const LStringTable::Entry &entry : entries) {
      // Searching backwards from position 0 can only match at the very start, so this is a prefix
      // test: "ITEM.00" gives 0, while "LABEL" gives npos. The leading onlyItems makes the flag
      // stay false once one id has failed.
      onlyItems = onlyItems && Text(entry.mFirst).rfind("ITEM.", 0) == 0;
      // The text is added even when its id is not an item, so a stray entry also shows up in the
      // caller's comparison of the lists.
      texts.push_back(Text(entry.mSecond));
    }
    return texts;
  }

  BV::StringTableReader mReader;
  // Filled by LoadStringTables in SetUp; it is empty until then.
  WString mApplicationName;
};

// The request was for 0x0409, whose low ten bits are the primary language 0x009 and whose higher
// bits select the United States variant. Expecting 0x0009 therefore checks that the reader reports
// the language it fell back to, not the one it was asked for.
TEST_F(ShippedTextsTest, LoadWithoutErrorInEnglish) {
  EXPECT_EQ(mReader.GetLastError(), "");
  EXPECT_EQ(mReader.GetLanguageId(), 0x0009);
  EXPECT_EQ(mApplicationName, u"PresetEditor");
}

// The comparison is exact, so double blanks, a trailing blank, placeholders such as "%d" and the
// bars inside menu texts all count. Changing a shipped text means changing its row here as well.
TEST_F(ShippedTextsTest, HoldTheGivenTextsVerbatim) {
  // Five different load failures share this one text, so it is written once and used in five rows.
  const std::string notCompatible = "Program file is not compatible with this vesion of the preset editor";
  // Most table names here are a dotted path, a bar and a last name. This one has nothing before
  // the bar, and the bar still belongs to the name.
  const char *app = "|PresetEditor";
  const char *menu = "PresetEditor.MainControl|mainMenu";
  const char *shortcuts = "PresetEditor.MainControl.DeviceView.ShortcutButtonsPanel";
  const char *parameter = "PresetEditor.ParameterControl.";
  // The table name is a std::string because many rows build it by concatenation; a plain pointer
  // into such a temporary would dangle once the row was initialised. The ids are literals, so a
  // pointer is enough for them.
  const struct {
    std::string table;
    const char *id;
    std::string text;
  } texts[] = {
      {app, "LOAD_PRESET_DIALOG_TITLE", "Select Program File"},
      {app, "SAVE_PRESET_DIALOG_TITLE", "Select Save Location"},
      {app, "CONTROL_PANEL_SETTINGS_FILTER_SEGMENT_1", "Ferros Rev2 Preset Editor (*."},
      {app, "CONTROL_PANEL_SETTINGS_FILTER_SEGMENT_2", "|All Files (*.*)|*.*"},
      {app, "LABEL_GET_PRESET_SUCEESS_MSGBOX_CAPTION", "Retrieve Settings"},
      {app, "LABEL_GET_PRESET_SUCEESS_MSGBOX_TEXT", "Settings have been successfully retrieved."},
      {app, "LABEL_GET_PRESET_FAILED_MSGBOX_CAPTION", "Retrieve Settings Error"},
      {app, "LABEL_GET_PRESET_FAILED_MIDI_ERROR_MSGBOX_TEXT",
       "Error retrieving settings from device.  Connect controller and try again."},
      {app, "LABEL_GET_PRESET_FAILED_FW_COMPATIBILITY_ERROR_MSGBOX_TEXT",
       "The firmware version of your Oskeva Ferros Rev2 Keyboard needs to be updated. Visit the Oskeva website "
       "for the latest firmware updates."},
      {app, "LABEL_SEND_PRESET_SUCEESS_MSGBOX_CAPTION", "Send Success"},
      {app, "LABEL_SEND_PRESET_SUCEESS_MSGBOX_TEXT", "Settings has been sent successfully to the device."},
      {app, "LABEL_SEND_PRESET_FAILED_MSGBOX_CAPTION", "Send Settings Error"},
      {app, "LABEL_SEND_PRESET_FAILED_MIDI_ERROR_MSGBOX_TEXT",
       "Error connecting to device. Verify your Oskeva Ferros Rev2 Keyboard is connected to the computer and try "
       "again."},
      {app, "LABEL_SEND_PRESET_FAILED_FW_COMPATIBILITY_ERROR_MSGBOX_TEXT",
       "The firmware version of the device is not compatible. "},
      {app, "SETTINGS_FILE_LOAD_CAPTION", "Program File Load"},
      {app, "SETTINGS_FILE_LOAD_OLDER_MESSAGE", notCompatible},
      {app, "SETTINGS_FILE_LOAD_NEWER_MESSAGE", notCompatible},
      {app, "SETTINGS_FILE_LOAD_CORRUPT_MESSAGE", notCompatible},
      {app, "SETTINGS_FILE_LOAD_WRONG_DEVICE_MESSAGE", notCompatible},
      {app, "SETTINGS_FILE_TRANSLATION_FAILURE_MESSAGE", notCompatible},
      {app, "SETTINGS_FILE_SAVE_CAPTION", "Program File Save"},
      {app, "SETTINGS_FILE_SAVE_FAILED_MESSAGE", "The program file could not be saved."},
      {app, "LABEL_OPEN_USERGUIDE_FILE_FAILED_MSGBOX_CAPTION", "Open User Guide Failed"},
      {app, "LABEL_OPEN_USERGUIDE_FILE_FAILED_MSGBOX_TEXT", "The user guide failed to open."},
      {app, "GHK.NID_EDIT_DELETE_REQ", "VKEY_DELETE"},
      {app, "GHK_WIN.NID_EDIT_COPY_REQ", "Ctrl+VKEY_C"},
      {app, "GHK_WIN.NID_EDIT_CUT_REQ", "Ctrl+VKEY_X"},
      {app, "GHK_WIN.NID_EDIT_PASTE_REQ", "Ctrl+VKEY_V"},
      {app, "GHK_WIN.NID_MENU_FILE_LOAD_PRESET_FROM_FILE", "Ctrl+VKEY_O"},
      {app, "GHK_WIN.NID_MENU_FILE_SAVE_PRESET_TO_FILE", "Ctrl+VKEY_S"},
      {app, "GHK_MAC.NID_MENU_FILE_LOAD_PRESET_FROM_FILE", "COMMAND+VKEY_O"},
      {app, "GHK_MAC.NID_MENU_FILE_SAVE_PRESET_TO_FILE", "COMMAND+VKEY_S"},
      {app, "GHK_MAC.NID_EDIT_COPY_REQ", "COMMAND+VKEY_C"},
      {app, "GHK_MAC.NID_EDIT_CUT_REQ", "COMMAND+VKEY_X"},
      {app, "GHK_MAC.NID_EDIT_PASTE_REQ", "COMMAND+VKEY_V"},
      {menu, "MENU_LABEL.00", "File"},
      {menu, "MENU_LABEL.01", "Help"},
      {menu, "CONTEXT_MENU0.00.NID_MENU_FILE_SEND_PRESET_TO_DEVICE",
       "Send Settings | Send this preset to the controller."},
      {menu, "CONTEXT_MENU0.01.NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE", "Get Settings | Get preset from the controller"},
      {menu, "CONTEXT_MENU0.02.-", "-"},
      {menu, "CONTEXT_MENU0.03.NID_MENU_FILE_LOAD_PRESET_FROM_FILE", "Open Settings | Open Settings from disk."},
      {menu, "CONTEXT_MENU0.04.NID_MENU_FILE_SAVE_PRESET_TO_FILE", "Save Settings | Save Settings to disk"},
      {menu, "CONTEXT_MENU0.05.-", "-"},
      {menu, "CONTEXT_MENU0.06.NID_MENU_FILE_EXIT_REQ", "Exit|Exit Oskeva Ferros Rev2 Preset Editor"},
      {menu, "CONTEXT_MENU1.00.NID_MENU_HELP_OPEN_USER_GUIDE_REQ", "Open User Guide | Open User Guide on web"},
      {menu, "CONTEXT_MENU1.01.NID_MENU_HELP_ABOUT_REQ", "About | About Oskeva Ferros Rev2 Preset Editor"},
      {"PresetEditor|dialogAbout", "LABEL", "About Oskeva Ferros Rev2 Preset Editor"},
      {"PresetEditor.MainControl.DeviceView|deviceSelectionLabel", "LABEL", "SELECT MODEL:"},
      {std::string(shortcuts) + "|getButton", "TOOLTIP", "Get Settings from Device"},
      {std::string(shortcuts) + "|sendButton", "TOOLTIP", "Send Settings to Device"},
      {std::string(shortcuts) + "|loadButton", "TOOLTIP", "Open Settings file from disk"},
      {std::string(shortcuts) + "|saveButton", "TOOLTIP", "Save Settings file to disk."},
      {"PresetEditor.KeybedEditPanel|label", "LABEL", "Keybed"},
      {"PresetEditor.GlobalPadsEditPanel|label", "LABEL", "All Pads"},
      {"PresetEditor.WheelsAndSustainEditPanel.PitchWheelEditPanel|label", "LABEL", "Pitch Wheel"},
      {"PresetEditor.WheelsAndSustainEditPanel.ModWheelEditPanel|label", "LABEL", "Mod Wheel"},
      {"PresetEditor.WheelsAndSustainEditPanel.SustainEditPanel|label", "LABEL", "Sustain Pedal"},
      {"PresetEditor.KnobEditPanel|label", "LABEL", "KNOB %d"},
      {"PresetEditor.PadsEditPanel.PadEditPanel|label", "LABEL", "PAD %d"},
      {std::string(parameter) + "MidiChannel|label", "LABEL", "MIDI Channel"},
      {std::string(parameter) + "KeyboardTranspose|label", "LABEL", "Transpose"},
      {std::string(parameter) + "KeybedCurve|label", "LABEL", "Curve"},
      {std::string(parameter) + "PadsVelocityCurvePanel|label", "LABEL", "Pad Curve"},
      {std::string(parameter) + "PadTypeValuePanel|label", "LABEL", "Message Type"},
      {std::string(parameter) + "NoteFixedValocityPanel|label", "LABEL", "Fixed Velocity"},
      {std::string(parameter) + "MidiNote|label", "LABEL", "Note"},
      {std::string(parameter) + "CCValuePanel|label", "LABEL", "CC"},
      {std::string(parameter) + "MinValuePanel|label", "LABEL", "Min"},
      {std::string(parameter) + "MaxValuePanel|label", "LABEL", "Max"},
      {std::string(parameter) + "PressedValuePanel|label", "LABEL", "Press"},
      {std::string(parameter) + "ReleasedValuePanel|label", "LABEL", "Release"},
      {std::string(parameter) + "TogglePressedValue|label", "LABEL", "Press 1"},
      {std::string(parameter) + "TogglePressedValue|label", "LABEL_PRESS_1", "Press 1"},
      {std::string(parameter) + "TogglePressedValue|label", "LABEL_PRESS_2", "Press 2"},
      {std::string(parameter) + "ProgramNumber|label", "LABEL", "Program"},
      {std::string(parameter) + "ProgramMSB|label", "LABEL", "MSB"},
      {std::string(parameter) + "ProgramLSB|label", "LABEL", "LSB"},
      {std::string(parameter) + "NoteFixedValocityPanel|comboBox", "ITEM.00", "OFF"},
      {"PresetEditor.CurveComboView.View|defaultPadCurveLabel", "LABEL", "Pad Default"},
      {"PresetEditor.CurveComboView.View|defaultKeyCurveLabel", "LABEL", "Key Default"},
      {"Framework", "STARTUP_ERROR", "The application encountered problems during startup and will now close."},
      {"Framework", "STARTUP_ERROR_CAPTION", "Error"},
      {"Framework", "EXCEPTION_ID",
       "The application encountered problems during startup and will now close.  (Error code = %d)"},
      {"Framework", "EDIT_CUT", "Cut"},
      {"Framework", "EDIT_COPY", "Copy"},
      {"Framework", "EDIT_PASTE", "Paste"},
      {"Framework", "EDIT_DELETE", "Delete"},
  };
  // EXPECT lets the loop go on after a mismatch, so one run lists all differing rows. The streamed
  // table and id tell which row failed, and an absent entry appears as "<missing>" in place of its
  // text.
  for (const auto &text : texts)
    EXPECT_EQ(Lookup(text.table.c_str(), text.id), text.text) << text.table << " " << text.id;
}

// For these tables a wrong order or an extra entry matters as much as a wrong text, because it
// would shift the positions that follow. Whole vectors are compared, which checks length, order
// and wording together.
TEST_F(ShippedTextsTest, ListsReadByPositionHoldOnlyItemsInOrder) {
  // Both ends are included: numbers(-1, 9) gives the eleven texts "-1", "0" up to "9", and
  // numbers(-12, 12) gives twenty-five. A first value above the last gives an empty list.
  const auto numbers = [](int first, int last) {
    std::vector<std::string> texts;
    for (int i = first; i <= last; ++i)
      texts.push_back(std::to_string(i));
    return texts;
  };
  // Becomes "Curve 1" to "Curve 8"; the keybed and the pad lists below must both match it.
  std::vector<std::string> curves;
  for (const std::string &number : numbers(1, 8))
    curves.push_back("Curve " + number);
  const std::string parameter = "PresetEditor.ParameterControl.";
  // The items column is a vector so that literal lists and generated ones can stand in the same
  // table.
  const struct {
    std::string table;
    std::vector<std::string> items;
  } lists[] = {
      {"PresetEditor.MidiNoteSelector|noteNameLabel",
       {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"}},
      {"PresetEditor.MidiNoteSelector|octaveNameLabel", numbers(-1, 9)},
      {parameter + "MidiChannel|comboBox", numbers(1, 16)},
      {parameter + "KeyboardTranspose|comboBox", numbers(-12, 12)},
      {parameter + "PadTypeValuePanel|comboBox", {"Note", "CC Toggle", "CC Momentary", "Program Change"}},
      {parameter + "KeybedCurve|parameterControl", curves},
      {parameter + "PadsVelocityCurvePanel|parameterControl", curves},
  };
  for (const auto &list : lists) {
    // Only a starting value: ItemsInIdOrder overwrites it.
    bool onlyItems = false;
    // This call must run before the next expectation, since it is what sets onlyItems. A table
    // that is not found returns an empty vector and fails here, because no expected list is empty.
    EXPECT_EQ(ItemsInIdOrder(list.table.c_str(), onlyItems), list.items) << list.table;
    EXPECT_TRUE(onlyItems) << list.table << " holds an id that is not an ITEM entry";
  }
}

// Checks the table in both directions: the count catches an id that was added, and the lookups
// catch one that was dropped or left blank. The placeholder checks at the end compare positions
// only; the exact wording of EXCEPTION_ID, with its "%d", is pinned by HoldTheGivenTextsVerbatim.
TEST_F(ShippedTextsTest, FrameworkHasEveryIdInEnglish) {
  // The ids must be distinct, because the number of elements is compared with the number of
  // entries in the table. A new framework text needs a new element here.
  const char *ids[] = {
      "UNDO_IN_PROGRESS", "REDO_IN_PROGRESS", "EXCEPTION_ID", "EDIT_CUT", "EDIT_COPY", "EDIT_PASTE", "EDIT_DELETE",
      "STARTUP_ERROR", "STARTUP_ERROR_CAPTION", "ERRORPNG_OPEN", "ERRORPNG_NOT_PNG", "ERRORPNG_READ_STRUCT",
      "ERRORPNG_INFO_STRUCT_READ", "ERRORPNG_INIT_IO", "ERRORPNG_READ_IMAGE", "ERRORPNG_OPEN_FOR_WRITING",
      "ERRORPNG_WRITE_STRUCT", "ERRORPNG_INFO_STRUCT_WRITE", "ERRORPNG_WRITE_HEADER", "ERRORPNG_WRITE_BYTES",
      "ERRORPNG_END_OF_WRITE", "GL_ERROR_CAPTION", "GL_ERROR_MESSAGE_GET_PROC_ADDRESS",
      "GL_ERROR_MESSAGE_MAKE_CONTEXT_CURRENT", "GL_ERROR_MESSAGE_SET_PIXEL_FORMAT", "GL_ERROR_MESSAGE_CREATE_CONTEXT",
      "GL_ERROR_MESSAGE_CHOOSE_PIXEL_FORMAT", "GL_ERROR_UPDATE_DRIVER", "HOURS_SINGULAR", "HOURS_PLURAL",
      "MINUTES_SINGULAR", "MINUTES_PLURAL", "SECONDS_SINGULAR", "SECONDS_PLURAL", "REMAINING"};
  const BV::RCPtr<LStringTable> framework = mReader.GetStringTable(u"Framework");
  // Must be fatal, as the pointer is dereferenced right below.
  ASSERT_TRUE(framework);
  BV::Array<LStringTable::Entry> entries;
  framework->GetSortedEntries(entries);
  // With equal counts and each listed id found, the table can hold nothing beyond this list.
  EXPECT_EQ(entries.GetCount(), std::size(ids));
  for (const char *id : ids) {
    // Absent and blank are separate expectations, so the failure message shows which of the two
    // happened.
    const std::string text = Lookup("Framework", id);
    EXPECT_NE(text, "<missing>") << id;
    EXPECT_NE(text, "") << id;
  }
  // The message boxes fill these in with the error's numbers: one "%d" for the error id; the GL
  // texts take the error code and the system's text for it.
  EXPECT_EQ(Lookup("Framework", "EXCEPTION_ID").find('%'), Lookup("Framework", "EXCEPTION_ID").rfind('%'));
  // Printf-style arguments are matched by position, so a text with "%s" ahead of "%d" would pair
  // each placeholder with the wrong argument.
  for (const char *id : {"GL_ERROR_MESSAGE_GET_PROC_ADDRESS", "GL_ERROR_MESSAGE_MAKE_CONTEXT_CURRENT"}) {
    const std::string text = Lookup("Framework", id);
    // A text like "Error %d: %s" gives 6 < 10 and passes. A missing "%d" yields npos, the largest
    // value, and fails the first comparison. A missing "%s" would pass it, since any position is
    // below npos, so the second condition is needed.
    EXPECT_TRUE(text.find("%d") < text.find("%s") && text.find("%s") != std::string::npos) << id;
  }
}

}  // namespace
