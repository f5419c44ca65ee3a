/*
 * Gives tests a concrete application to run: the overrides return fixed answers, and each idle
 * pass goes through the base class before the test's own callback.
 */
#pragma once

#include <functional>

#include "framework/application/ApplicationBase.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/core/RCPtr.h"
#include "framework/core/StringTable.h"

namespace BV::Test {

// The application layer with the services an application adds, and a hook into its idle passes.
class WindowApp : public LApplicationBase<WindowApp> {
public:
  static RCPtr<WindowApp> Create(const RCPtr<LControlFactory> &factory) {
    return RCPtr<WindowApp>(new WindowApp(factory, RCPtr<LStringTable>(), u"test"));
  }
  WString GetSettingsVersion() override { return u"1_0_0"; }
  WString GetMainControlName() override { return u"mainControl"; }
  int32_t GetRendererType() override { return 1; }
  bool CanExit() override { return true; }
  bool OnIdle(bool first) override {
    const bool more = LApplicationBase::OnIdle(first);
    // Runs after the base's idle work; `more` is already taken, so the callback cannot change the
    // answer. Calling an empty std::function would throw, hence the check.
    if (onIdle) onIdle();
    return more;
  }

  std::function<void()> onIdle;

private:
  using LApplicationBase::LApplicationBase;
};

}  // namespace BV::Test
