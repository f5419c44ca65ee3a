// The editor program end to end on the kernel's ALSA sequencer, which it takes wherever the
// sequencer is there, beside the simulated keyboard as a sequencer client.
#include "editor/app/EndToEndFixture.h"

namespace BV::Test {
namespace {

class EndToEndOnAlsa : public EndToEnd {
protected:
  void SetUp() override {
    FERROS_SKIP_WITHOUT_ALSA();
    EndToEnd::SetUp();
  }

  // A setting of the keyboard's own, from the program's default, with the pads on channels from
  // `channel` on, so that a get shows.
  static Parameters SettingFrom(const Parameters &base, uint8_t channel) {
    Parameters setting = base;
    for (size_t pad = 0; pad < 8; ++pad) setting[29 + 13 * pad] = uint8_t((channel + pad) & 0x0F);
    return setting;
  }
  // Clicks the button once and closes the box titled with one of `captions` that comes of it; its
  // title, empty when none came.
  std::string ClickForBox(const char16_t *button, std::initializer_list<const char *> captions) {
    Click(mLayout->Centre({button}));
    std::string shown;
    WaitFor(
        [&] {
          for (const char *caption : captions)
            if (!mScreen.WindowsTitled(caption).empty()) shown = caption;
          return !shown.empty();
        },
        kDeadline);
    return !shown.empty() && CloseBox(shown) ? shown : std::string();
  }
  // Clicks Get and closes the box that comes of it; whether it was the program's "Retrieve
  // Settings".
  bool Get() {
    return ClickForBox(u"getButton", {"Retrieve Settings", "Retrieve Settings Error"}) == "Retrieve Settings";
  }
  // Sends with the Send button; whether the program said it succeeded and the keyboard took
  // `setting` as its preset.
  void ExpectSent(SimulatedKeyboard &keyboard, const Parameters &setting) {
    keyboard.SetParameters(Parameters{});
    keyboard.ClearReceived();
    ASSERT_EQ(ClickForBox(u"sendButton", {"Send Success", "Send Settings Error"}), "Send Success")
        << "windows: " << Titles() << "\n" << mEditor->Stderr();
    EXPECT_EQ(ReceivedPreset(keyboard).size(), SimulatedKeyboard::kPresetMessageSize);
    EXPECT_EQ(keyboard.GetParameters(), setting) << "the keyboard did not get the setting got from it";
  }
  // The titles of the windows on the display.
  std::string Titles() const {
    std::string titles;
    for (Window window : mScreen.Windows()) titles += "\"" + mScreen.TitleOf(window) + "\" ";
    return titles;
  }

  std::optional<SkinLayout> mLayout;
};

// Get and Send through the window; then the keyboard is plugged in again and gets its client
// number back, and Get and Send work again once the program has connected anew.
TEST_F(EndToEndOnAlsa, GetAndSendAlsoAfterTheKeyboardIsPluggedInAgain) {
  SimulatedKeyboard keyboard(KeyboardModel::M, KeyboardSystem::Alsa);
  ASSERT_TRUE(keyboard.Plug()) << "the keyboard's sequencer client could not be made";
  UserFolders folders;
  ASSERT_NE(Start(folders), 0u);
  mLayout.emplace(1, mClient);
  Choose(*mLayout, {u"deviceSelectionComboBox"}, 1);

  const Parameters first = SettingFrom(mLayout->DefaultSetting(), 1);
  keyboard.SetParameters(first);
  ASSERT_TRUE(Get()) << "the get failed\n" << mEditor->Stderr();
  ASSERT_NO_FATAL_FAILURE(ExpectSent(keyboard, first));

  const std::optional<int> number = keyboard.AlsaClient();
  keyboard.Unplug();
  ASSERT_TRUE(keyboard.Plug());
  ASSERT_EQ(keyboard.AlsaClient(), number) << "the sequencer gave the keyboard another number";
  const Parameters second = SettingFrom(mLayout->DefaultSetting(), 5);
  keyboard.SetParameters(second);
  // The program connects anew once its polling, twice a second while no Get or Send runs, finds
  // the old connections gone; a Get before that finds no keyboard.
  ASSERT_TRUE(WaitFor([&] { return keyboard.IsSubscribedBothWays(2); }, kDeadline))
      << "the program did not connect to the keyboard again\n" << mEditor->Stderr();
  ASSERT_TRUE(Get()) << "the get after the keyboard came back failed\n" << mEditor->Stderr();
  ASSERT_NO_FATAL_FAILURE(ExpectSent(keyboard, second));
  EXPECT_EQ(Quit(), 0) << mEditor->Stderr();
}

}  // namespace
}  // namespace BV::Test
