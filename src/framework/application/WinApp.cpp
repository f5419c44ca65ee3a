/*
 * Takes the process from its entry to its exit code. FrameworkWinMain finds the driver through
 * sCurrent, opens the window system, stores the arguments and runs the stages; an exception from a
 * stage becomes an error box and the failure flag. TakeInstanceLock settles mFirstInstance, on
 * which ListenForHandover depends, and ServeHandover then acts on the texts of later processes.
 * Signals, power events and a lost display are watched from WatchSystemEvents until
 * StopWatchingSystemEvents.
 */
#include "framework/application/WinApp.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <exception>

#include "framework/application/IniFileManager.h"
#include "framework/core/ApplicationServices.h"
#include "framework/core/DebugLog.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationCenter.h"
#include "framework/notification/NotificationCenterManager.h"
#include "framework/window/OSWindow.h"
#include "framework/window/RootWindow.h"
#include "platform/midi/MidiWaits.h"
#include "platform/system/CommandLine.h"
#include "platform/system/DebugOutput.h"
#include "platform/system/LanguageId.h"
#include "platform/window/DescriptorWatch.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/ModalDialogs.h"
#include "platform/window/PowerEvents.h"
#include "platform/window/TerminationSignals.h"
#include "platform/window/Window.h"
#include "platform/window/WindowSystem.h"

