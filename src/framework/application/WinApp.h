#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/core/StringTable.h"
#include "platform/system/HandoverListener.h"
#include "platform/system/InstanceLock.h"

namespace BV {

// The class name of the main window: its placement is kept under it, and the single-instance
// lock and hand-over channel are named after it.
inline constexpr const char16_t *kMainWindowClassName = u"OskevaFerrosRev2PresetEditorMainWindowClass";
// The resource folder: the resources embedded in the program.
inline constexpr const char16_t *kEmbeddedResourceFolder = u"::";

class OSWindow;
namespace Platform {
class DescriptorWatch;
class PowerEvents;
class TerminationSignals;
}

// The process's application driver, the one object the process entry (FrameworkWinMain) runs
// through its stages: InitApplication, InitInstance, then Run, which runs the message loop with
// idle passes, or ExitInstance when start-up ends early. The program defines exactly one, as a
// static object made before the entry runs (MFCFrameworkApp). It keeps what every stage shares:
// the command line, the language id, the main window, the single-instance lock and the channel
// through which a second instance hands its command line to the first. UI thread only.
class LWinApp {
public:
  // What "-DEBUG_CONSOLE" asks for on a command line.
  struct DebugSwitch {
    enum class Kind { None, Console, Udp };
    Kind kind = Kind::None;
    int32_t port = 0;
    std::string host;  // empty: this computer
  };

  // The one driver of the process; null before it is made and after it is gone.
  static LWinApp *GetCurrent();

  LWinApp(const LWinApp &) = delete;
  LWinApp &operator=(const LWinApp &) = delete;

  // True to go on, false to end the process.
  virtual bool InitApplication() { return true; }
  virtual bool InitInstance() { return true; }
  // The run stage; returns 1 after an orderly end.
  virtual int32_t Run() { return RunMessagePump(); }
  // One idle pass of the message loop with its count in the idle period; true while more are
  // wanted.
  virtual bool OnIdle(int32_t) { return false; }
  virtual int32_t ExitInstance() { return 1; }

  // The message loop: runs until the quit message, with an idle period after every event that
  // counts (OnIdle with 0, 1, 2 while it answers true); then ExitInstance.
  int32_t RunMessagePump();

  // The process command line as one text, program path first.
  const WString &GetCommandLineText() const { return mCommandLine; }
  // The user-interface language id the entry was given.
  int32_t GetLanguageId() const { return mLanguageId; }
  const WString &GetSplashImageName() const { return mSplashImageName; }
  // The window that holds the main control; null while there is none (it is forgotten when it
  // goes).
  OSWindow *GetMainWindow() const { return mMainWindow; }
  void SetMainWindow(OSWindow *window) { mMainWindow = window; }
  // Whether a stage failed: the process then ends with a failure code.
  bool HasFailed() const { return mFailed; }

  // Reads the debug switch from a command line, upper-cased first so that any letter case is
  // recognised: "-DEBUG_CONSOLE" alone asks for the console; "-DEBUG_CONSOLE:" followed by a
  // port of two characters or more and, optionally, ":" and a host name sends the debug output to
  // that host and port instead.
  static DebugSwitch ParseDebugSwitch(const WString &commandLine);
  // The start-up results that end the run without a word: 0x8000A000 to 0x8000A003, 0x8000A010
  // and 0x8000A020.
  static bool IsQuietResult(BVRESULT result);

  // Shows the start-up error box without an owner: the framework table's "STARTUP_ERROR" and
  // "STARTUP_ERROR_CAPTION" where it has them, else the built-in English texts; standard error
  // takes them without a display. Marks the run as failed.
  void ShowStartupError(const RCPtr<LStringTable> &frameworkStrings);
  // The same for a start-up error that reached the process entry: the error's text goes to the
  // debug output first.
  void ReportStartupFailure(const RCPtr<LStringTable> &frameworkStrings, const char *what);

  // Opens the debug console or the UDP target the command line asks for.
  void ApplyDebugSwitch() const;

  // The single-instance test for the main window class: true for the first instance, and for a
  // process that finds no usable lock folder or no first instance with a main window yet (an
  // ordinary instance). A second instance hands its command line to the first and gets false.
  bool TakeInstanceLock(const WString &className);
  // From the main window's creation on, the first instance takes hand-overs: the main window
  // comes to the front and, while it is enabled, the application gets the command line
  // (OnRemoteCommandLine). Nothing for a process that is not the first instance.
  void ListenForHandover();

  // While the application exists: the first SIGTERM, SIGHUP or SIGINT cancels every open dialog
  // (and every later one) and requests its exit ("NID_APP_EXIT_REQ"), so that it ends as the close
  // box of its main window ends it whatever was open, and a wait on a keyboard or a MIDI server
  // under way fails at once. Later signals change nothing until the process ends, and a signal that
  // the process was started with ignored stays ignored. The computer's sleep and wake reach every
  // window, and a lost connection to the display saves the main window's placement and the
  // settings before the process ends.
  void WatchSystemEvents();
  // Lets those go again: unless one came or the end began, the signals have their default action
  // again (held back on the UI thread where they were before); a lost display saves nothing.
  void StopWatchingSystemEvents();
  // The program has begun to end, however it began (an exit request taken, the message loop
  // ended, a lost display): from now on a termination signal changes nothing until the process has
  // ended, also once the system events are no longer watched. Nothing while they are not watched.
  void OnEndBegun();

protected:
  LWinApp();
  virtual ~LWinApp();

  // The entry's preparations: the command line, the language id (-1: the user's) and the name
  // of the splash image.
  void SetEntryArguments(const WString &commandLine, int32_t languageId, const WString &splashImageName);
  // What the entry releases at its end.
  virtual void ReleaseResources() {}
  // A start-up error that ended a stage: reported with ReportStartupFailure, without texts of
  // the program's own.
  virtual void FailStartup(const char *what) { ReportStartupFailure(RCPtr<LStringTable>(), what); }

private:
  friend int FrameworkWinMain(int argc, const char *const *argv, int32_t languageId, const WString &splashImageName);

  // Serves the hand-overs that have come whole through the channel, on the UI thread.
  void ServeHandover();
  // What a lost display leaves to be done: the main window's placement and the settings saved.
  void SaveOnConnectionLoss();

  WString mCommandLine;
  int32_t mLanguageId = 0;
  WString mSplashImageName;
  OSWindow *mMainWindow = nullptr;
  bool mFailed = false;
  Platform::InstanceLock mInstanceLock;
  bool mFirstInstance = true;
  Platform::HandoverListener mHandover;
  std::unique_ptr<Platform::DescriptorWatch> mHandoverWatch;
  std::unique_ptr<Platform::TerminationSignals> mTerminationSignals;
  std::unique_ptr<Platform::PowerEvents> mPowerEvents;
};

// The process entry: opens the display, runs the driver's stages and returns the process exit
// code: 0 after an orderly end, a hand-over to the first instance and a quiet end of start-up;
// 1 after any failure (no display, a start-up error box, an error that left a stage), which is
// then reported on the error box or, without a display, on standard error. No exception leaves it.
int FrameworkWinMain(int argc, const char *const *argv, int32_t languageId, const WString &splashImageName);

}  // namespace BV
