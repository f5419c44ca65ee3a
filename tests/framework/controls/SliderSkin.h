#pragma once

#include <string>
#include <vector>

#include "WindowedSkin.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/controls/Button.h"
#include "framework/controls/NumericUpDown.h"
#include "framework/controls/Slider.h"
#include "framework/controls/TextBox.h"
#include "framework/core/Holder.h"
#include "framework/controlbase/ValueParam.h"
#include "framework/notification/NotificationClient.h"
#include "framework/notification/NotificationHandler.h"
#include "framework/renderer/MeasurementRenderer.h"
#include "support/FixedMeasurer.h"
#include "support/TestApplication.h"
#include "support/TestFolders.h"

namespace controlstest {

using namespace BV;

// The test application with a measurement renderer, which the text box needs for its caret: fixed
// metrics unless the test gives a window's renderer. It has no cursors, so that a real window
// keeps its arrow where a control asks for a named cursor.
class SliderApplication : public BV::Test::TestApplication {
public:
  static RCPtr<SliderApplication> Create(const RCPtr<LControlFactory> &factory) {
    return RCPtr<SliderApplication>(new SliderApplication(factory));
  }

  RCPtr<LMeasurementRenderer> GetMeasurementRenderer() override { return mMeasurer; }
  CursorHandle GetCursor(const WString &) override { return nullptr; }

