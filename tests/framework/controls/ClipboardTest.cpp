/*
 * Checks without a display which control the clipboard picks for an edit request, how it caches
 * objects when calls nest, and what a failed subscription throws. Requests go out through the
 * application's notification center to the clipboard, which Initialize has subscribed. It starts
 * at the focus control of the active window and goes up to a parent that takes edit commands. The
 * fixture's recording controls and fake window services let a test set each condition and read
 * back what was performed.
 */
#include "framework/controls/Clipboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/controlbase/Control.h"
#include "framework/core/Exception.h"
#include "framework/core/WrapperStringable.h"
#include "framework/notification/NotificationCenterManager.h"
#include "framework/window/RootWindow.h"
#include "support/FakeWindowOSServices.h"
#include "support/TestApplication.h"
#include "support/ThrowText.h"

namespace controlstest {
namespace {

using namespace BV;

// A control whose willingness to take edit commands the test sets; it records what it was asked
// to perform.
class EditControl : public LControl {
public:
  EditControl(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

  bool AcceptsEditCommands() override { return mAccepts; }
  bool CanPerformEdit(int32_t) override { return mCanPerform; }
  BVRESULT PerformEdit(int32_t operation) override {
    mPerformed.push_back(operation);
    return 7;
  }

  // Both flags start off, so a control declines edits until a test turns them on. The child is
  // left that way, which makes the search go on to its parent.
  bool mAccepts = false;
  bool mCanPerform = false;
  std::vector<int32_t> mPerformed;

protected:
  ~EditControl() override = default;
};

// The clipboard of an application with one window: "parent" holds "child", which has the focus
// unless the test says otherwise. Without a display the system clipboard is not available.
class ClipboardTest : public ::testing::Test {
protected:
  void SetUp() override {
    mWindow->SetRootControl(mParent);
    mWindow->SetFocusControl(mChild);
    mApplication->RegisterRootWindow(mWindow);
    ASSERT_EQ(mClipboard->Initialize(), S_OK);
  }
  void TearDown() override {
    // Ends the subscriptions made by Initialize before the window is taken apart, so that no
    // request can reach a half dismantled fixture.
    mClipboard->UnsubscribeAll();
    mApplication->UnregisterRootWindow(mWindow);
    mWindow->SetRootControl(RCPtr<LControl>());
  }

  // The tests look at the outcome right after this call without pumping events, so they depend on
  // the notification being delivered synchronously.
  static void Request(const char16_t *name) {
    LNotificationCenterManager::GetApplicationCenter()->Notify(LNotification::Create(name));
  }

