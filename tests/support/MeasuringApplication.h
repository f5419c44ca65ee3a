#pragma once

#include "framework/controlbase/ControlFactory.h"
#include "framework/core/RCPtr.h"
#include "framework/core/StringTable.h"
#include "framework/renderer/MeasurementRenderer.h"
#include "support/TestApplication.h"

namespace BV::Test {

// The test application with the measurement renderer the test gives it: fonts take their
// metrics from it, as they take them from the main window's renderer in the program.
class MeasuringApplication : public TestApplication {
public:
  static RCPtr<MeasuringApplication> Create(const RCPtr<LMeasurementRenderer> &measurer = RCPtr<LMeasurementRenderer>(),
                                            const RCPtr<LStringTable> &frameworkStrings = RCPtr<LStringTable>()) {
    RCPtr<MeasuringApplication> application(new MeasuringApplication(frameworkStrings));
    application->SetMeasurer(measurer);
    return application;
  }
  // One with the factory the test has loaded; it measures once it has a renderer.
  static RCPtr<MeasuringApplication> Create(const RCPtr<LControlFactory> &factory,
                                            const RCPtr<LMeasurementRenderer> &measurer = RCPtr<LMeasurementRenderer>()) {
    RCPtr<MeasuringApplication> application(new MeasuringApplication(factory, RCPtr<LStringTable>()));
    application->SetMeasurer(measurer);
    return application;
  }

  RCPtr<LMeasurementRenderer> GetMeasurementRenderer() override { return mMeasurer; }
  void SetMeasurer(const RCPtr<LMeasurementRenderer> &measurer) { mMeasurer = measurer; }

protected:
  explicit MeasuringApplication(const RCPtr<LStringTable> &frameworkStrings)
      : MeasuringApplication(RCPtr<LControlFactory>(), frameworkStrings) {}
  MeasuringApplication(const RCPtr<LControlFactory> &factory, const RCPtr<LStringTable> &frameworkStrings)
      : TestApplication(NString(), factory, frameworkStrings) {}
  ~MeasuringApplication() override = default;

private:
  RCPtr<LMeasurementRenderer> mMeasurer;
};

}  // namespace BV::Test
