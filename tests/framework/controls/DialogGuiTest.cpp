#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "AppWindowGui.h"

namespace controlstest {
namespace {

using DialogGuiTest = AppWindowGui;

// A dialog of 200 x 120 with the buttons "buttonClose" and "buttonCancel" in its bottom row.
const std::string kDialog =
    "<SubControl Class=\"Test.Dialog\" Name=\"dialog\" XPositionAbs=\"30\" YPositionAbs=\"20\" XSizeAbs=\"200\" "
    "YSizeAbs=\"120\"><Skin Name=\"dialog\" LookList=\"grey\">"
    "<SubControl Class=\"Framework.Button\" Name=\"buttonClose\" TabStop=\"1\" XPositionAbs=\"10\" "
    "YPositionAbs=\"86\" XSizeAbs=\"80\" YSizeAbs=\"24\"><Skin Name=\"buttonClose\" LookList=\"dark\"/></SubControl>"
    "<SubControl Class=\"Framework.Button\" Name=\"buttonCancel\" TabStop=\"2\" LayoutOrder=\"1\" "
    "XPositionAbs=\"110\" YPositionAbs=\"86\" XSizeAbs=\"80\" YSizeAbs=\"24\"><Skin Name=\"buttonCancel\" "
    "LookList=\"dark\"/></SubControl></Skin></SubControl>";

// A dialog run through the application's modal loop ends with 1 when "buttonClose" is clicked,
// and with 2 for "buttonCancel" and for the window's close box; its window goes with it.
TEST_F(DialogGuiTest, TheModalLoopEndsWithTheResultOfWhatClosedTheDialog) {
  Show("", kDialog);
  struct Row {
    const char *what;
    const char16_t *button;  // null: the close box
    int32_t result;
  };
  const Row rows[] = {
      {"the close button", u"buttonClose", LDialog::kOK},
      {"the cancel button", u"buttonCancel", LDialog::kCancel},
      {"the close box", nullptr, LDialog::kCancel},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    const RCPtr<LControl> dialog = mApplication->CreateControl(u"dialog");
    ASSERT_TRUE(dialog);
    // Once the dialog's window has shown for a while, the user acts, from inside the modal loop.
    std::chrono::steady_clock::time_point shown{};
    bool acted = false;
    mApplication->onIdle = [&] {
      const RCPtrArray<LRootWindow> &windows = mApplication->GetRootWindows();
      if (acted || windows.GetCount() != 2 || !windows.ElementAt(1)->GetOSServices()->GetHWND()->IsVisible())
        return;
      if (shown == std::chrono::steady_clock::time_point{})
        shown = std::chrono::steady_clock::now();
      if (std::chrono::steady_clock::now() - shown < std::chrono::milliseconds(200))
        return;
      acted = true;
      if (row.button)
        Click(dialog->FindChild(row.button));
      else
        EXPECT_TRUE(BV::Test::XTestInput::PressCloseBox());
    };
    EXPECT_EQ(mApplication->RunModal(dialog, true), row.result);
    mApplication->onIdle = nullptr;
    EXPECT_TRUE(acted);
    EXPECT_EQ(RCPtr<LDialog>::DynamicCast(dialog)->GetResult(), row.result);
    EXPECT_TRUE(Pump([&] { return mApplication->GetRootWindows().GetCount() == 1; }));
  }
}

}  // namespace
}  // namespace controlstest
