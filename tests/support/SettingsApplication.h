#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "framework/application/IniFileManager.h"
#include "support/TestApplication.h"

namespace BV::Test {

// A test application whose per-user settings file is an in-memory settings document, never
// saved, so tests can set "DeviceModel" and friends.
class SettingsApplication : public TestApplication {
public:
  static RCPtr<SettingsApplication> Create() { return RCPtr<SettingsApplication>(new SettingsApplication()); }
  IIniFileManager *GetSettingsManager() override { return &mSettings; }
  uint32_t GetSettingsFileId(int32_t fileIndex) override { return fileIndex == 1 ? mHandle : 0; }
  void SetDeviceModel(int32_t model) { ASSERT_EQ(mSettings.SetInt(mHandle, u"DeviceModel", model), 0); }

protected:
  // A derived application may bring the control factory the test has loaded.
  explicit SettingsApplication(const RCPtr<LControlFactory> &factory = RCPtr<LControlFactory>())
      : TestApplication(NString(), factory) {
    const std::string path = testing::TempDir() + "ferros-settings-never-written/UserSettings.xml";
    mSettings.Open(WString(NString(path.c_str())), u"1_0_0", u"Test", mHandle);
  }
  ~SettingsApplication() override = default;

private:
  CIniFileManagerProxy mSettings;
  IniFileHandle mHandle = 0;
};

}  // namespace BV::Test
