#pragma once

#include <exception>
#include <future>
#include <memory>
#include <string>

#include "framework/application/SplashScreen.h"
#include "framework/application/Version.h"
#include "framework/application/WinApp.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/core/Exception.h"
#include "framework/core/RCPtr.h"
#include "framework/core/TypeName.h"
#include "framework/window/OSWindow.h"
#include "framework/window/RootWindow.h"
#include "platform/draw/Font.h"
#include "platform/window/WindowSystem.h"

namespace BV {

// The process's driver for the application class T (the editor's LApplication): its stages load
// the skin and texts behind a splash screen, keep the process the single instance, and run T from
// its start-up through the main window and the message loop to its shut-down. T is made with
// T::Create(control factory, framework string table, command line) and exists only inside Run.
template <class T>
class MFCFrameworkApp : public LWinApp {
public:
  MFCFrameworkApp() = default;
  ~MFCFrameworkApp() override = default;

  // Where the splash image lies: "::" and its name when the program embeds it; else empty.
  virtual WString GetSplashImagePath() { return CSplashScreen::GetImagePath(kEmbeddedResourceFolder, GetSplashImageName()); }
  virtual void ShowSplash() { CSplashScreen::Show(mSplash, GetSplashImagePath()); }
  virtual void CloseSplash() { CSplashScreen::Close(mSplash); }

  // The splash screen, the control factory named after the product with the embedded texts and
  // skins, then the single-instance test. A failure closes the splash screen and shows the
  // start-up error box; false then, and for a second instance, which has handed over.
  bool InitApplication() override {
    try {
      ShowSplash();
      mFactory = LControlFactory::Create(Version().GetProductName());
      // The texts and skins, GTK's theme and settings and the font configuration each take a while
      // to read: they are read side by side, GTK's on this thread, which GTK must stay on. (Not so
      // the program's icon: GDK's image loaders race with GTK's start.) Where no thread can be
      // started, each is read when it is waited for.
      constexpr auto kSideBySide = std::launch::async | std::launch::deferred;
      std::future<void> fonts = std::async(kSideBySide, &Platform::FontFamily::LoadConfiguration);
      std::future<BVRESULT> loaded = std::async(kSideBySide, [this, languageId = GetLanguageId()] {
        return mFactory->LoadResources(kEmbeddedResourceFolder, languageId);
      });
      Platform::WindowSystem::LoadSettings();
      fonts.get();
      BV_THROW_IF_FAILED(loaded.get(), MethodName("InitApplication"));
      mFrameworkStrings = mFactory->GetFrameworkStringTable();
      return TakeInstanceLock(kMainWindowClassName);
    } catch (const std::exception &error) {
      FailStartup(error.what());
    } catch (...) {
      FailStartup("unknown exception");
    }
    return false;
  }

  // The debug switches of the command line.
  bool InitInstance() override {
    ApplyDebugSwitch();
    return true;
  }

  // Makes the application, runs its start-up, shows the main window with the skin's main control,
  // closes the splash screen and runs the message loop (with the system's events watched: signals
  // that end the program, sleep and wake, a lost display); then shuts the application down, where
  // a termination signal changes nothing any more. A quiet start-up result ends the run at once.
  // Any other start-up failure, a main window that cannot be made and a main control that cannot
  // be installed throw a "Failed Result" error, after the application has been shut down; a
  // signal still ends the process at the error box that follows. Returns 1.
  int32_t Run() override {
    const WString commandLine = GetCommandLineText();
    mApplication = T::Create(mFactory, mFrameworkStrings, commandLine);
    const RCPtr<T> application = mApplication;
    WatchSystemEvents();
    try {
      application->OnCommandLine(commandLine);
      const BVRESULT result = application->RunApplicationStartup();
      if (result < 0 && IsQuietResult(result)) {
        CloseSplash();
      } else {
        BV_THROW_IF_FAILED(result, MethodName("Run"));
        application->OnCommandLineAfterInit(commandLine);
        BV_THROW_IF_FAILED(application->CreateMainWindow(application->GetRendererType()), MethodName("Run"));
        BV_THROW_IF_FAILED(ShowMainControl(*application), MethodName("Run"));
        CloseSplash();
        application->Run();
      }
    } catch (...) {
      EndApplication(application);
      throw;
    }
    OnEndBegun();
    EndApplication(application);
    return 1;
  }

  // An idle pass of the application (its first call of a period delivers "NID_IDLE"); at most
  // three per idle period, none once the application is ending.
  bool OnIdle(int32_t count) override {
    if (!mApplication || mApplication->IsExiting()) return false;
    const bool more = mApplication->OnIdle(count == 0);
    return more && count < 2;
  }

  // The application while Run runs; else empty.
  const RCPtr<T> &GetCurrentApplication() const { return mApplication; }
  const RCPtr<LControlFactory> &GetControlFactory() const { return mFactory; }
  const RCPtr<LStringTable> &GetFrameworkStringTable() const { return mFrameworkStrings; }

protected:
  void ReleaseResources() override {
    mFactory.Reset();
    mFrameworkStrings.Reset();
  }
  // The splash screen goes before the error box comes.
  void FailStartup(const char *what) override {
    CloseSplash();
    ReportStartupFailure(mFrameworkStrings, what);
  }

private:
  static std::string MethodName(const char *method) {
    return "BV::MFCFrameworkApp<class " + TypeName<T>() + ">::" + method;
  }

  // The skin's main control in the first root window (the main window's), which is then shown
  // and drawn once.
  BVRESULT ShowMainControl(T &application) {
    const RCPtrArray<LRootWindow> &windows = application.GetRootWindows();
    if (windows.GetCount() == 0) return E_FAIL;
    const RCPtr<LRootWindow> root = windows.ElementAt(0);
    const BVRESULT result = root->SetRootControlByName(application.GetMainControlName());
    if (result < 0) return result;
    // The window keeps the company name as its title unless the main control brings a text.
    const RCPtr<LControl> mainControl = root->GetRootControl();
    if (mainControl && mainControl->GetText().IsEmpty()) mainControl->SetText(application.GetCompanyName());
    if (OSWindow *window = GetMainWindow()) {
      window->ShowWindow(Platform::kShowShow);
      window->RedrawNow();
    }
    return result;
  }

  // Shuts the application down and lets it go: its settings are saved as it is destroyed.
  void EndApplication(RCPtr<T> application) {
    StopWatchingSystemEvents();
    application->Shutdown();
    mApplication.Reset();
    application.Reset();
    CloseSplash();
  }

  RCPtr<LControlFactory> mFactory;
  RCPtr<LStringTable> mFrameworkStrings;
  std::unique_ptr<CSplashScreen> mSplash;
  RCPtr<T> mApplication;
};

}  // namespace BV
