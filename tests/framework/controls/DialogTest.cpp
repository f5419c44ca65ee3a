/*
 * Checks how a dialog turns a click on one of its named buttons into a result and a request to end
 * the modal loop. The fixture loads a small skin, puts the dialog into a fake window and sends
 * click notifications straight to the buttons, so no modal loop or mouse input runs. What the
 * dialog does is then read in two places: the window's list of end requests and the listener's
 * list of heard notifications. Both lists grow with every click, so a test that clicks repeatedly
 * has to clear them or count on what is already there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/controls/CancelArgs.h"
#include "framework/controls/Dialog.h"
#include "support/FakeRootWindow.h"
#include "support/TestApplication.h"
#include "support/TestFolders.h"

namespace controlstest {
namespace {

using namespace BV;

// Stands in for the buttons. That the dialog still reacts to it shows that the child's name
// decides the result, not its class.
class Plain : public LControl {
public:
  Plain(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

protected:
  ~Plain() override = default;
};

// A text field holding an entry it does not accept: it keeps the focus while `refuse` is set.
class Entry : public LControl {
public:
  Entry(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}
  bool CanReleaseFocus() override { return !refuse; }
  bool refuse = false;

protected:
  ~Entry() override = default;
};

// Hears the dialog's notifications; vetoes closes while `veto` is set.
class DialogListener : public LNotificationClient {
public:
  static RCPtr<DialogListener> Create() { return RCPtr<DialogListener>(new DialogListener()); }
  // The name is recorded before the veto is applied, so a vetoed closing still shows up in
  // `heard`.
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &,
                          const RCPtr<LNotification> &notification) override {
    const WString name = NotificationIDToName(notification->mID);
    heard.push_back(NString(name).GetChars());
    // The cast gives null for a notification without cancel arguments, which is then only
    // recorded.
    if (const RCPtr<LCancelArgs> args = RCPtr<LCancelArgs>::DynamicCast(notification->mData))
      args->cancel = veto;
    return S_OK;
  }
  std::vector<std::string> heard;
  bool veto = false;

protected:
  DialogListener() = default;
  ~DialogListener() override = default;
};

// A dialog with four of the named buttons, one button of another name and an entry field, as
// the top control of a window.
class DialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The skin below refers to these class names, so they are registered before any control is
    // created from it.
    mFactory->RegisterControlCreateFunction(u"Test.Dialog", NewControl<LDialog>);
    mFactory->RegisterControlCreateFunction(u"Test.Plain", NewControl<Plain>);
    mFactory->RegisterControlCreateFunction(u"Test.Entry", NewControl<Entry>);
    std::string children;
    for (const char *name : {"buttonOK", "buttonClose", "buttonCancel", "buttonNo", "buttonOther"})
      children += "<SubControl Class=\"Test.Plain\" Name=\"" + std::string(name) + "\" XSizeAbs=\"60\" YSizeAbs=\"20\"/>";
    children += "<SubControl Class=\"Test.Entry\" Name=\"entry\" XSizeAbs=\"60\" YSizeAbs=\"20\"/>";
    BV::Test::WriteTextFile(mFolder / "Skins.xml",
                            "<Root><Application Name=\"PresetEditor\"><Skins><Skin Name=\"one\"><SubControl "
                            "Class=\"Test.Dialog\" Name=\"dialog\" XSizeAbs=\"300\" YSizeAbs=\"200\"><Skin "
                            "Name=\"dialog\">" +
                                children + "</Skin></SubControl></Skin></Skins></Application></Root>");
    ASSERT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
    mDialog = RCPtr<LDialog>::DynamicCast(mFactory->CreateRootControl(u"dialog", mWindow));
    ASSERT_TRUE(mDialog);
    mWindow->SetRootControl(mDialog);
    ASSERT_TRUE(mListener->Subscribe(RCPtr<LNotificationDistributor>(mDialog), LDialog::kClosing, 0));
    ASSERT_TRUE(mListener->Subscribe(RCPtr<LNotificationDistributor>(mDialog), LDialog::kClosed, 0));
  }
  // The window drops its reference to the dialog while the factory and the application still
  // exist.
  void TearDown() override { mWindow->SetRootControl(RCPtr<LControl>()); }

  // The child must exist in the skin: the result of the lookup is used unchecked.
  void Click(const char16_t *name) { mDialog->FindChild(name)->Notify(LNotification::Create(LControl::kLeftClick)); }

  BV::Test::TemporaryFolder mFolder;
  // Declared before the application, whose initializer takes the factory.
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"PresetEditor");
  RCPtr<BV::Test::TestApplication> mApplication = BV::Test::TestApplication::Create(mFactory);
  RCPtr<BV::Test::FakeRootWindow> mWindow = BV::Test::FakeRootWindow::Create();
  RCPtr<DialogListener> mListener = DialogListener::Create();
  RCPtr<LDialog> mDialog;
};

TEST_F(DialogTest, ANamedButtonEndsTheModalLoopWithItsResult) {
  struct Row {
    // Results the window is asked to end with; empty for a button that must not close the dialog.
    const char16_t *button;
    std::vector<int32_t> requests;
  };
  const Row rows[] = {
      {u"buttonOK", {1}}, {u"buttonClose", {1}}, {u"buttonCancel", {2}}, {u"buttonNo", {7}}, {u"buttonOther", {}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(NString(row.button).GetChars());
    // One dialog and window serve all rows; without clearing, "buttonClose" would find {1, 1}
    // instead of {1}.
    mWindow->mEndModalRequests.clear();
    mListener->heard.clear();
    Click(row.button);
    EXPECT_EQ(mWindow->mEndModalRequests, row.requests);
    // The comparison includes the order: closing is heard before closed.
    const std::vector<std::string> heard =
        row.requests.empty() ? std::vector<std::string>{}
                             : std::vector<std::string>{"NID_DIALOG_CLOSING", "NID_DIALOG_CLOSED"};
    EXPECT_EQ(mListener->heard, heard);
    // The row of "buttonOther" has no first request to compare with.
    if (!row.requests.empty()) {
      EXPECT_EQ(mDialog->GetResult(), row.requests[0]);
    }
  }
}

TEST_F(DialogTest, AVetoOrAFocusHeldByAnEntryKeepsTheDialogOpen) {
  mListener->veto = true;
  Click(u"buttonCancel");
  EXPECT_TRUE(mWindow->mEndModalRequests.empty());
  EXPECT_EQ(mListener->heard, std::vector<std::string>{"NID_DIALOG_CLOSING"});
  EXPECT_EQ(mDialog->GetResult(), 2) << "the vetoed result is still stored";

  mListener->veto = false;
  const RCPtr<Entry> entry = RCPtr<Entry>::DynamicCast(mDialog->FindChild(u"entry"));
  // The entry has to hold the focus before it refuses to release it, or the refusal would not
  // matter to the click.
  ASSERT_FALSE(Failed(entry->SetFocus(true)));
  entry->refuse = true;
  Click(u"buttonOK");
  EXPECT_TRUE(mWindow->mEndModalRequests.empty()) << "OK must take the focus first";
  Click(u"buttonCancel");
  // The entry still refuses here, so cancelling does not depend on the focus. The single 2 also
  // confirms that neither the vetoed click nor OK left a request behind.
  EXPECT_EQ(mWindow->mEndModalRequests, std::vector<int32_t>{2});
}

}  // namespace
}  // namespace controlstest
