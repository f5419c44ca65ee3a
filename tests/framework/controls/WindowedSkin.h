#pragma once

#include <gtest/gtest.h>

#include <string>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/controls/PopupMenu.h"
#include "framework/controls/ToolTip.h"
#include "support/FakeRootWindow.h"
#include "support/TestApplication.h"
#include "support/TestFolders.h"
#include "support/TestTexts.h"

namespace controlstest {

using namespace BV;

class PlainControl : public LControl {
public:
  PlainControl(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

protected:
  ~PlainControl() override = default;
};

// A window of 1024 x 768 pixels showing "main", whose child "target" (200 x 100 at (30, 40))
// has the tooltip text "Tip". The skin's templates: a tooltip of 100 x 20 and a pop-up menu of
// 120 x 60; a second skin has a tooltip 2000 pixels wide. The clock starts at 1,000,000 ms.
class WindowedSkin : public ::testing::Test {
protected:
  void SetUp() override {
    mFactory->RegisterControlCreateFunction(u"Test.Plain", NewControl<PlainControl>);
    mFactory->RegisterControlCreateFunction(u"Framework.ToolTip", NewControl<LToolTip>);
    mFactory->RegisterControlCreateFunction(u"Framework.PopupMenu", NewControl<LPopupMenu>);
    const std::string main =
        "<SubControl Class=\"Test.Plain\" Name=\"main\" XSizeAbs=\"1024\" YSizeAbs=\"768\"><Skin Name=\"m\">"
        "<SubControl Class=\"Test.Plain\" Name=\"target\" XPositionAbs=\"30\" YPositionAbs=\"40\" "
        "XSizeAbs=\"200\" YSizeAbs=\"100\"/></Skin></SubControl>";
    const std::string menu =
        "<SubControl Class=\"Framework.PopupMenu\" Name=\"contextMenu\" XSizeAbs=\"120\" YSizeAbs=\"60\"/>";
    BV::Test::WriteTextFile(mFolder / "Skins.xml",
                            "<Root><Application Name=\"PresetEditor\"><Skins><Skin Name=\"one\">" + ToolTip(100) +
                                menu + main + "</Skin><Skin Name=\"two\">" + ToolTip(2000) +
                                "</Skin></Skins></Application></Root>");
    ASSERT_EQ(BV::Test::LoadTestTexts(*mFactory, mFolder,
                                      "<Tables><StringTable ID=\"Test.Plain|target\"><String ID=\"TOOLTIP\">"
                                      "<Locale LCID=\"9\">Tip</Locale></String></StringTable></Tables>"),
              S_OK);
    ASSERT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
    mMain = mFactory->CreateRootControl(u"main", mWindow);
    ASSERT_TRUE(mMain);
    mWindow->SetRootControl(mMain);
    mTarget = mMain->FindChild(u"target");
    mApplication->SetTime(1000000);
  }

  void TearDown() override { mWindow->SetRootControl(RCPtr<LControl>()); }

  // The tooltip template, `width` pixels wide, as the shipped skin has it: above everything,
  // not clipped to its parent, no tab stop.
  static std::string ToolTip(int width) {
    return "<SubControl Class=\"Framework.ToolTip\" Name=\"toolTip\" ClipToParent=\"False\" Z_Order=\"999999\" "
           "TabStop=\"-1\" XSizeAbs=\"" +
           std::to_string(width) + "\" YSizeAbs=\"20\"/>";
  }

  // The target's current tooltip; null when it has none.
  RCPtr<LToolTip> CurrentToolTip() const {
    return RCPtr<LToolTip>::DynamicCast(mTarget->FindChild(LControl::kToolTipTemplate));
  }

  BV::Test::TemporaryFolder mFolder;
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"PresetEditor");
  RCPtr<BV::Test::TestApplication> mApplication = BV::Test::TestApplication::Create(mFactory);
  RCPtr<BV::Test::FakeRootWindow> mWindow = BV::Test::FakeRootWindow::Create();
  RCPtr<LControl> mMain;
  RCPtr<LControl> mTarget;
};

}  // namespace controlstest
