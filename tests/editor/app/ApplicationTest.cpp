#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "editor/app/Application.h"
#include "framework/application/WinApp.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/controls/Label.h"
#include "framework/controls/Panel.h"
#include "platform/resources/EmbeddedResources.h"
#include "support/TestFolders.h"

namespace BV::Test {
namespace {

void WriteResource(const char *name, const std::string &path) {
  const std::span<const uint8_t> bytes = Platform::FindEmbeddedResource("BVXML", name);
  ASSERT_FALSE(bytes.empty()) << name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

WString Wide(const std::string &text) {
  WString wide;
  Utf8ToUtf16(wide, text.c_str(), int32_t(text.size()));
  return wide;
}

// The program's texts and skins load from its embedded resources ("::") and from a folder holding
// the same documents as files; a folder without them fails.
TEST(LoadResources, FromTheEmbeddedResourcesAndFromAFolder) {
  TemporaryFolder folder;
  WriteResource("APP_STRINGS", folder / "StringTables.xml");
  WriteResource("FRAMEWORK_STRINGS", folder / "FrameworkStrings.xml");
  WriteResource("APP_SKINS", folder / "Skins.xml");
  TemporaryFolder empty;
  struct Case {
    WString path;
    bool loads;
  };
  for (const Case &c : {Case{kEmbeddedResourceFolder, true}, Case{Wide(folder.Path()), true}, Case{Wide(empty.Path()), false}}) {
    const RCPtr<LControlFactory> factory = LControlFactory::Create(u"Ferros Rev2 Editor");
    const BVRESULT result = factory->LoadResources(c.path, 0x0409);
    const std::string path = c.path.ToNarrowString().GetChars();
    if (!c.loads) {
      EXPECT_LT(result, 0) << path;
      continue;
    }
    EXPECT_EQ(result, S_OK) << path;
    EXPECT_EQ(factory->GetSkinCount(), 2u) << path;
    WString text;
    ASSERT_TRUE(factory->GetFrameworkStringTable()) << path;
    EXPECT_TRUE(factory->GetFrameworkStringTable()->GetString(u"STARTUP_ERROR", text)) << path;
    EXPECT_EQ(text, u"The application encountered problems during startup and will now close.");
  }
}

// The editor's start-up on the shipped resources, without a display, a MIDI system or a driver
// library: Alt+F4 requests the exit, the "GHK_WIN" shortcuts are loaded, the engine and the MIDI
// manager exist (the manager reaching the engine through the application), and the standard
// skin suits a screen of 96 dpi.
TEST(EditorApplication, StartsUpWithItsShortcutsEngineMidiManagerAndSkin) {
  TemporaryFolder folder;
  const ScopedVariable config("XDG_CONFIG_HOME", folder.Path().c_str());
  const ScopedVariable jack("JACK_DEFAULT_SERVER", "ferros-no-such-server");
  const RCPtr<LControlFactory> factory = LControlFactory::Create(u"Ferros Rev2 Editor");
  ASSERT_EQ(factory->LoadResources(kEmbeddedResourceFolder, 0x0409), S_OK);
  const RCPtr<LApplication> application =
      LApplication::Create(factory, factory->GetFrameworkStringTable(), u"ferros-editor");
  ASSERT_EQ(application->RunApplicationStartup(), S_OK);
  const LHotKeyMap &hotKeys = application->GetGlobalHotKeyManager()->GetHotKeyMap();
  EXPECT_EQ(hotKeys.FindCommand(KeyCode::FromString(u"Alt+VKEY_F4")), u"NID_APP_EXIT_REQ");
  EXPECT_FALSE(hotKeys.FindCommand(KeyCode::FromString(u"Ctrl+VKEY_O")).IsEmpty());
  EXPECT_TRUE(application->GetEngine());
  ASSERT_TRUE(application->GetMidiManager());
  EXPECT_EQ(factory->GetCurrentSkinIndex(), 1);
  EXPECT_EQ(application->GetCurrentSkinIndex(), 1);
  EXPECT_EQ(application->Shutdown(), S_OK);
}

// The editor's classes that only hold and lay out children are plain panels, the pictured
// keyboard is a label; classes the shipped skin does not use are registered all the same.
TEST(EditorApplication, RegistersItsPlainClassesAsPanelsAndTheControllerBodyAsALabel) {
  const RCPtr<LControlFactory> factory = LControlFactory::Create(u"Ferros Rev2 Editor");
  LApplication::RegisterControlClasses(*factory);
  const ControlCreateFunction panel = NewControl<LPanel>;
  for (const char16_t *name :
       {u"PresetEditor.DeviceView.TabControl.ButtonHolder", u"PresetEditor.DeviceView.TabControl.PageHolder",
        u"PresetEditor.WheelsAndSustainEditPanel", u"PresetEditor.KnobsEditPanel", u"PresetEditor.PadsEditPanel",
        u"PresetEditor.PadsEditPanel.PadEditPanel.CCMomentaryPanel", u"PresetEditor.PadsEditPanel.PadEditPanel.CCTogglePanel",
        u"PresetEditor.PadsEditPanel.PadEditPanel.ProgramChangePanel", u"PresetEditor.PadsEditPanel.PadEditPanel.NotePanel",
        u"PresetEditor.ProgramBankPanel", u"PresetEditor.PadBank", u"PresetEditor.KnobBank", u"PresetEditor.FavoriteBankPanel",
        u"PresetEditor.FavoriteBankPanel.FavoritePanel", u"PresetEditor.Keyboard",
        u"PresetEditor.MainControl.DeviceView.HardwareButtonsGroup",
        u"PresetEditor.MainControl.DeviceView.ShortcutButtonsPanel"}) {
    ControlCreateFunction create = nullptr;
    EXPECT_EQ(factory->GetControlCreateFunction(name, create), S_OK) << WString(name).ToNarrowString().GetChars();
    EXPECT_EQ(create, panel) << WString(name).ToNarrowString().GetChars();
  }
  ControlCreateFunction body = nullptr;
  EXPECT_EQ(factory->GetControlCreateFunction(u"PresetEditor.MainControl.DeviceView.ControllerBody", body), S_OK);
  EXPECT_EQ(body, ControlCreateFunction(NewControl<LLabel>));
}

}  // namespace
}  // namespace BV::Test
