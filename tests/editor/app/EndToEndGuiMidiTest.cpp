// The editor program end to end: started as a child process on the test display beside a
// simulated keyboard on the tests' JACK server, and driven only with real X input at the places
// where the shipped skin, laid out by the framework in this process, puts its controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <cairo.h>
#include <jack/jack.h>

#include "editor/app/EndToEndFixture.h"
#include "platform/midi/MidiDeviceNames.h"
#include "platform/thread/Clock.h"
#include "support/PrivateJackServer.h"
#include "support/WindowManagerDisplay.h"

namespace BV::Test {
namespace {

using namespace std::chrono_literals;

// A PNG file of the pixels (0xRRGGBB rows); false when it cannot be written.
bool WritePng(const std::string &path, const std::vector<uint32_t> &pixels, int width, int height) {
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_surface_flush(surface);
  unsigned char *data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int row = 0; row < height; ++row)
    std::copy_n(pixels.begin() + ptrdiff_t(row) * width, width, reinterpret_cast<uint32_t *>(data + row * stride));
  cairo_surface_mark_dirty(surface);
  const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

// The full round: choose the keyboard, get its setting, edit a pad, send, save, change, open,
// send again, save again, quit. Every result is checked where it lands: in the keyboard, in the
// program files and in the settings file.
TEST_F(EndToEnd, GetEditSendSaveOpenAndQuit) {
  FERROS_SKIP_WITHOUT_JACK();
  SimulatedKeyboard keyboard(KeyboardModel::M);
  ASSERT_TRUE(keyboard.Plug()) << "the keyboard cannot join the JACK server";
  UserFolders folders;
  TemporaryFolder files;
  ASSERT_NE(Start(folders, {}, LeakStacks::Full), 0u);
  SkinLayout layout(1, mClient);

  // The keyboard's own setting: the program's default with every pad on a channel of its own,
  // so that a get shows.
  Parameters setting = layout.DefaultSetting();
  for (size_t pad = 0; pad < 8; ++pad) setting[29 + 13 * pad] = uint8_t(pad + 1);
  keyboard.SetParameters(setting);
  Parameters edited = setting;
  edited[kMessageTypeId] = 1;
  edited[kToggleCCNumberId] = 42;

  // 1. The model, then get.
  Choose(layout, {u"deviceSelectionComboBox"}, 1);
  Click(layout.Centre({u"getButton"}));
  ASSERT_TRUE(CloseBox("Retrieve Settings")) << "no \"Retrieve Settings\" box\n" << mEditor->Stderr();

  // 2. Pad 2 of "pads5to8": CC Toggle, CC number 42.
  Click(layout.Centre({u"pads5to8Button"}));
  layout.ShowPage(u"pads5to8Button");
  Choose(layout, {u"pageHolder", u"pads5to8", u"pad2", u"messageType", u"comboBox"}, 1);
  TypeInto(layout.Centre({u"pageHolder", u"pads5to8", u"pad2", u"toggleCCNumber", u"textBox"}), "42");

  // 3. Send: the keyboard receives its setting with the two edits.
  keyboard.ClearReceived();
  Click(layout.Centre({u"sendButton"}));
  ASSERT_TRUE(CloseBox("Send Success")) << "no \"Send Success\" box\n" << mEditor->Stderr();
  const std::vector<uint8_t> sent = ReceivedPreset(keyboard);
  ASSERT_EQ(sent.size(), SimulatedKeyboard::kPresetMessageSize);
  EXPECT_EQ(std::vector<uint8_t>(sent.begin() + kParametersAt, sent.end() - 1),
            std::vector<uint8_t>(edited.begin(), edited.end()));
  EXPECT_EQ(keyboard.GetParameters(), edited) << "the keyboard did not take the message as a preset";

  // 4. Save into a folder of the test's.
  const std::string first = files / "first.kvzp";
  ChooseFile(XK_s, first, true);
  // The file may still be being written when the dialog has gone.
  ASSERT_TRUE(WaitFor([&] { return !layout.ReadProgramFile(first).empty(); }, kDeadline)) << "nothing was saved";
  EXPECT_EQ(layout.ReadProgramFile(first), std::vector<uint8_t>(edited.begin(), edited.end()));

  // 5. Another value changed, the file opened again, sent again: the same message; a second
  // save writes the same file.
  TypeInto(layout.Centre({u"pageHolder", u"pads5to8", u"pad2", u"togglePressedValue1", u"textBox"}), "99");
  ChooseFile(XK_o, first, false);
  keyboard.ClearReceived();
  Click(layout.Centre({u"sendButton"}));
  ASSERT_TRUE(CloseBox("Send Success")) << "no \"Send Success\" box\n" << mEditor->Stderr();
  EXPECT_EQ(ReceivedPreset(keyboard), sent);
  EXPECT_NE(edited[kTogglePressedValue1Id], 99);
  const std::string second = files / "second.kvzp";
  ChooseFile(XK_s, second, true);
  EXPECT_TRUE(WaitFor([&] { return ReadTextFile(second) == ReadTextFile(first); }, kDeadline))
      << "the second save differs from the first";

  // 6. Quit; the model chosen is kept.
  EXPECT_EQ(Quit(), 0) << mEditor->Stderr();
  EXPECT_NE(ReadTextFile(folders.Settings()).find("<key>DeviceModel</key><integer>87</integer>"), std::string::npos)
      << ReadTextFile(folders.Settings());
}

// The dialogs a user may have open when the program is asked to end.
enum class OpenDialog { Nothing, MessageBox, FileDialog, ReplaceQuestion, AboutBox, GetWaiting };

// The signals that ask the program to end: a session manager's and `kill`'s, a closed terminal's,
// Ctrl+C's.
constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP, SIGINT};

constexpr const char *kModelM = "<key>DeviceModel</key><integer>87</integer>";

// How long the program's end takes at most once a signal asked for it, whatever it was doing; in
// the sanitizer builds the MIDI layer's waits on the server scale, and so does this.
constexpr auto kEndLimit = 5s * Platform::kTimeScale;
// How long a Get or Send waiting for the keyboard or the server goes on after the signal at most.
constexpr auto kMidiWaitCut = 1s * Platform::kTimeScale;

class EndedBySignal : public EndToEnd {
protected:
  // Chooses the model M, which is not the default, and waits until the program shows it.
  void ChooseModelM(SkinLayout &layout) {
    Geometry area;
    const std::vector<uint32_t> before = SettledCapture(mMain, area);
    Choose(layout, {u"deviceSelectionComboBox"}, 1);
    ASSERT_NE(SettledCapture(mMain, area), before) << "the choice does not show";
  }
  // The window that shows, painted, after the action; none when no new one came in time.
  std::optional<Window> NewWindowAfter(const std::function<void()> &action,
                                       std::chrono::milliseconds timeout = kDeadline) {
    const std::vector<Window> before = mScreen.Windows();
    action();
    const std::optional<Window> window = mScreen.WaitForNewWindow(before, timeout);
    if (!window || !WaitFor([&] { return !IsOneColour(mScreen.Capture(mScreen.GeometryOf(*window))); }, timeout))
      return std::nullopt;
    return window;
  }
  // Opens the dialog as a user does; false when it did not come. A Get waits for the keyboard,
  // which does not answer, once the keyboard has the request.
  bool Open(OpenDialog dialog, SkinLayout &layout, const std::string &existingFile, SimulatedKeyboard *keyboard) {
    switch (dialog) {
    case OpenDialog::Nothing: return true;
    case OpenDialog::MessageBox:  // Get without the keyboard: its error box
      return NewWindowAfter([&] { Click(layout.Centre({u"getButton"})); }).has_value();
    case OpenDialog::FileDialog: return NewWindowAfter([&] { Key(XK_o, {XK_Control_L}); }).has_value();
    case OpenDialog::ReplaceQuestion: {
      const std::optional<Window> chooser = NewWindowAfter([&] { Key(XK_s, {XK_Control_L}); });
      if (!chooser) return false;
      // Keys that come before the name field is ready may be dropped: typed again until the
      // question comes.
      const auto typeTheName = [&] {
        mScreen.Focus(*chooser);
        mScreen.Tap(XK_a, {XK_Control_L});
        mScreen.Type(existingFile);
        mScreen.Tap(XK_Return);
      };
      const auto deadline = std::chrono::steady_clock::now() + kDeadline;
      do {
        if (NewWindowAfter(typeTheName, kDeadline / 3)) return true;
      } while (std::chrono::steady_clock::now() < deadline);
      return false;
    }
    case OpenDialog::AboutBox:
      return NewWindowAfter([&] {
               mScreen.Focus(mMain);
               Click(layout.Menu(1));
               for (KeySym key : {XK_Down, XK_Down, XK_Return}) mScreen.Tap(key);
             }).has_value();
    case OpenDialog::GetWaiting:
      keyboard->ClearReceived();
      Click(layout.Centre({u"getButton"}));
      return keyboard->WaitForReceived(1, kDeadline);
    }
    return false;
  }
};

// However the program is asked to end, and whatever dialog is open, it ends within a few seconds
// with 0 through its own exit: the dialog is cancelled, and the model chosen during the run and the
// window's placement are kept. A Get that waits for the keyboard ends within its own wait first,
// and its result box shows no more.
TEST_F(EndedBySignal, WhateverDialogIsOpenItEndsInOrderAndKeepsTheModel) {
  FERROS_SKIP_WITHOUT_JACK();
  struct Case {
    const char *name;
    OpenDialog dialog;
  };
  constexpr Case kCases[] = {{"nothing open", OpenDialog::Nothing},
                             {"a message box", OpenDialog::MessageBox},
                             {"the file dialog", OpenDialog::FileDialog},
                             {"the replace question", OpenDialog::ReplaceQuestion},
                             {"the about box", OpenDialog::AboutBox},
                             {"a Get waiting for the keyboard", OpenDialog::GetWaiting}};
  for (const int signal : kTerminationSignals) {
    for (const Case &c : kCases) {
      SCOPED_TRACE(std::string(strsignal(signal)) + ", " + c.name);
      UserFolders folders;
      TemporaryFolder files;
      const std::string existing = files / "existing.kvzp";
      WriteTextFile(existing, "kept");
      std::optional<SimulatedKeyboard> keyboard;
      if (c.dialog == OpenDialog::GetWaiting) {
        keyboard.emplace(KeyboardModel::M);
        keyboard->SetPresetReplyFault(PresetReplyFault::Silent);
        ASSERT_TRUE(keyboard->Plug()) << "the keyboard cannot join the JACK server";
      }
      const bool chooser = c.dialog == OpenDialog::FileDialog || c.dialog == OpenDialog::ReplaceQuestion;
      ASSERT_NE(Start(folders, {}, chooser ? LeakStacks::Full : LeakStacks::Fast), 0u);
      SkinLayout layout(1, mClient);
      ChooseModelM(layout);
      ASSERT_TRUE(Open(c.dialog, layout, existing, keyboard ? &*keyboard : nullptr))
          << "the dialog did not come\n" << mEditor->Stderr();
      mEditor->Signal(signal);
      EXPECT_EQ(mEditor->Wait(c.dialog == OpenDialog::GetWaiting ? kEndLimit + kMidiWaitCut : kEndLimit), 0)
          << mEditor->Stderr();
      EXPECT_NE(ReadTextFile(folders.Settings()).find(kModelM), std::string::npos) << ReadTextFile(folders.Settings());
      EXPECT_NE(ReadTextFile(folders.Placement()).find("WP"), std::string::npos) << "the placement was not written";
      EXPECT_EQ(ReadTextFile(existing), "kept");
      mEditor.reset();
    }
  }
}

// A second signal while the program ends (a double Ctrl+C, a session or terminal that sends TERM
// and HUP together) is taken and changes nothing, idle and with a result box open: the program
// ends with 0 through its own exit, its settings and the window's placement written.
TEST_F(EndedBySignal, ASecondSignalDuringTheEndChangesNothing) {
  FERROS_SKIP_WITHOUT_JACK();
  for (const OpenDialog dialog : {OpenDialog::Nothing, OpenDialog::MessageBox}) {
    for (const int second : kTerminationSignals) {
      for (const std::chrono::milliseconds gap : {0ms, 10ms, 50ms}) {
        SCOPED_TRACE(std::string(dialog == OpenDialog::Nothing ? "idle" : "a result box open") + ", then " +
                     strsignal(second) + " " + std::to_string(gap.count()) + " ms after SIGTERM");
        UserFolders folders;
        ASSERT_NE(Start(folders), 0u);
        SkinLayout layout(1, mClient);
        ChooseModelM(layout);
        ASSERT_TRUE(Open(dialog, layout, "", nullptr)) << "the dialog did not come\n" << mEditor->Stderr();
        mEditor->Signal(SIGTERM);
        std::this_thread::sleep_for(gap);
        mEditor->Signal(second);
        EXPECT_EQ(mEditor->Wait(kEndLimit), 0) << mEditor->Stderr();
        EXPECT_NE(ReadTextFile(folders.Settings()).find(kModelM), std::string::npos)
            << ReadTextFile(folders.Settings());
        EXPECT_NE(ReadTextFile(folders.Placement()).find("WP"), std::string::npos) << "the placement was not written";
        mEditor.reset();
      }
    }
  }
}

// Started with a termination signal ignored (`nohup`, a script's background job), the program
// keeps it ignored: it runs on after that signal, and SIGTERM then ends it in order.
TEST_F(EndedBySignal, ASignalIgnoredFromTheStartStaysIgnored) {
  FERROS_SKIP_WITHOUT_JACK();
  for (const int ignored : {SIGHUP, SIGINT}) {
    SCOPED_TRACE(std::string(strsignal(ignored)) + " ignored");
    UserFolders folders;
    ASSERT_NE(Start(folders, {ignored}), 0u);
    SkinLayout layout(1, mClient);
    ChooseModelM(layout);
    mEditor->Signal(ignored);
    // An exit request would end the program well within this.
    EXPECT_FALSE(mEditor->Wait(1s).has_value()) << "the ignored signal ended the program";
    EXPECT_FALSE(mScreen.WindowsTitled(kTitle).empty()) << "the main window went";
    mEditor->Signal(SIGTERM);
    EXPECT_EQ(mEditor->Wait(kEndLimit), 0) << mEditor->Stderr();
    EXPECT_NE(ReadTextFile(folders.Settings()).find(kModelM), std::string::npos) << ReadTextFile(folders.Settings());
    mEditor.reset();
  }
}

// Whether a new client can join the JACK server that JACK_DEFAULT_SERVER names within `limit`. A
// client open that never comes back (a lock left held) is left to the process's end.
bool JackTakesANewClient(std::chrono::milliseconds limit) {
  struct Open {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<bool> opened;
  };
  const auto open = std::make_shared<Open>();
  std::thread([open] {
    jack_status_t status;
    jack_client_t *client = jack_client_open("ferros-after-the-editor", JackNoStartServer, &status);
    if (client) jack_client_close(client);
    std::lock_guard lock(open->mutex);
    open->opened = client != nullptr;
    open->done.notify_all();
  }).detach();
  std::unique_lock lock(open->mutex);
  return open->done.wait_for(lock, limit, [&] { return open->opened.has_value(); }) && *open->opened;
}

// How long a JACK server (jackd 1.9) may take, once it runs again, to clean up after an active
// client that ended while it was stopped, during which it takes no new client: when its next cycle
// comes before it has noticed the end, the cycle waits for the client that never answers, and the
// clean-up waits for the cycle, each ten times the server's client time-out (500 ms by default),
// so 5 s, at times twice or more. Any client of libjack's that ends so costs the server that; one
// that left a lock held would keep new clients out for good.
constexpr auto kJackCleanUp = 15s;

// A hung JACK server (stopped with SIGSTOP) while the program is connected to the keyboard, idle
// and during a Send: SIGTERM ends the program within the end's limit with 0, its settings written,
// and the Send reports no success. Once the server runs again and has cleaned up after the
// program's client, it takes a new client at once: nothing the program left inside libjack holds
// the user's JACK up.
TEST_F(EndedBySignal, WithTheJackServerStoppedItEndsInTimeAndLeavesJackUsable) {
  FERROS_SKIP_WITHOUT_JACK();
  FERROS_SKIP_UNLESS_JACKD();
  const std::string name = "ferros-stopped-editor-" + std::to_string(::getpid());
  const ScopedVariable server("JACK_DEFAULT_SERVER", name.c_str());
  PrivateJackServer jack;
  ASSERT_TRUE(jack.WaitUntilThere()) << "jackd did not start";
  for (const bool sending : {false, true}) {
    SCOPED_TRACE(sending ? "during a Send" : "idle");
    SimulatedKeyboard keyboard(KeyboardModel::M);
    ASSERT_TRUE(keyboard.Plug()) << "the keyboard cannot join the JACK server";
    UserFolders folders;
    ASSERT_NE(Start(folders), 0u);
    {
      SkinLayout layout(1, mClient);
      ChooseModelM(layout);
      // A Get that succeeds: the program is connected to the keyboard.
      Click(layout.Centre({u"getButton"}));
      ASSERT_TRUE(CloseBox("Retrieve Settings")) << "no \"Retrieve Settings\" box\n" << mEditor->Stderr();
      jack.Signal(SIGSTOP);
      if (sending) {
        keyboard.ClearReceived();
        Click(layout.Centre({u"sendButton"}));
      }
      // The program's poll of the ports, or the Send, now waits for the server.
      std::this_thread::sleep_for(500ms);
    }
    mEditor->Signal(SIGTERM);
    bool succeeded = false;
    std::optional<int> code;
    WaitFor(
        [&] {
          succeeded = succeeded || !mScreen.WindowsTitled("Send Success").empty();
          code = mEditor->Wait(0ms);
          return code.has_value();
        },
        kEndLimit);
    jack.Signal(SIGCONT);
    EXPECT_EQ(code, 0) << mEditor->Stderr();
    EXPECT_FALSE(succeeded) << "the Send reported success";
    EXPECT_EQ(mEditor->Stderr().find("Send Success"), std::string::npos) << mEditor->Stderr();
    EXPECT_NE(ReadTextFile(folders.Settings()).find(kModelM), std::string::npos) << ReadTextFile(folders.Settings());
    EXPECT_TRUE(JackTakesANewClient(kJackCleanUp + 1s * Platform::kTimeScale)) << "the server takes no new client";
    mEditor.reset();
  }
}

// How the program's end begins before a signal comes: with the close box, as a window manager
// asks (WM_DELETE_WINDOW); with File > Exit; or with the main window destroyed by another client
// of the display.
enum class EndBegins { CloseBox, FileExit, WindowDestroyed };

// One end: how it begins, and the termination signal that comes that long after.
struct EndThenSignal {
  EndBegins begins;
  int signal;
  std::chrono::milliseconds delay;
};

// Every way the end begins, each with every signal, at delays that fall before the exit request
// is taken, into the end and after it: with the JACK server running the end takes a few of the
// server's cycles; with the server stopped it waits for the MIDI layer's stop, about 1.5 s.
std::vector<EndThenSignal> EndsThenSignals(bool jackStopped) {
  const std::vector<std::chrono::milliseconds> delays =
      jackStopped ? std::vector{100ms, 400ms, 800ms} : std::vector{0ms, 20ms, 50ms, 100ms, 200ms, 400ms};
  std::vector<EndThenSignal> rows;
  for (const EndBegins begins : {EndBegins::CloseBox, EndBegins::FileExit, EndBegins::WindowDestroyed})
    for (size_t i = 0; i < delays.size(); ++i)
      rows.push_back({begins, kTerminationSignals[(size_t(begins) + i) % std::size(kTerminationSignals)], delays[i]});
  return rows;
}

std::string Describe(const EndThenSignal &row) {
  const char *begins = row.begins == EndBegins::CloseBox   ? "the close box"
                       : row.begins == EndBegins::FileExit ? "File > Exit"
                                                           : "the main window destroyed";
  return std::string(begins) + ", then " + strsignal(row.signal) + " " + std::to_string(row.delay.count()) + " ms after";
}

// Whether the program's client has joined the JACK server that JACK_DEFAULT_SERVER names.
bool HasJoinedJack(std::chrono::milliseconds timeout) {
  jack_status_t status;
  jack_client_t *probe = jack_client_open("ferros-client-probe", JackNoStartServer, &status);
  if (!probe) return false;
  const bool joined = WaitFor(
      [&] {
        char *uuid = jack_get_uuid_for_client_name(probe, std::string(Platform::kMidiClientName).c_str());
        const bool found = uuid != nullptr;
        jack_free(uuid);
        return found;
      },
      timeout);
  jack_client_close(probe);
  return joined;
}

// The program's end begun with its main window, on a JACK server running or stopped (SIGSTOP),
// then a termination signal, as a desktop's log-out asks every window to close and then sends
// SIGTERM to what still runs.
class EndBegunWithTheWindow : public EndedBySignal, public ::testing::WithParamInterface<bool> {
protected:
  // Begins the end as the row says. File > Exit is chosen by keys in the opened File menu: its
  // last row that can be chosen.
  void Begin(EndBegins begins, const std::optional<SkinLayout> &layout) {
    switch (begins) {
    case EndBegins::CloseBox: mScreen.Close(mMain); break;
    case EndBegins::FileExit:
      Click(layout->Menu(0));
      for (int row = 0; row < 7; ++row) mScreen.Tap(XK_Down);
      mScreen.Tap(XK_Return);
      break;
    case EndBegins::WindowDestroyed: mScreen.Destroy(mMain); break;
    }
  }
};

// However the window began the end, a signal that comes during it changes nothing: the program
// ends with 0 through its own end, within the end's limit, its settings written, and without a
// GLib or GDK critical. With the server stopped, the server then takes a new client once it has
// cleaned up after the program's.
TEST_P(EndBegunWithTheWindow, ASignalThatComesAfterItChangesNothing) {
  FERROS_SKIP_WITHOUT_JACK();
  FERROS_SKIP_UNLESS_JACKD();
  const bool stopped = GetParam();
  const std::string name = "ferros-window-end-" + std::to_string(::getpid());
  const ScopedVariable server("JACK_DEFAULT_SERVER", name.c_str());
  PrivateJackServer jack;
  ASSERT_TRUE(jack.WaitUntilThere()) << "jackd did not start";
  for (const EndThenSignal &row : EndsThenSignals(stopped)) {
    SCOPED_TRACE(Describe(row));
    UserFolders folders;
    ASSERT_NE(Start(folders), 0u);
    std::optional<SkinLayout> layout;
    if (row.begins == EndBegins::FileExit) layout.emplace(1, mClient);
    ASSERT_TRUE(HasJoinedJack(kDeadline)) << "the program's client did not join the server\n" << mEditor->Stderr();
    if (stopped) jack.Signal(SIGSTOP);
    Begin(row.begins, layout);
    std::this_thread::sleep_for(row.delay);
    mEditor->Signal(row.signal);
    const std::optional<int> code = mEditor->Wait(kEndLimit);
    if (stopped) jack.Signal(SIGCONT);
    EXPECT_EQ(code, 0) << mEditor->Stderr();
    const std::string settings = ReadTextFile(folders.Settings());
    EXPECT_NE(settings.find("</plist>"), std::string::npos) << "the settings were not written\n" << settings;
    EXPECT_EQ(mEditor->Stderr().find("CRITICAL"), std::string::npos) << mEditor->Stderr();
    if (stopped) {
      ASSERT_TRUE(JackTakesANewClient(kJackCleanUp + 1s * Platform::kTimeScale)) << "the server takes no new client";
    }
    mEditor.reset();
  }
}

INSTANTIATE_TEST_SUITE_P(Jack, EndBegunWithTheWindow, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Stopped" : "Running"; });

// Whether the process runs the program and has begun to open its client of the JACK server: it
// maps the server's shared memory. (Before its exec the child is a copy of this process, which
// may map it too.)
bool IsOpeningJackClient(pid_t pid) {
  const std::string maps = ReadTextFile("/proc/" + std::to_string(pid) + "/maps");
  // jackd's libjack maps the server's shared memory in /dev/shm, PipeWire's the daemon's memfds.
  const bool pipeWire = Platform::LoadedJackImplementation() == Platform::JackImplementation::PipeWire;
  return maps.find(FERROS_EDITOR_PROGRAM) != std::string::npos &&
         maps.find(pipeWire ? "memfd:pipewire-memfd" : "/dev/shm/jack") != std::string::npos;
}

// A signal early in the start (while the program's JACK client opens, while its texts, skin and
// settings are read) waits for the message loop: the program ends in order with 0 and its settings
// are whole.
TEST_F(EndedBySignal, EarlyInTheStartItEndsInOrderAndKeepsTheSettings) {
  FERROS_SKIP_WITHOUT_JACK();
  UserFolders folders;
  ASSERT_NE(Start(folders), 0u);
  {
    SkinLayout layout(1, mClient);
    ChooseModelM(layout);
  }
  ASSERT_EQ(Quit(), 0) << mEditor->Stderr();
  ASSERT_NE(ReadTextFile(folders.Settings()).find(kModelM), std::string::npos) << ReadTextFile(folders.Settings());
  const char *server = ::getenv("JACK_DEFAULT_SERVER");
  for (const int signal : kTerminationSignals) {
    for (const std::chrono::milliseconds afterJackOpens : {0ms, 150ms, 400ms}) {
      SCOPED_TRACE(std::string(strsignal(signal)) + ", " + std::to_string(afterJackOpens.count()) +
                   " ms after the JACK client began to open");
      mEditor.emplace(folders, ::getenv("DISPLAY"), server ? server : "default");
      ASSERT_TRUE(WaitFor([&] { return IsOpeningJackClient(mEditor->Pid()); }, kDeadline))
          << "no JACK client\n" << mEditor->Stderr();
      std::this_thread::sleep_for(afterJackOpens);
      mEditor->Signal(signal);
      EXPECT_EQ(mEditor->Wait(kDeadline), 0) << mEditor->Stderr();
      const std::string settings = ReadTextFile(folders.Settings());
      EXPECT_NE(settings.find(kModelM), std::string::npos) << settings;
      EXPECT_NE(settings.find("</plist>"), std::string::npos) << settings;
    }
  }
}

// A session that ends the program (SIGTERM) as soon as a send has reported success and its result
// box is closed: the keyboard holds the whole setting all the same.
TEST_F(EndToEnd, EndedRightAfterASendTheKeyboardHoldsTheSetting) {
  FERROS_SKIP_WITHOUT_JACK();
  SimulatedKeyboard keyboard(KeyboardModel::M);
  ASSERT_TRUE(keyboard.Plug()) << "the keyboard cannot join the JACK server";
  UserFolders folders;
  ASSERT_NE(Start(folders), 0u);
  SkinLayout layout(1, mClient);
  Choose(layout, {u"deviceSelectionComboBox"}, 1);
  keyboard.SetParameters(Parameters{});
  keyboard.ClearReceived();
  Click(layout.Centre({u"sendButton"}));
  ASSERT_TRUE(CloseBox("Send Success")) << "no \"Send Success\" box\n" << mEditor->Stderr();
  mEditor->Signal(SIGTERM);
  EXPECT_EQ(mEditor->Wait(kDeadline), 0) << mEditor->Stderr();
  EXPECT_EQ(ReceivedPreset(keyboard).size(), SimulatedKeyboard::kPresetMessageSize);
  EXPECT_EQ(keyboard.GetParameters(), layout.DefaultSetting()) << "the keyboard did not take the setting";
}

// Get without the keyboard: the program says so in its error box and runs on.
TEST_F(EndToEnd, GetWithoutTheKeyboardShowsTheError) {
  FERROS_SKIP_WITHOUT_JACK();
  UserFolders folders;
  ASSERT_NE(Start(folders), 0u);
  SkinLayout layout(1, mClient);
  Click(layout.Centre({u"getButton"}));
  EXPECT_TRUE(CloseBox("Retrieve Settings Error")) << "no \"Retrieve Settings Error\" box\n" << mEditor->Stderr();
  EXPECT_EQ(Quit(), 0) << mEditor->Stderr();
}

// Each page and the about box, at both densities, left as PNG files for people to look at.
TEST_F(EndToEnd, ScreenshotsOfEveryPageAndTheAboutBox) {
  const std::filesystem::path folder = FERROS_TEST_ARTEFACTS;
  std::filesystem::create_directories(folder);
  for (const Density density : kDensities) {
    SCOPED_TRACE(std::to_string(density.dpi) + " dpi");
    mScreen.SetDpi(density.dpi);
    UserFolders folders;
    ASSERT_NE(Start(folders), 0u);
    const Geometry desktop = mScreen.Desktop();
    ASSERT_LE(mClient.x + mClient.width, desktop.width) << "the window does not fit on the display";
    ASSERT_LE(mClient.y + mClient.height, desktop.height) << "the window does not fit on the display";
    SkinLayout layout(density.skinIndex, mClient);
    const std::string prefix = (folder / (std::to_string(density.dpi) + "dpi-")).string();
    auto shoot = [&](const std::string &name, Window window) {
      Geometry area;
      const std::vector<uint32_t> pixels = SettledCapture(window, area);
      ASSERT_EQ(pixels.size(), size_t(area.width) * size_t(area.height)) << name;
      EXPECT_FALSE(IsOneColour(pixels)) << name << " shows one colour";
      EXPECT_TRUE(WritePng(prefix + name + ".png", pixels, area.width, area.height)) << name;
    };
    for (const char16_t *page : {u"keybed", u"wheelsAndSustain", u"knobs", u"pads1to4", u"pads5to8"}) {
      const WString button = WString(page) + u"Button";
      Click(layout.Centre({button.GetChars()}));
      layout.ShowPage(button.GetChars());
      shoot(WString(page).ToNarrowString().GetChars(), mMain);
    }
    // The last page, pads 5 to 8, with the 128 rows of pad 1's fixed-velocity list opened by a
    // click; Escape closes it again.
    Click(layout.Centre({u"pageHolder", u"pads5to8", u"pad1", u"noteFixedVelocity", u"comboBox"}));
    shoot("pads5to8-velocity-list", mMain);
    Key(XK_Escape);
    const std::vector<Window> before = mScreen.Windows();
    // Help, then its last row, About, by keys: the rows' height follows the program's text
    // measures at the screen's density, which this process does not share.
    mScreen.Focus(mMain);
    Click(layout.Menu(1));
    for (KeySym key : {XK_Down, XK_Down, XK_Return}) mScreen.Tap(key);
    const std::optional<Window> about = mScreen.WaitForNewWindow(before, kDeadline);
    ASSERT_TRUE(about.has_value()) << "no about box";
    shoot("about", *about);
    mScreen.Close(*about);
    EXPECT_TRUE(mScreen.WaitUntilGone(*about, kDeadline)) << "the about box stayed open";
    EXPECT_EQ(Quit(), 0) << mEditor->Stderr();
  }
}

// A window manager on a display of its own, started when asked before anything opens the display,
// so that the screen and the program a test starts are on that display.
struct ManagedDesktop {
  explicit ManagedDesktop(bool withManager) {
    if (withManager && ::getenv("DISPLAY")) manager.emplace();
  }
  std::optional<WindowManagerDisplay> manager;
};

// The program on a desktop without a window manager (the test display) and with one (openbox).
class DialogsOverTheMainWindow : private ManagedDesktop, public EndToEnd, public testing::WithParamInterface<bool> {
protected:
  DialogsOverTheMainWindow() : ManagedDesktop(GetParam()) {}
  void SetUp() override {
    if (manager && !manager->Problem().empty()) GTEST_SKIP() << manager->Problem();
    EndToEnd::SetUp();
  }

  // Moves the main window as another client may, so that its frame's top left is about `to`;
  // its client area once the window system has carried the move out.
  Geometry MoveMainWindow(const Point &to) {
    const Geometry before = mScreen.GeometryOf(mMain);
    mScreen.MoveResize(mMain, {to.x, to.y, before.width, before.height});
    EXPECT_TRUE(WaitFor([&] { return mScreen.GeometryOf(mMain).x != before.x; }, kDeadline))
        << "the window did not move";
    Geometry client;
    SettledCapture(mMain, client);
    return client;
  }
  // Expects the window, with the frame a window manager put around it, to lie within the main
  // window's frame.
  void ExpectOverTheMainWindow(Window window) {
    const Geometry inner = mScreen.FrameOf(window), outer = mScreen.FrameOf(mMain);
    EXPECT_GE(inner.x, outer.x);
    EXPECT_GE(inner.y, outer.y);
    EXPECT_LE(inner.x + inner.width, outer.x + outer.width);
    EXPECT_LE(inner.y + inner.height, outer.y + outer.height);
  }
  // The whole screen, left as a PNG file.
  void Shoot(const std::string &name) {
    const Geometry desktop = mScreen.Desktop();
    const std::filesystem::path folder = FERROS_TEST_ARTEFACTS;
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(WritePng(folder / (name + ".png"), mScreen.Capture(desktop), desktop.width, desktop.height)) << name;
  }
};

// testing::Bool would meet Xlib's macro of that name.
INSTANTIATE_TEST_SUITE_P(, DialogsOverTheMainWindow, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &info) {
                           return info.param ? "WithWindowManager" : "WithoutWindowManager";
                         });

// The about box (centred) and an error box open over the main window wherever it has been moved,
// at both densities; screenshots of the whole screen are left for people to look at.
TEST_P(DialogsOverTheMainWindow, AboutAndErrorBoxesOpenOverTheMovedMainWindow) {
  FERROS_SKIP_WITHOUT_JACK();
  for (const Density density : kDensities) {
    SCOPED_TRACE(std::to_string(density.dpi) + " dpi");
    mScreen.SetDpi(density.dpi);
    UserFolders folders;
    ASSERT_NE(Start(folders), 0u);
    SkinLayout layout(density.skinIndex, {0, 0, mClient.width, mClient.height});
    const Geometry desktop = mScreen.Desktop(), frame = mScreen.FrameOf(mMain);
    const Point places[] = {{40, 30}, {desktop.width - frame.width - 40, desktop.height - frame.height - 30}};
    for (size_t place = 0; place < std::size(places); ++place) {
      const std::string name = std::string("dialogs-") + (GetParam() ? "openbox-" : "no-wm-") +
                               std::to_string(density.dpi) + "dpi-place" + std::to_string(place + 1);
      SCOPED_TRACE(name);
      const Geometry main = MoveMainWindow(places[place]);
      auto onScreen = [&](const Point &point) { return Point{main.x + point.x, main.y + point.y}; };

      // Help, then About, its last row, by keys.
      const std::vector<Window> before = mScreen.Windows();
      mScreen.Focus(mMain);
      Click(onScreen(layout.Menu(1)));
      for (KeySym key : {XK_Down, XK_Down, XK_Return}) mScreen.Tap(key);
      const std::optional<Window> about = mScreen.WaitForNewWindow(before, kDeadline);
      ASSERT_TRUE(about.has_value()) << "no about box";
      Geometry aboutClient;
      SettledCapture(*about, aboutClient);
      // The about box opens centred over the main window's client area.
      EXPECT_NEAR(aboutClient.x + aboutClient.width / 2, main.x + main.width / 2, 1);
      EXPECT_NEAR(aboutClient.y + aboutClient.height / 2, main.y + main.height / 2, 1);
      ExpectOverTheMainWindow(*about);
      Shoot(name + "-about");
      mScreen.Close(*about);
      ASSERT_TRUE(mScreen.WaitUntilGone(*about, kDeadline)) << "the about box stayed open";

      // Get with no keyboard there: the error box, centred over the main window.
      Click(onScreen(layout.Centre({u"getButton"})));
      const std::optional<Window> box = mScreen.WaitForWindow("Retrieve Settings Error", kDeadline);
      ASSERT_TRUE(box.has_value()) << "no error box\n" << mEditor->Stderr();
      Geometry boxClient;
      SettledCapture(*box, boxClient);
      ExpectOverTheMainWindow(*box);
      const Geometry boxFrame = mScreen.FrameOf(*box), mainFrame = mScreen.FrameOf(mMain);
      EXPECT_NEAR(boxFrame.x + boxFrame.width / 2, mainFrame.x + mainFrame.width / 2, 16);
      EXPECT_NEAR(boxFrame.y + boxFrame.height / 2, mainFrame.y + mainFrame.height / 2, 32);
      Shoot(name + "-error");
      mScreen.Focus(*box);
      mScreen.Tap(XK_Return);
      ASSERT_TRUE(mScreen.WaitUntilGone(*box, kDeadline)) << "the error box stayed open";
    }
    EXPECT_EQ(Quit(), 0) << mEditor->Stderr();
  }
}

// The main window asked to grow past the largest size of the skin's main control, by another
// client and, with a window manager, by maximising it: it stays within that size, and nothing of
// it is left unpainted (beyond the control it would show the skin's window colour). Screenshots
// of the whole screen are left for people to look at.
TEST_P(DialogsOverTheMainWindow, TheMainWindowGrowsNoLargerThanTheSkinAllows) {
  FERROS_SKIP_WITHOUT_JACK();
  struct Limit {
    Density density;
    int maxWidth, maxHeight;
  };
  constexpr uint32_t kWindowColour = 0x1B1E23;
  for (const Limit limit : {Limit{kDensities[0], 1102, 728}, Limit{kDensities[1], 2400, 1456}}) {
    SCOPED_TRACE(std::to_string(limit.density.dpi) + " dpi");
    mScreen.SetDpi(limit.density.dpi);
    UserFolders folders;
    ASSERT_NE(Start(folders), 0u);
    const Geometry desktop = mScreen.Desktop();
    struct Request {
      const char *name;
      bool needsManager;
      std::function<void()> ask, undo;
    };
    const Request requests[] = {
        {"resized", false,
         [&] { mScreen.MoveResize(mMain, {20, 20, desktop.width - 60, desktop.height - 60}); }, [] {}},
        {"maximised", true, [&] { mScreen.Maximise(mMain, true); }, [&] { mScreen.Maximise(mMain, false); }},
    };
    for (const Request &request : requests) {
      if (request.needsManager && !GetParam()) continue;
      SCOPED_TRACE(request.name);
      const Geometry before = mScreen.GeometryOf(mMain);
      request.ask();
      // The window manager or the program may take a moment to answer.
      WaitFor([&] { return mScreen.GeometryOf(mMain).width != before.width; }, 2s);
      Geometry client;
      const std::vector<uint32_t> pixels = SettledCapture(mMain, client);
      Shoot(std::string("grown-") + (GetParam() ? "openbox-" : "no-wm-") + std::to_string(limit.density.dpi) + "dpi-" +
            request.name);
      EXPECT_LE(client.width, limit.maxWidth);
      EXPECT_LE(client.height, limit.maxHeight);
      int unpainted = 0;
      for (int y = 0; y < client.height; ++y)
        for (int x = 0; x < client.width; ++x)
          if ((x >= limit.maxWidth || y >= limit.maxHeight) && pixels[size_t(y) * client.width + x] != kWindowColour)
            ++unpainted;
      EXPECT_EQ(unpainted, 0) << "pixels beyond the main control that are not the window's colour";
      request.undo();
      SettledCapture(mMain, client);
    }
    EXPECT_EQ(Quit(), 0) << mEditor->Stderr();
  }
}

}  // namespace
}  // namespace BV::Test
