/*
 * Runs the framework's application in a real window so that tests can click on controls and read
 * colours back from the screen. SetUp opens the input and registers the control classes; a test
 * then calls Show, which writes a skin file, loads it, creates the main window and waits until it
 * is active. After that, Click only sends input and Pump handles the events it causes, so a test
 * pumps between acting and checking. Points are given in a control's own coordinates and turned
 * into screen points by OnScreen.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "WindowedSkin.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/controls/Button.h"
#include "framework/controls/Dialog.h"
#include "framework/controls/Panel.h"
#include "framework/controls/SplitterH.h"
#include "framework/controls/SplitterV.h"
#include "framework/controls/TabControl.h"
#include "framework/window/OSWindow.h"
#include "platform/window/WindowSystem.h"
#include "support/TestFolders.h"
#include "support/WindowApp.h"
#include "support/XTestInput.h"

namespace controlstest {

using namespace BV;

// The framework's application over a test skin whose "mainControl" (400 x 300, grey) holds the
// children the test gives, in the main window; the skin's other top-level controls are the
// test's too. Input is real, through XTest. Looks: "grey", "dark", "red", "green", "blue" (one
// opaque look each) and "bar" (seven dark looks).
class AppWindowGui : public ::testing::Test {
protected:
  void SetUp() override {
    // Open returns the reason for skipping, or an empty string once the input is ready. The skip
    // leaves SetUp at once, and GoogleTest then passes over the test body but still runs TearDown.
    if (const std::string skip = BV::Test::XTestInput::Open(mInput); !skip.empty())
      GTEST_SKIP() << skip;
    // The pointer is real and stays where an earlier test left it, so each test starts it from the
    // same place.
    mInput->MoveTo(1270, 1010);
    // These names are what the Class attributes in the skin text refer to, so a class used by a
    // test's children must be registered before Show.
    mFactory->RegisterControlCreateFunction(u"Test.Plain", NewControl<PlainControl>);
    mFactory->RegisterControlCreateFunction(u"Test.Dialog", NewControl<LDialog>);
    mFactory->RegisterControlCreateFunction(u"Framework.Button", NewControl<LButton>);
    mFactory->RegisterControlCreateFunction(u"Framework.Panel", NewControl<LPanel>);
    mFactory->RegisterControlCreateFunction(u"Framework.TabControl", NewControl<LTabControl>);
    mFactory->RegisterControlCreateFunction(u"Framework.SplitterH", NewControl<LSplitterH>);
    mFactory->RegisterControlCreateFunction(u"Framework.SplitterV", NewControl<LSplitterV>);
  }
  void TearDown() override {
    // After a skipped or failed start the input, the application or its window can be missing,
    // hence the checks. The button is released because a test that ended in the middle of a press
    // would leave it down for the next one.
    if (mInput && mInput->IsAvailable())
      mInput->Button(1, false);
    if (mApplication && mApplication->GetMainWindow())
      mApplication->GetMainWindow()->EndModal(0);
    // Handles the events still waiting while the application and the factory exist; the members
    // are destroyed only after TearDown.
    BV::Test::XTestInput::PumpPending();
  }

  // Loads the skin and shows the main window with "mainControl" holding `children`.
  void Show(const std::string &children, const std::string &topLevel = "") {
    // One name runs through the whole chain: look list "red" holds look "red", which shows part
    // "red", which is painted by colorizer "red". A control therefore gets a plain colour from
    // LookList="red" alone.
    const auto colour = [](const std::string &name, const std::string &argb) {
      return "<Colorizer Name=\"" + name + "\" ColorType=\"SolidFill\" Color=\"" + argb + "\"/>";
    };
    // A part of 1 x 1 that stretches can fill a control of any size with its single colour.
    const auto part = [](const std::string &name) {
      return "<Part Name=\"" + name + "\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"" + name +
             "\"/>";
    };
    const auto look = [](const std::string &name) {
      return "<Look Name=\"" + name + "\"><ClientPart Name=\"" + name +
             "\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" OffsetBottom=\"0\"/></Look>";
    };
    std::string looks, lists, colours, parts;
    for (const auto &[name, argb] : {std::pair{"grey", "FF808080"}, std::pair{"dark", "FF202020"},
                                     std::pair{"red", "FFFF0000"}, std::pair{"green", "FF00FF00"},
                                     std::pair{"blue", "FF0000FF"}}) {
      colours += colour(name, argb);
      parts += part(name);
      looks += look(name);
      lists += std::string("<LookList Name=\"") + name + "\" NumLooks=\"1\"><Look Name=\"" + name +
               "\" Index=\"0\"/></LookList>";
    }
    // All seven entries, index 0 to 6, name the same look "dark", so a control using this list
    // looks the same in whichever of these looks it shows.
    lists += "<LookList Name=\"bar\" NumLooks=\"7\">";
    for (int i = 0; i < 7; ++i)
      lists += "<Look Name=\"dark\" Index=\"" + std::to_string(i) + "\"/>";
    lists += "</LookList>";
    // `children` ends up inside the skin of "mainControl" and `topLevel` beside that control. Both
    // are pasted in as they are, so they must be well-formed skin elements.
    BV::Test::WriteTextFile(
        mFolder / "Skins.xml",
        "<Root><Application Name=\"PresetEditor\"><Colorizers>" + colours + "</Colorizers><Parts>" + parts +
            "</Parts><Looks>" + looks + "</Looks><LookLists>" + lists +
            "</LookLists><Skins><Skin Name=\"one\"><SubControl Class=\"Test.Plain\" Name=\"mainControl\" "
            "XPositionAbs=\"50\" YPositionAbs=\"40\" XSizeAbs=\"400\" YSizeAbs=\"300\"><Skin Name=\"main\" "
            "LookList=\"grey\">" +
            children + "</Skin></SubControl>" + topLevel + "</Skin></Skins></Application></Root>");
    // A failed ASSERT here or below returns from Show only, not from the test that called it, and
    // mMain is then not set by this call.
    ASSERT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
    mApplication = BV::Test::WindowApp::Create(mFactory);
    ASSERT_EQ(mApplication->CreateMainWindow(1), S_OK);
    OSWindow *window = mApplication->GetMainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GetRootWindow()->SetRootControlByName(u"mainControl"), S_OK);
    window->ShowWindow(Platform::kShowShow);
    window->SetFocus();
    // Showing and activating a window takes a round trip to the window system, so both are waited
    // for; keyboard input sent earlier could miss the window.
    ASSERT_TRUE(Pump([&] { return window->GetHWND()->IsVisible() && window->IsActive(); }));
    // The condition is never true, so this handles events for the full 200 ms and lets late ones
    // arrive before the test starts; its result is of no interest.
    Pump([] { return false; }, 200);
    mMain = window->GetRootWindow()->GetRootControl();
    ASSERT_TRUE(mMain);
  }

  static bool Pump(const std::function<bool()> &condition, int timeoutMs = 3000) {
    return BV::Test::XTestInput::PumpUntil(condition, std::chrono::milliseconds(timeoutMs));
  }
  // The screen point of a point of the control's own.
  static PointT<int32_t> OnScreen(const RCPtr<LControl> &control, const PointT<int32_t> &point) {
    // Adds three offsets: the client area on the screen, the control in the root, and the point in
    // the control. With a client origin of (100, 100), a control at (10.6, 20) and the point (5,
    // 5), the result is (115, 125), as the fraction is cut off.
    const PointT<int32_t> origin = control->GetRootWindow()->GetClientOriginOnScreen();
    const PointT<double> inRoot = control->GetOriginInRoot();
    return {origin.x + int32_t(inRoot.x) + point.x, origin.y + int32_t(inRoot.y) + point.y};
  }
  static PointT<int32_t> Centre(const RCPtr<LControl> &control) {
    return OnScreen(control, {int32_t(control->GetBounds().width / 2), int32_t(control->GetBounds().height / 2)});
  }
  // Moves the pointer onto the control's centre and clicks there, without handling the events.
  void Click(const RCPtr<LControl> &control) {
    // The position is worked out once, at the time of the call, so a control that is still moving
    // has to settle first.
    const PointT<int32_t> at = Centre(control);
    mInput->MoveTo(at.x, at.y);
    mInput->Click(1);
  }
  // The colour the screen shows at a point of the control's own, as 0xRRGGBB.
  uint32_t ScreenColour(const RCPtr<LControl> &control, const PointT<int32_t> &point) const {
    // This reads what is really on the screen, so the control must be uncovered and its last
    // change painted, which takes a Pump beforehand.
    const PointT<int32_t> at = OnScreen(control, point);
    return mInput->Capture(at.x, at.y, 1, 1).at(0);
  }

  std::unique_ptr<BV::Test::XTestInput> mInput;
  // The order of these members matters. The folder comes first because mConfigHome takes its path,
  // and the variable is set before the factory is made. Destruction runs in reverse, so the
  // control and the application are let go before the factory, and the folder goes after them.
  BV::Test::TemporaryFolder mFolder;
  BV::Test::ScopedVariable mConfigHome{"XDG_CONFIG_HOME", mFolder.Path().c_str()};
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"PresetEditor");
  RCPtr<BV::Test::WindowApp> mApplication;
  RCPtr<LControl> mMain;
};

}  // namespace controlstest
