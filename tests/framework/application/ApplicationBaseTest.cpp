/*
 * Tests the window helpers, the debug switch parser and the start-up error text against tables of
 * expected results, then drives whole runs of an application through MFCFrameworkApp. The
 * application exists only within the driver's Run, so StartupApp is steered and observed through
 * static members. RunStage puts those statics back before each of its tests. A test that needs the
 * living application has to act from the hook that RunApplicationStartup calls.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/application/ApplicationBase.h"
#include "framework/application/ApplicationWindows.h"
#include "framework/application/MFCFrameworkApp.h"
#include "framework/application/WinApp.h"
#include "framework/core/Exception.h"
#include "support/ThrowText.h"

namespace BV::Test {

// ---- The window style of a control's size limits

struct StyleCase {
  const char *name;
  LayoutFields layout;
  uint32_t style;
};

LayoutFields Limits(double minWidth, double minHeight, double maxWidth, double maxHeight) {
  LayoutFields layout;
  layout.XMinSizeAbs = minWidth;
  layout.YMinSizeAbs = minHeight;
  layout.XMaxSizeAbs = maxWidth;
  layout.YMaxSizeAbs = maxHeight;
  return layout;
}

// The absolute limits differ (100 to 400, 100 to 300), so a fixed style can only come from the
// bindings. With "Children" the table expects the fixed style, with "Self" the sizable one, as the
// absolute limits alone would give.
LayoutFields AllBoundTo(const WString &control) {
  LayoutFields layout = Limits(100, 100, 400, 300);
  for (LayoutFields::LimitReference *limit : {&layout.XMinSizeToControl, &layout.YMinSizeToControl,
                                              &layout.XMaxSizeToControl, &layout.YMaxSizeToControl})
    *limit = {true, control};
  return layout;
}

// The absolute maximum stays 0 while the maximum width is bound. This tells a bound maximum from a
// missing one: the same limits without the binding are expected to be maximizable, these only
// sizable.
LayoutFields MaximumBound() {
  LayoutFields layout = Limits(100, 100, 0, 0);
  layout.XMaxSizeToControl = {true, u"Children"};
  return layout;
}

// Only the relative widths are set, both to 0.5. Without them this would be the row with no limits
// at all, which expects the maximizable style instead of the fixed one.
LayoutFields RelativeMinimum() {
  LayoutFields layout = Limits(0, 0, 0, 0);
  layout.XMinSizeRel = 0.5f;
  layout.XMaxSizeRel = 0.5f;
  return layout;
}

TEST(ApplicationWindows, MainWindowStyleFollowsTheSizeLimits) {
  const std::vector<StyleCase> cases = {
      {"minimum below maximum (the shipped skins)", Limits(260, 120, 1102, 728), kStyleMainSizable},
      {"minimum equals maximum", Limits(300, 200, 300, 200), kStyleMainFixed},
      {"equal on one axis only", Limits(300, 200, 300, 400), kStyleMainSizable},
      {"no limits at all", Limits(0, 0, 0, 0), kStyleMainMaximizable},
      {"a minimum and no maximum", Limits(100, 100, 0, 0), kStyleMainMaximizable},
      {"a maximum bound to the children", MaximumBound(), kStyleMainSizable},
      {"all four bound to other controls", AllBoundTo(u"Children"), kStyleMainFixed},
      {"all four bound to the control itself", AllBoundTo(u"Self"), kStyleMainSizable},
      {"equal relative minimum and maximum", RelativeMinimum(), kStyleMainFixed},
  };
  for (const StyleCase &c : cases) {
    EXPECT_EQ(MainWindowStyle(c.layout), c.style) << c.name;
    // Both the sizable and the maximizable style count as resizable, so the two functions have to
    // agree on every row.
    EXPECT_EQ(IsResizableLayout(c.layout), c.style != kStyleMainFixed) << c.name;
  }
}

TEST(ApplicationWindows, SecondaryWindowStyleAddsTheBoxesAskedFor) {
  // The results differ by bits: the second argument adds 0x00080000, and the third and fourth add
  // 0x00020000 and 0x00010000 on top of that same bit. With all four set, the remaining 0x00040000
  // belongs to the first argument.
  EXPECT_EQ(SecondaryWindowStyle(false, false, false, false), 0x80C00000u);
  EXPECT_EQ(SecondaryWindowStyle(false, true, false, false), 0x80C80000u);
  EXPECT_EQ(SecondaryWindowStyle(false, false, true, false), 0x80CA0000u);
  EXPECT_EQ(SecondaryWindowStyle(false, false, false, true), 0x80C90000u);
  EXPECT_EQ(SecondaryWindowStyle(true, true, true, true), 0x80CF0000u);
  // Goes the other way, from a style to window options. The value is the one expected above for
  // the second argument alone, so of the boxes only the close box may come out set.
  const Platform::WindowOptions dialog = WindowOptionsForStyle(0x80C80000u, true, u"About", {10, 20, 300, 200}, nullptr);
  EXPECT_FALSE(dialog.resizable);
  EXPECT_TRUE(dialog.closeBox);
  EXPECT_FALSE(dialog.minimizeBox);
  EXPECT_FALSE(dialog.maximizeBox);
  EXPECT_TRUE(dialog.dialogFrame);
  EXPECT_EQ(dialog.title, "About");
  EXPECT_EQ(dialog.clientRect.width, 300);
}

// ---- Where a window may lie

struct PlaceCase {
  const char *name;
  RectT<int32_t> window;
  RectT<int32_t> desktop;
  int32_t minimumWidth;  // what the window's control allows at least
  RectT<int32_t> kept;
};

// The size is cut first and the position moved after. A 400 by 300 window at 1100, 900 ends at
// 1280 - 400 = 880 and 1024 - 300 = 724, while one of 3000 by 2000 is cut to 1280 by 1024 and then
// has to start at 0, 0.
TEST(ApplicationWindows, KeepOnDesktopCutsAndMovesTheWindowOntoTheDesktop) {
  const RectT<int32_t> desktop{0, 0, 1280, 1024};
  const std::vector<PlaceCase> cases = {
      {"inside", {100, 50, 800, 600}, desktop, 0, {100, 50, 800, 600}},
      {"larger than the desktop", {100, 50, 3000, 2000}, desktop, 0, {0, 0, 1280, 1024}},
      {"before the top left corner", {-40, -30, 400, 300}, desktop, 0, {0, 0, 400, 300}},
      {"beyond the bottom right corner", {1100, 900, 400, 300}, desktop, 0, {880, 724, 400, 300}},
      {"wider than the desktop after the control's minimum", {100, 0, 1000, 300}, desktop, 1500, {0, 0, 1500, 300}},
      {"a desktop right of the origin", {0, 0, 800, 600}, {1280, 0, 1920, 1080}, 0, {1280, 0, 800, 600}},
  };
  for (const PlaceCase &c : cases) {
    // The callback stands for the control's own limits and changes the rectangle in place. Its
    // minimum outranks the cut: with 1500 on a desktop 1280 wide the window stays 1500 wide and
    // keeps its left edge at 0.
    const RectT<int32_t> kept = KeepOnDesktop(c.window, c.desktop, [&](RectT<int32_t> &rect) {
      rect.width = std::max(rect.width, c.minimumWidth);
    });
    EXPECT_EQ(kept, c.kept) << c.name;
  }
}

TEST(ApplicationWindows, KeepInWorkAreaMovesTheWindowInsideAnAreaAwayFromTheOrigin) {
  // The area ends at 1100 and 740, not at its width and height. A window of 300 by 200 beyond that
  // corner therefore moves to 800, 540; ignoring the origin would give 700, 500.
  const RectT<int32_t> area{100, 40, 1000, 700};
  // The expected rectangle is in parentheses because the commas within its braces would otherwise
  // split the macro's arguments.
  EXPECT_EQ(KeepInWorkArea({50, 20, 300, 200}, area), (RectT<int32_t>{100, 40, 300, 200}));
  EXPECT_EQ(KeepInWorkArea({1000, 700, 300, 200}, area), (RectT<int32_t>{800, 540, 300, 200}));
  EXPECT_EQ(KeepInWorkArea({200, 100, 300, 200}, area), (RectT<int32_t>{200, 100, 300, 200}));
}

TEST(ApplicationWindows, ThePlacementKeyIsTheOneTheMainWindowWrites) {
  // The key is spelled out in full so that a changed class name constant or a changed way of
  // joining the parts shows up here. Placements stored under the former key would no longer be
  // found.
  EXPECT_EQ(WindowProfileKey(u"Oskeva", u"Ferros Rev2 Editor", kMainWindowClassName),
            "Software/Oskeva/Ferros Rev2 Editor/OskevaFerrosRev2PresetEditorMainWindowClass");
}

// ---- The command line's debug switch

struct SwitchCase {
  const char16_t *commandLine;
  LWinApp::DebugSwitch::Kind kind;
  int32_t port;
  // Expected in capitals, since the parser returns the host that way: "myhost" becomes "MYHOST".
  std::string host;
};

TEST(WinApp, DebugSwitchIsFoundInAnyLetterCase) {
  using Kind = LWinApp::DebugSwitch::Kind;
  // The port is read up to the first character that is no digit, so "12ab" gives 12 and "ab" gives
  // 0, both still Udp. The port text "5" instead expects no switch at all. A host ends at the next
  // space, which keeps "-x" out of it.
  const std::vector<SwitchCase> cases = {
      {u"/usr/bin/ferros-editor", Kind::None, 0, ""},
      {u"/usr/bin/ferros-editor -DEBUG_CONSOLE", Kind::Console, 0, ""},
      {u"/usr/bin/ferros-editor -debug_console", Kind::Console, 0, ""},
      {u"/usr/bin/ferros-editor -DEBUG_CONSOLE:5", Kind::None, 0, ""},
      {u"/usr/bin/ferros-editor -DEBUG_CONSOLE:99", Kind::Udp, 99, ""},
      {u"/usr/bin/ferros-editor -DEBUG_CONSOLE:5000:myhost", Kind::Udp, 5000, "MYHOST"},
      {u"/usr/bin/ferros-editor -Debug_Console:5000:logs.local -x", Kind::Udp, 5000, "LOGS.LOCAL"},
      {u"/usr/bin/ferros-editor -DEBUG_CONSOLE:12ab", Kind::Udp, 12, ""},
      {u"/usr/bin/ferros-editor -DEBUG_CONSOLE:ab", Kind::Udp, 0, ""},
  };
  for (const SwitchCase &c : cases) {
    const LWinApp::DebugSwitch found = LWinApp::ParseDebugSwitch(c.commandLine);
    const std::string line = NString(c.commandLine).GetChars();
    EXPECT_EQ(found.kind, c.kind) << line;
    EXPECT_EQ(found.port, c.port) << line;
    EXPECT_EQ(found.host, c.host) << line;
  }
}

// ---- The start-up error box

class PlainDriver : public LWinApp {};

// Without a display the box's caption and text go to standard error; the framework's table gives
// them where it has them, the built-in English texts stand in where it has not. Either way the
// process is to end with a failure code.
TEST(WinApp, StartupErrorTextsComeFromTheFrameworkTableElseTheBuiltInOnes) {
  const RCPtr<LStringTable> translated = LStringTable::Create();
  translated->SetString(u"STARTUP_ERROR", u"Der Start ist misslungen.");
  translated->SetString(u"STARTUP_ERROR_CAPTION", u"Fehler");
  const RCPtr<LStringTable> captionOnly = LStringTable::Create();
  captionOnly->SetString(u"STARTUP_ERROR_CAPTION", u"Fehler");
  // The three tables are none, a full one and one with the caption only. The last shows that each
  // text is looked up by itself, so a translated caption can stand before the built-in English
  // text.
  struct Case {
    RCPtr<LStringTable> table;
    std::string shown;
  };
  for (const Case &c :
       {Case{RCPtr<LStringTable>(), "Error: The application encountered problems during startup and will now close.\n"},
        Case{translated, "Fehler: Der Start ist misslungen.\n"},
        Case{captionOnly, "Fehler: The application encountered problems during startup and will now close.\n"}}) {
    // Each case needs a new driver, because a reported failure leaves the driver marked as failed.
    PlainDriver driver;
    EXPECT_FALSE(driver.HasFailed());
    ::testing::internal::CaptureStderr();
    driver.ReportStartupFailure(c.table, "the skin is broken");
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(written, ::testing::HasSubstr("the skin is broken"));
    // The box's text has to be the last thing written, so the reason for the failure must come out
    // before it.
    EXPECT_THAT(written, ::testing::EndsWith(c.shown));
    EXPECT_TRUE(driver.HasFailed());
  }
}

// ---- The run stage with an application whose start-up ends as a test says

// An application whose start-up returns a set result and records each idle pass.
class StartupApp : public LApplicationBase<StartupApp> {
public:
  static BVRESULT sStartupResult;
  // Called within Run while the application is alive; an empty function means no hook.
  static std::function<void()> sDuringStartup;
  // Holds the argument of each idle call in order, true for the first pass of a period.
  static std::vector<bool> sIdleCalls;
  static bool sIdleAnswer;

  static RCPtr<StartupApp> Create(const RCPtr<LControlFactory> &factory, const RCPtr<LStringTable> &strings,
                                  const WString &commandLine) {
    return RCPtr<StartupApp>(new StartupApp(factory, strings, commandLine));
  }
  WString GetSettingsVersion() override { return u"1_0_0"; }
  WString GetMainControlName() override { return u"mainControl"; }
  int32_t GetRendererType() override { return 1; }
  bool CanExit() override { return true; }
  BVRESULT RunApplicationStartup() override {
    if (sDuringStartup) sDuringStartup();
    // Read after the hook has run, so a hook may still change the result.
    return sStartupResult;
  }
  bool OnIdle(bool first) override {
    sIdleCalls.push_back(first);
    return sIdleAnswer;
  }

private:
  using LApplicationBase::LApplicationBase;
};
BVRESULT StartupApp::sStartupResult = S_OK;
std::function<void()> StartupApp::sDuringStartup;
std::vector<bool> StartupApp::sIdleCalls;
bool StartupApp::sIdleAnswer = true;

class RunStage : public ::testing::Test {
protected:
  // The statics outlive a test, and a hook may hold references to the locals of the test that set
  // it. Left in place, it would be called by the next run with those locals gone.
  void SetUp() override {
    StartupApp::sStartupResult = S_OK;
    StartupApp::sDuringStartup = nullptr;
    StartupApp::sIdleCalls.clear();
    StartupApp::sIdleAnswer = true;
  }
  MFCFrameworkApp<StartupApp> mDriver;
};

TEST_F(RunStage, QuietStartupResultsEndTheRunWithoutError) {
  // Together with the codes of the next test this shows that the quiet results are single values
  // and not a range: 0x8000A003 and 0x8000A010 are quiet, 0x8000A004 and 0x8000A011 are not.
  for (const uint32_t code : {0x8000A000u, 0x8000A001u, 0x8000A002u, 0x8000A003u, 0x8000A010u, 0x8000A020u}) {
    StartupApp::sStartupResult = BVRESULT(code);
    EXPECT_TRUE(LWinApp::IsQuietResult(BVRESULT(code)));
    EXPECT_EQ(mDriver.Run(), 1) << std::hex << code;
    EXPECT_FALSE(mDriver.GetCurrentApplication()) << "the application is gone after the run";
    EXPECT_EQ(GetApplication(), nullptr);
  }
}

TEST_F(RunStage, OtherNegativeStartupResultsThrowTheFailedResultAfterTheShutDown) {
  for (const uint32_t code : {0x80004005u, 0x8000A004u, 0x8000A011u}) {
    EXPECT_FALSE(LWinApp::IsQuietResult(BVRESULT(code)));
    StartupApp::sStartupResult = BVRESULT(code);
    try {
      mDriver.Run();
      ADD_FAILURE() << "no error for " << std::hex << code;
    } catch (const FailedResultException &error) {
      // The text contains the full name of StartupApp, so renaming the class or its namespace
      // changes it. It stops before the line number, which may therefore vary.
      ExpectTextWithLine(error, "Failed Result : " + ResultToString(BVRESULT(code)) +
                                    " : BV::MFCFrameworkApp<class BV::Test::StartupApp>::Run : "
                                    "framework/application/MFCFrameworkApp : Line ");
    }
    // The application must already be gone when the exception reaches the caller.
    EXPECT_EQ(GetApplication(), nullptr);
  }
}

TEST_F(RunStage, IdlePassesStopAfterTheThirdOfAPeriodAndWhileExiting) {
  std::vector<bool> answers;
  StartupApp::sDuringStartup = [&] {
    // All four passes reach the application, which answers true each time. The driver passes that
    // on for counts 0 and 1 and turns it into false from count 2 on.
    for (int32_t count = 0; count < 4; ++count) answers.push_back(mDriver.OnIdle(count));
    StartupApp::sIdleAnswer = false;
    answers.push_back(mDriver.OnIdle(0));
    // Set back to true so that the last false can only come from the exit request and not from the
    // application's own answer.
    StartupApp::sIdleAnswer = true;
    // The framework's part of the exit request: the exiting flag, without closing any window.
    mDriver.GetCurrentApplication()->LFrameworkApp::OnNotification(RCPtr<LNotificationDistributor>(),
                                                                   LNotification::Create(u"NID_APP_EXIT_REQ"));
    answers.push_back(mDriver.OnIdle(0));
  };
  // A quiet result ends the run after the hook without an exception, so the checks below are
  // reached.
  StartupApp::sStartupResult = BVRESULT(0x8000A000u);
  EXPECT_FALSE(mDriver.OnIdle(0)) << "no application outside the run";
  mDriver.Run();
  // Two passes of the period ask for more, two do not, then come the application's own refusal and
  // the pass while exiting. That last pass adds no entry to the recorded calls, which leaves five
  // calls for six answers.
  EXPECT_EQ(answers, (std::vector<bool>{true, true, false, false, false, false}));
  // The first pass of a period asks for "NID_IDLE"; none is made once the exit was requested.
  EXPECT_EQ(StartupApp::sIdleCalls, (std::vector<bool>{true, false, false, false, true}));
}

}  // namespace BV::Test