namespace BV {

namespace {

// How long a second instance waits for the first to take its command line, and how long the
// first waits for the text once a second instance has connected.
constexpr std::chrono::milliseconds kHandoverWait{2000};
constexpr std::chrono::milliseconds kHandoverReadWait{1000};

constexpr const char *kStartupErrorText = "The application encountered problems during startup and will now close.";
constexpr const char *kStartupErrorCaption = "Error";

LWinApp *sCurrent = nullptr;

std::string ToUtf8(const WString &text) {
  NString narrow;
  Utf16ToUtf8(narrow, text.GetChars(), int32_t(text.GetLength()));
  return narrow.GetChars();
}

WString FromUtf8(const std::string &text) {
  WString wide;
  Utf8ToUtf16(wide, text.c_str(), int32_t(text.size()));
  return wide;
}

// A null table is allowed: FailStartup passes one, and the built-in text is returned.
std::string TableText(const RCPtr<LStringTable> &table, const char16_t *id, const char *fallback) {
  WString text;
  if (table && table->GetString(id, text)) return ToUtf8(text);
  return fallback;
}

}  // namespace

LWinApp *LWinApp::GetCurrent() { return sCurrent; }

// Registering in the constructor lets FrameworkWinMain find a static driver object without knowing
// its class.
LWinApp::LWinApp() { sCurrent = this; }

LWinApp::~LWinApp() {
  StopWatchingSystemEvents();
  // A driver made later may have taken the place; its registration must survive the end of this
  // one.
  if (sCurrent == this) sCurrent = nullptr;
}

void LWinApp::SetEntryArguments(const WString &commandLine, int32_t languageId, const WString &splashImageName) {
  mCommandLine = commandLine;
  mLanguageId = languageId == -1 ? Platform::UserLanguageId() : languageId;
  mSplashImageName = splashImageName;
}

int32_t LWinApp::RunMessagePump() {
  Platform::MessageLoop loop([this](int count) { return OnIdle(count); });
  loop.Run();
  return ExitInstance();
}

// ---- Debug switches

LWinApp::DebugSwitch LWinApp::ParseDebugSwitch(const WString &commandLine) {
  std::string text = ToUtf8(commandLine);
  for (char &c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  DebugSwitch result;
  if (text.find("-DEBUG_CONSOLE") == std::string::npos) return result;
  const std::string withPort = "-DEBUG_CONSOLE:";
  const size_t at = text.find(withPort);
  if (at == std::string::npos) {
    result.kind = DebugSwitch::Kind::Console;
    return result;
  }
  // In "-DEBUG_CONSOLE:5000:HOST -X" start is 15, colon 19 and blank 24, which gives port 5000
  // and, from position 20, the four characters "HOST". The host comes out in upper case, as the
  // whole text was converted.
  const size_t start = at + withPort.size();
  const size_t blank = std::min(text.find(' ', start), text.size());
  const size_t colon = text.find(':', start);
  // The colon may belong to a later argument, as in "-DEBUG_CONSOLE:5000 C:\X". The end then lies
  // past the blank, atoi still stops at the blank with 5000, and the host stays empty.
  const size_t end = colon != std::string::npos ? colon : blank;
  // A port of one character or none leaves the kind at None: it does not fall back to the console.
  if (end <= start + 1) return result;
  result.kind = DebugSwitch::Kind::Udp;
  result.port = int32_t(std::atoi(text.substr(start, end - start).c_str()));
  if (end + 1 < blank) result.host = text.substr(end + 1, blank - end - 1);
  return result;
}

void LWinApp::ApplyDebugSwitch() const {
  const DebugSwitch debug = ParseDebugSwitch(mCommandLine);
  if (debug.kind == DebugSwitch::Kind::Console) DebugLog::OpenConsole();
  if (debug.kind == DebugSwitch::Kind::Udp)
    DebugLog::SetUdpTarget(debug.host.empty() ? nullptr : debug.host.c_str(), debug.port);
}

bool LWinApp::IsQuietResult(BVRESULT result) {
  // These codes have the top bit set, so the result is compared as an unsigned number, which
  // matches the literals whatever the sign of BVRESULT.
  switch (uint32_t(result)) {
  case 0x8000A000:
  case 0x8000A001:
  case 0x8000A002:
  case 0x8000A003:
  case 0x8000A010:
  case 0x8000A020: return true;
  default: return false;
  }
}

// ---- Start-up errors

void LWinApp::ShowStartupError(const RCPtr<LStringTable> &frameworkStrings) {
  mFailed = true;
  Platform::MessageBox::Show(nullptr, TableText(frameworkStrings, u"STARTUP_ERROR", kStartupErrorText),
                             TableText(frameworkStrings, u"STARTUP_ERROR_CAPTION", kStartupErrorCaption),
                             Platform::kMbIconError);
}

void LWinApp::ReportStartupFailure(const RCPtr<LStringTable> &frameworkStrings, const char *what) {
  DebugLog::Write(std::string("Start-up failed: ") + what + "\n");
  ShowStartupError(frameworkStrings);
}

// ---- Single instance

bool LWinApp::TakeInstanceLock(const WString &className) {
  const std::string name = ToUtf8(className) + "Prevent";
  const Platform::InstanceLock::State state = mInstanceLock.Acquire(Platform::InstanceLock::RuntimeFolder(), name);
  mFirstInstance = state == Platform::InstanceLock::State::First;
  // A lock that could be neither taken nor found held lets the process run, but mFirstInstance is
  // then false and ListenForHandover opens no channel for it.
  if (state != Platform::InstanceLock::State::Second) return true;
  // With no text there is nothing to hand over and this process just ends. Otherwise only
  // NoListener lets it go on; a hand-over that fails in another way still gives false.
  const std::string commandLine = ToUtf8(mCommandLine);
  if (commandLine.empty()) return false;
  // Without a listener the first instance has no main window yet: this one runs as well.
  return Platform::SendHandover(mInstanceLock.SocketPath(), commandLine, kHandoverWait) ==
         Platform::HandoverResult::NoListener;
}

void LWinApp::ListenForHandover() {
  // The watch doubles as the mark of an open channel, so a second call does nothing, while a call
  // after a failed Listen tries again.
  if (!mFirstInstance || mHandoverWatch || mInstanceLock.SocketPath().empty()) return;
  if (!mHandover.Listen(mInstanceLock.SocketPath(), kHandoverReadWait)) {
    DebugLog::Write("The hand-over channel could not be opened\n");
    return;
  }
  // The watch is declared after mHandover and therefore destroyed before it, so it does not
  // outlive the listener whose descriptor it watches.
  mHandoverWatch = std::make_unique<Platform::DescriptorWatch>(mHandover.Descriptor(), [this] { ServeHandover(); });
}

void LWinApp::ServeHandover() {
  mHandover.ServeWaiting(
      [this](const std::string &text) -> uint8_t {
        // The answer is 1 on every path, also when no main window or application is there to act
        // on the text.
        if (!mMainWindow) return 1;
        Platform::Window *window = mMainWindow->GetHWND();
        if (window->IsMinimized()) window->Show(Platform::kShowRestore);
        window->BringToTop();
        IApplicationServices *application = GetApplication();
        if (!application) return 1;
        // A dialog over the main window was opened last: it comes to the front as well.
        const RCPtrArray<LRootWindow> &windows = application->GetRootWindows();
        if (windows.GetCount() > 1)
          if (IWindowOSServices *services = windows.ElementAt(windows.GetCount() - 1)->GetOSServices())
            services->BringToTop();
        // While the main window is disabled, as under a modal dialog, the text is dropped,
        // although the windows have already come to the front.
        if (window->IsEnabled()) application->OnRemoteCommandLine(FromUtf8(text));
        return 1;
      });
}

// ---- System events

void LWinApp::WatchSystemEvents() {
  mTerminationSignals = std::make_unique<Platform::TerminationSignals>(
      [] {
        // The loops of the dialogs that may be open take no exit request: they end first.
        Platform::ModalDialogs::CancelAll();
        if (GetApplication())
          LNotificationCenterManager::GetApplicationCenter()->Post(LNotification::Create(u"NID_APP_EXIT_REQ"));
      },
      [] {
        // While the UI thread waits for a keyboard or a MIDI server, the request cannot reach it:
        // the wait fails at once, and no dialog opens after it, such as the result box of a Get.
        Platform::ModalDialogs::CancelLater();
        Platform::MidiWaits::GiveUp();
      });
  mPowerEvents = std::make_unique<Platform::PowerEvents>(&Platform::Window::BroadcastPowerEvent);
  // The handler holds a plain `this`, so it must be cleared before the driver goes; the destructor
  // does so through StopWatchingSystemEvents.
  Platform::WindowSystem::SetConnectionLostHandler([this] { SaveOnConnectionLoss(); });
}

void LWinApp::StopWatchingSystemEvents() {
  // Clearing a handler and resetting empty pointers can be repeated, so the destructor may run
  // this again after an earlier call, or without any watch.
  Platform::WindowSystem::SetConnectionLostHandler(nullptr);
  mPowerEvents.reset();
  mTerminationSignals.reset();
}

void LWinApp::OnEndBegun() {
  if (mTerminationSignals) mTerminationSignals->TakeAllUntilTheEnd();
}

void LWinApp::SaveOnConnectionLoss() {
  // Comes first so that a termination signal arriving during the saving has no effect. The
  // placement is then saved before SaveAndCloseAll closes the settings.
  OnEndBegun();
  if (mMainWindow) mMainWindow->SavePlacement();
  if (IApplicationServices *application = GetApplication())
    if (IIniFileManager *settings = application->GetSettingsManager()) settings->SaveAndCloseAll();
}

// ---- The process entry

int FrameworkWinMain(int argc, const char *const *argv, int32_t languageId, const WString &splashImageName) {
  LWinApp *driver = LWinApp::GetCurrent();
  if (!driver) return 1;
  try {
    std::string error;
    // The stages and the error box need the display, so this precedes them. On failure no stage
    // has run, hence the return without ReleaseResources, and the reason goes to the debug output.
    if (!Platform::WindowSystem::Init(error)) {
      Platform::WriteDebugOutput(std::string(argc > 0 ? argv[0] : "ferros-editor") + ": " + error + "\n");
      return 1;
    }
    driver->SetEntryArguments(FromUtf8(Platform::BuildCommandLine(argc, argv)), languageId, splashImageName);
    if (driver->InitApplication()) {
      // ExitInstance is called here only if InitInstance answers false, because the default Run
      // reaches it through RunMessagePump once the loop has ended. When InitApplication answers
      // false, neither is called.
      if (driver->InitInstance())
        driver->Run();
      else
        driver->ExitInstance();
    }
  } catch (const std::exception &error) {
    // An exception skips the rest of its stage and any ExitInstance still to come. FailStartup
    // marks the run as failed through ShowStartupError, unless a driver overrides it.
    driver->FailStartup(error.what());
  } catch (...) {
    driver->FailStartup("unknown exception");
  }
  // Stands after the try block so that it runs after a normal end and after a caught exception
  // alike.
  driver->ReleaseResources();
  // The values the stages return, 1 after an orderly end, are not exit codes and are ignored; the
  // failure flag alone decides.
  return driver->HasFailed() ? 1 : 0;
}

}  // namespace BV