  RCPtr<BV::Test::TestApplication> mApplication = BV::Test::TestApplication::Create();
  // Declared before mWindow, which is given its address, and so destroyed after the fixture's
  // reference to the window is released.
  BV::Test::FakeWindowOSServices mServices;
  RCPtr<LRootWindow> mWindow = LRootWindow::Create(RCPtr<LRenderer>(), &mServices);
  RCPtr<EditControl> mParent{new EditControl(RCPtr<LControl>(), u"parent")};
  RCPtr<EditControl> mChild{new EditControl(mParent, u"child")};
  RCPtr<LClipboard> mClipboard = LClipboard::Create();
};

TEST_F(ClipboardTest, EditRequestsReachTheNearestWillingTargetOfTheFocus) {
  mParent->mAccepts = true;
  mParent->mCanPerform = true;
  EXPECT_TRUE(mClipboard->CanPerformEdit(LControl::kEditPaste));
  Request(u"NID_EDIT_CUT_REQ");
  Request(u"NID_EDIT_COPY_REQ");
  Request(u"NID_EDIT_PASTE_REQ");
  Request(u"NID_EDIT_DELETE_REQ");
  // The operation codes in the order of the requests: cut is 1, copy 2, paste 3 and delete 0.
  EXPECT_EQ(mParent->mPerformed, (std::vector<int32_t>{1, 2, 3, 0}));
  EXPECT_TRUE(mChild->mPerformed.empty());
}

TEST_F(ClipboardTest, ARequestWithoutWillingEditTargetIsDropped) {
  struct Case {
    const char *what;
    bool active;
    bool focus;
    bool accepts;
    bool canPerform;
  };
  // Each row switches off one of the four conditions and leaves the other three on, so a failing
  // row names the condition that was ignored.
  const Case cases[] = {
      {"no active window", false, true, true, true},
      {"no focus control", true, false, true, true},
      {"no control takes edit commands", true, true, false, true},
      {"the target cannot do it now", true, true, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    mServices.mActive = c.active;
    if (c.focus)
      mWindow->SetFocusControl(mChild);
    else
      mWindow->ClearFocusControl(mChild);
    mParent->mAccepts = c.accepts;
    mParent->mCanPerform = c.canPerform;
    EXPECT_FALSE(mClipboard->CanPerformEdit(LControl::kEditCopy));
    Request(u"NID_EDIT_COPY_REQ");
    // The record is not cleared between the rows: it has to stay empty through the whole table.
    EXPECT_TRUE(mParent->mPerformed.empty());
  }
}

// An object that writes to the clipboard as it goes, as this program's ownership loss does while
// the clipboard writes.
class ReenteringObject : public LRefCountedObject {
public:
  // Keeps references, so the clipboard and the result variable must outlive the object.
  ReenteringObject(LClipboard &clipboard, BVRESULT &result) : mClipboard(clipboard), mResult(result) {}

protected:
  // Runs when the last reference goes and stores what the nested SetText returned.
  ~ReenteringObject() override { mResult = mClipboard.SetText(LWrapperStringable::Create(u"nested")); }

private:
  LClipboard &mClipboard;
  BVRESULT &mResult;
};

TEST_F(ClipboardTest, ObjectsStayCachedAndASetTextWithinSetTextReturnsOne) {
  // Starts at a value other than the expected 1, so the check below also proves that the nested
  // call took place.
  BVRESULT nested = S_OK;
  {
    const RCPtr<LRefCountedObject> object(new ReenteringObject(*mClipboard, nested));
    // The failed system write does not undo the caching: GetText still gives the object. The block
    // then drops the test's own reference.
    EXPECT_EQ(mClipboard->SetText(object), E_FAIL) << "no system clipboard without a display";
    EXPECT_EQ(mClipboard->GetText(), object);
  }
  // The clipboard holds the object alone now: replacing it ends it inside SetText.
  const RCPtr<LRefCountedObject> text = LWrapperStringable::Create(u"text");
  // Storing the text releases the object, whose destructor calls SetText while this call is still
  // running. The nested call returns 1 and its "nested" is not stored, so the outer call's text
  // remains.
  EXPECT_EQ(mClipboard->SetText(text), E_FAIL);
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(mClipboard->GetText(), text) << "the nested call changed nothing";
  EXPECT_EQ(mClipboard->SetText(RCPtr<LRefCountedObject>()), S_OK) << "forgetting needs no system clipboard";
  EXPECT_FALSE(mClipboard->GetText());
}

// A clipboard whose requests have no source: every subscription fails.
class SourcelessClipboard : public LClipboard {
protected:
  // Initialize gets its notification source from here, so a null one makes it fail without any
  // change to the application.
  RCPtr<LNotificationDistributor> GetRequestSource() override { return RCPtr<LNotificationDistributor>(); }
};

TEST(ClipboardInitializeTest, AFailedSubscriptionThrowsTheFailedResult) {
  const RCPtr<BV::Test::TestApplication> application = BV::Test::TestApplication::Create();
  const RCPtr<LClipboard> clipboard(new SourcelessClipboard());
  try {
    // The failure comes as an exception and not as a returned result, so reaching the next line
    // fails the test.
    clipboard->Initialize();
    FAIL() << "no exception";
  } catch (const FailedResultException &e) {
    // The expected text ends before the line number, so the test does not depend on where in
    // Clipboard the exception is thrown.
    ExpectTextWithLine(e, "Failed Result : BVRESULT = 80070057 : BV::LClipboard::Initialize : "
                          "framework/controls/Clipboard : Line ");
  }
}

}  // namespace
}  // namespace controlstest
