#pragma once

#include <cstdint>

#include "framework/controlbase/ControlFactory.h"
#include "framework/controlbase/GlobalHotKeyManager.h"
#include "framework/core/ApplicationServices.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/core/StringTable.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationClient.h"
#include "framework/notification/NotificationDistributor.h"
#include "framework/renderer/Font.h"

namespace BV {

// The framework's application object. There is one per process; the rest of the program reaches
// it through GetApplication from the moment its constructor has run until its destructor starts.
// It is abstract: the application derives from it and supplies the services it leaves pure.
class LFrameworkApp : public LNotificationClient, public IApplicationServices {
public:
  // The exit request: "NID_APP_EXIT_REQ" sets the exiting flag; any other notification changes
  // nothing. Returns 0.
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;

  int32_t OnCommandLine(const WString &commandLine) override;
  int32_t OnCommandLineAfterInit(const WString &commandLine) override;
  int32_t OnRemoteCommandLine(const WString &commandLine) override;
  bool IsExiting() override { return mExiting; }
  // The platform's monotonic millisecond clock.
  uint32_t GetTickCount() override;
  // Drains every notification center (with its "NID_IDLE" when first is true); true while
  // notifications remain queued.
  bool OnIdle(bool first) override;
  // Switches notification pooling on. A standard exception out of a start-up step gives E_FAIL.
  BVRESULT RunApplicationStartup() override;
  void OnBeforeRun() override {}
  RCPtr<LControlFactory> GetControlFactory() override { return mFactory; }
  // The factory's top-level control of that name in the current skin, in no window; empty when
  // the skin has none or there is no factory.
  RCPtr<LControl> CreateControl(const WString &name) override;
  RCPtr<LStringTable> GetFrameworkStringTable() override { return mFrameworkStrings; }
  RCPtr<LStringTable> GetApplicationStringTable() override { return mApplicationStrings; }
  RCPtr<LFont> GetAppDefaultFont() override { return mDefaultFont; }
  RCPtr<LGlobalHotKeyManager> GetGlobalHotKeyManager() override { return mHotKeys; }

  // The process command line the object was made with.
  const NString &GetCommandLine() const { return mCommandLine; }

protected:
  // Keeps the control factory and the framework's string table (either may be null), takes the
  // application's string table from the factory, becomes the process-wide application, creates
  // the "application" notification center and the shortcut manager that posts to its queue.
  LFrameworkApp(const RCPtr<LControlFactory> &factory, const RCPtr<LStringTable> &frameworkStrings,
                const NString &commandLine);
  // Leaves every distributor, drops the notification centers, switches notification pooling off
  // and stops being the process-wide application; then releases the application's texts before
  // the framework's.
  ~LFrameworkApp() override;

  // Replaces the application's font: skin selection does, and test applications.
  void SetAppDefaultFont(const RCPtr<LFont> &font) { mDefaultFont = font; }

private:
  // Members die in reverse order: the shortcut manager and the default font go before the
  // application strings, those before the framework strings, and the factory last.
  RCPtr<LControlFactory> mFactory;
  const NString mCommandLine;
  RCPtr<LStringTable> mFrameworkStrings;
  RCPtr<LStringTable> mApplicationStrings;
  RCPtr<LFont> mDefaultFont;
  RCPtr<LGlobalHotKeyManager> mHotKeys;
  bool mExiting = false;
};

}  // namespace BV