  RCPtr<LMeasurementRenderer> mMeasurer = RCPtr<LMeasurementRenderer>(BV::Test::FixedMeasurer::Create());

protected:
  explicit SliderApplication(const RCPtr<LControlFactory> &factory) : TestApplication(NString(), factory) {}
  ~SliderApplication() override = default;
};

// Registers the classes of the slider and the numeric field, and the plain test class.
inline void RegisterSliderClasses(LControlFactory &factory) {
  factory.RegisterControlCreateFunction(u"Test.Plain", NewControl<PlainControl>);
  factory.RegisterControlCreateFunction(u"Framework.Button", NewControl<LButton>);
  factory.RegisterControlCreateFunction(u"Framework.TextBox", NewControl<LTextBox>);
  factory.RegisterControlCreateFunction(u"Framework.Slider", NewControl<LSlider>);
  factory.RegisterControlCreateFunction(u"Framework.NumericUpDown", NewControl<LNumericUpDown>);
}

// A skin "one" whose top control "main" (1024 x 768, grey) holds the slider "slider" at (100, 100),
// 140 x 40, with the markers thumbStart (10 x 20) at (10, 10) and thumbEnd at the first of `ends`
// (its skin attributes), and the numeric field "field" at (100, 200), 92 x 24: a text box of
// 44 x 24, then "buttonDown" and "buttonUp" of 24 x 24 and a zero-size slider "slider1". The top
// controls "main1", "main2" and so on are the same with thumbEnd at the other ends. Every control
// shows one opaque look, so the pointer finds it; the slider has three looks.
inline std::string SliderSkinDocument(
    const std::vector<std::string> &ends = {"XPositionAbs=\"110\" YPositionAbs=\"10\""}) {
  const auto sub = [](const std::string &cls, const std::string &name, const std::string &attributes,
                      const std::string &lookList = "solid", const std::string &children = "") {
    return "<SubControl Class=\"" + cls + "\" Name=\"" + name + "\" " + attributes + "><Skin Name=\"" + name +
           "\" LookList=\"" + lookList + "\">" + children + "</Skin></SubControl>";
  };
  const auto slider = [&](const std::string &end) {
    return sub("Framework.Slider", "slider",
               "XPositionAbs=\"100\" YPositionAbs=\"100\" XSizeAbs=\"140\" YSizeAbs=\"40\"", "three",
               sub("Framework.Button", "thumbStart", "XPositionAbs=\"10\" YPositionAbs=\"10\" XSizeAbs=\"10\" YSizeAbs=\"20\"",
                   "dark") +
                   sub("Framework.Button", "thumbEnd", end + " XSizeAbs=\"10\" YSizeAbs=\"20\"", "dark"));
  };
  const std::string field =
      sub("Framework.NumericUpDown", "field", "XPositionAbs=\"100\" YPositionAbs=\"200\" XSizeAbs=\"92\" YSizeAbs=\"24\"",
          "solid",
          sub("Framework.TextBox", "textBox", "XSizeAbs=\"44\" YSizeAbs=\"24\" LayoutOrder=\"1\"", "light") +
              sub("Framework.Button", "buttonDown",
                  "XPositionAbs=\"44\" XSizeAbs=\"24\" YSizeAbs=\"24\" LayoutOrder=\"2\"", "dark") +
              sub("Framework.Button", "buttonUp",
                  "XPositionAbs=\"68\" XSizeAbs=\"24\" YSizeAbs=\"24\" LayoutOrder=\"3\"", "dark") +
              sub("Framework.Slider", "slider1", "XSizeAbs=\"0\" YSizeAbs=\"0\" LayoutOrder=\"4\"", "three"));
  const auto solid = [](const std::string &name, const std::string &part) {
    return "<Look Name=\"" + name + "\"><ClientPart Name=\"" + part +
           "\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" OffsetBottom=\"0\"/>"
           "<TextProperties TextLeftRel=\"0\" TextLeftAbs=\"4\" TextRightRel=\"1\" TextRightAbs=\"-4\" "
           "TextHAlign=\"0\" TextTopRel=\"0\" TextTopAbs=\"0\" TextBottomRel=\"1\" TextBottomAbs=\"0\" "
           "TextVAlign=\"0.5\" TextForegroundPart=\"ink\"/></Look>";
  };
  const auto part = [](const std::string &name, const std::string &colorizer) {
    return "<Part Name=\"" + name + "\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"" +
           colorizer + "\"/>";
  };
  const auto colorizer = [](const std::string &name, const std::string &color) {
    return "<Colorizer Name=\"" + name + "\" ColorType=\"SolidFill\" Color=\"" + color + "\"/>";
  };
  return "<Root><Application Name=\"PresetEditor\"><Colorizers>" + colorizer("grey", "FF808080") +
         colorizer("dark", "FF202020") + colorizer("light", "FFF0F0F0") + colorizer("black", "FF000000") +
         "</Colorizers><Parts>" + part("fill", "grey") + part("dark", "dark") + part("light", "light") +
         part("ink", "black") + "</Parts><Looks>" + solid("solid", "fill") + solid("dark", "dark") +
         solid("light", "light") +
         "</Looks><LookLists><LookList Name=\"solid\" NumLooks=\"1\"><Look Name=\"solid\" Index=\"0\"/></LookList>"
         "<LookList Name=\"dark\" NumLooks=\"1\"><Look Name=\"dark\" Index=\"0\"/></LookList>"
         "<LookList Name=\"light\" NumLooks=\"1\"><Look Name=\"light\" Index=\"0\"/></LookList>"
         "<LookList Name=\"three\" NumLooks=\"3\"><Look Name=\"solid\" Index=\"0\"/><Look Name=\"dark\" "
         "Index=\"1\"/><Look Name=\"light\" Index=\"2\"/></LookList></LookLists><Skins><Skin Name=\"one\">" +
         [&] {
           std::string mains;
           for (size_t i = 0; i < ends.size(); ++i)
             mains += sub("Test.Plain", i == 0 ? "main" : "main" + std::to_string(i),
                          "XSizeAbs=\"1024\" YSizeAbs=\"768\"", "solid", slider(ends[i]) + field);
           return mains;
         }() +
         "</Skin></Skins></Application></Root>";
}

// Writes "<source>:<notification>" for each notification it hears from the controls it follows,
// with ":true"/":false" for a capture change and ":data" for a key change that carries a key.
class NotificationLog : public LNotificationClient {
public:
  static RCPtr<NotificationLog> Create() { return RCPtr<NotificationLog>(new NotificationLog); }

  void Follow(const RCPtr<LControl> &control, const char16_t *name) {
    Subscribe(RCPtr<LNotificationDistributor>(control), name);
  }
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override {
    const LControl *control = dynamic_cast<const LControl *>(sender.Get());
    std::string entry = std::string(NString(control ? control->GetName() : WString()).GetChars()) + ":" +
                        NString(WString(NotificationIDToName(notification->mID))).GetChars();
    if (const auto *capture = dynamic_cast<const LHolder<bool> *>(notification->mData.Get()))
      entry += capture->GetValue() ? ":true" : ":false";
    else if (dynamic_cast<const LKeyParam *>(notification->mData.Get()))
      entry += ":data";
    mEntries.push_back(entry);
    mData.push_back(notification->mData);
    return S_OK;
  }
  void Clear() {
    mEntries.clear();
    mData.clear();
  }
  int Count(const std::string &entry) const {
    int count = 0;
    for (const std::string &each : mEntries)
      count += each == entry ? 1 : 0;
    return count;
  }

  std::vector<std::string> mEntries;
  std::vector<RCPtr<LRefCountedObject>> mData;

protected:
  NotificationLog() = default;
  ~NotificationLog() override = default;
};

}  // namespace controlstest
