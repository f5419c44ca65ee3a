#include "support/TestApplication.h"

#include <stdexcept>
#include <string>

#include "framework/renderer/MeasurementRenderer.h"
#include "platform/resources/Version.h"

namespace BV::Test {

namespace {

// The status bar and control classes are not part of the program yet, so a test application
// cannot hand out even an empty pointer to one.
[[noreturn]] void ThrowNotAvailable(const char *service) {
  throw std::logic_error(std::string("TestApplication::") + service + " is not available");
}

}  // namespace

RCPtr<TestApplication> TestApplication::Create(const RCPtr<LStringTable> &frameworkStrings,
                                               const RCPtr<LStringTable> &applicationStrings,
                                               const NString &commandLine) {
  return RCPtr<TestApplication>(new TestApplication(commandLine, frameworkStrings, applicationStrings));
}

WString TestApplication::GetCompanyName() { return WString(Platform::VersionRecord::kCompanyName); }

WString TestApplication::GetProductName() { return WString(Platform::VersionRecord::kProductName); }

WString TestApplication::GetProductVersion() { return WString(Platform::VersionRecord::kProductVersion); }

RCPtr<LStatusBar> TestApplication::GetStatusBar() { ThrowNotAvailable("GetStatusBar"); }

BVRESULT TestApplication::GetDefaultFont(WString &faceName, float &pointSize, int32_t &styleFlags) {
  faceName = u"DejaVu Sans";
  pointSize = 9.0f;
  styleFlags = 0;
  return S_OK;
}

RCPtr<LMeasurementRenderer> TestApplication::GetMeasurementRenderer() { return RCPtr<LMeasurementRenderer>(); }

int32_t TestApplication::GetKeyState(int32_t, bool &down, bool &toggled) {
  down = false;
  toggled = false;
  return 0;
}

int32_t TestApplication::MessageBox(const WString &text, const WString &caption, uint32_t style) {
  ++mMessageBoxCount;
  mLastMessageText = text;
  mLastMessageCaption = caption;
  mLastMessageStyle = style;
  return mMessageBoxResult;
}

RCPtr<LControl> TestApplication::CreateControl(const WString &) { ThrowNotAvailable("CreateControl"); }

}  // namespace BV::Test
