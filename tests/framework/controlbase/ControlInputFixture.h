#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/controlbase/GlobalHotKeyManager.h"
#include "framework/notification/NotificationCenterManager.h"
#include "framework/notification/NotificationClient.h"
#include "support/FakeRootWindow.h"
#include "support/TestApplication.h"
#include "support/TestFolders.h"
#include "support/TestTexts.h"

namespace BV::inputtest {

inline std::string Narrow(const WString &text) { return NString(text).GetChars(); }

// One log for every control and listener of a test.
inline std::vector<std::string> &Log() {
  static std::vector<std::string> log;
  return log;
}

// A control of the class "Test.Recording": it writes its hooks and the notifications handed to
// it into the log ("name.Hook", "name<NID_..."), and answers keys, wheel turns and focus
// requests as the test sets.
class RecordingControl : public LControl {
public:
  RecordingControl(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

  void OnLeftButtonDown(const RCPtr<LMouseButtonParam> &) override { Write("OnLeftButtonDown"); }
  void OnLeftButtonUp(const RCPtr<LMouseButtonParam> &) override { Write("OnLeftButtonUp"); }
  void OnRightButtonDown(const RCPtr<LMouseButtonParam> &) override { Write("OnRightButtonDown"); }
  void OnRightButtonUp(const RCPtr<LMouseButtonParam> &) override { Write("OnRightButtonUp"); }
  void OnLeftClicked(const RCPtr<LMouseButtonParam> &) override { Write("OnLeftClicked"); }
  void OnRightClicked(const RCPtr<LMouseButtonParam> &) override { Write("OnRightClicked"); }
  BVRESULT OnKey(const RCPtr<LKeyParam> &key) override {
    Write("OnKey");
    return KeyCode::Matches(key->GetKeyCode(), mHandledKey) ? S_OK : S_FALSE;
  }
  void OnIdleHook() override { Write("OnIdleHook"); }
  bool CanReleaseFocus() override { return !mKeepsFocus; }
  BVRESULT OnWheel(const RCPtr<LMouseWheelParam> &) override {
    Write("OnWheel");
    return mWheelResult;
  }
  void OnConditionsChanged(const RCPtr<LConditionsParam> &param) override {
    // As a splitter does: the drag mode is chosen when the left drag begins.
    if (mDragModeOnDrag != kDragNone && (param->mNew & kLeftDragging) != 0 && (param->mOld & kLeftDragging) == 0)
      SetDragMode(mDragModeOnDrag, 0);
  }
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override {
    Write("<" + Narrow(NotificationIDToName(notification->mID)));
    return LControl::OnNotification(sender, notification);
  }

  // The key OnKey handles.
  KeyCode mHandledKey;
  BVRESULT mWheelResult = S_FALSE;
  int32_t mDragModeOnDrag = kDragNone;
  // While set the control refuses to let the focus go, as a text box holding a bad entry does.
  bool mKeepsFocus = false;

protected:
  ~RecordingControl() override = default;

private:
  void Write(const std::string &entry) { Log().push_back(Narrow(GetName()) + (entry[0] == '<' ? "" : ".") + entry); }
};

// Writes "source:NID_..." for every notification it gets; the source is the sending control's
// name, else `mSourceName`.
class Listener : public LNotificationClient {
public:
  static RCPtr<Listener> Create(const std::string &sourceName = std::string()) {
    return RCPtr<Listener>(new Listener(sourceName));
  }
  // Subscribes to each of `names` at `source`.
  void Listen(const RCPtr<LNotificationDistributor> &source, const std::vector<const char16_t *> &names) {
    for (const char16_t *name : names)
      Subscribe(source, name);
  }
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override {
    const LControl *control = dynamic_cast<const LControl *>(sender.Get());
    Log().push_back((control ? Narrow(control->GetName()) : mSourceName) + ":" +
                    Narrow(NotificationIDToName(notification->mID)));
    mLast = notification;
    return S_OK;
  }
  RCPtr<LNotification> mLast;

protected:
  explicit Listener(const std::string &sourceName) : mSourceName(sourceName) {}
  ~Listener() override = default;

private:
  std::string mSourceName;
};

// The condition notifications in the order a control sends them.
inline const std::vector<const char16_t *> kConditionNames = {
    u"NID_CONDITION_CHANGE",          u"NID_HAS_FOCUS_CONDITION_CHANGE",   u"NID_CONTAINS_FOCUS_CONDITION_CHANGE",
    u"NID_HOVER_CONDITION_CHANGE",    u"NID_CAPTURE_CONDITION_CHANGE",     u"NID_LEFT_DRAG_CONDITION_CHANGE",
    u"NID_MIDDLE_DRAG_CONDITION_CHANGE", u"NID_RIGHT_DRAG_CONDITION_CHANGE", u"NID_ENABLED_CONDITION_CHANGE",
    u"NID_VISIBLITY_CONDITION_CHANGE"};

// A subcontrol element of the recording class.
inline std::string Sub(const std::string &name, const std::string &attributes = std::string(),
                       const std::string &children = std::string()) {
  return "<SubControl Class=\"Test.Recording\" Name=\"" + name + "\" " + attributes + ">" +
         (children.empty() ? "" : "<Skin Name=\"" + name + "\">" + children + "</Skin>") + "</SubControl>";
}

// Builds control trees of recording controls from a skin written by the test, with string
// tables, into a fake root window, under a test application whose clock the test sets.
class InputTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log().clear();
    mFactory->RegisterControlCreateFunction(u"Test.Recording", NewControl<RecordingControl>);
    // Trees are laid out as they are made, against the window they will be shown in.
    mApplication->SetLayoutRootWindow(mWindow);
  }
  void TearDown() override {
    mWindow->SetRootControl(RCPtr<LControl>());
    Log().clear();
  }

  // The texts: `tables` holds "<StringTable ...>" elements.
  void LoadTexts(const std::string &tables) {
    ASSERT_EQ(BV::Test::LoadTestTexts(*mFactory, mFolder, "<Tables>" + tables + "</Tables>"), S_OK);
  }

  // A skin whose top control "main" holds `children`, shown in the window; when `second` is
  // given, a second skin whose "main" holds `second`, to switch to.
  RCPtr<LControl> Build(const std::string &children, const std::string &second = std::string()) {
    const std::string size = "XSizeAbs=\"400\" YSizeAbs=\"300\"";
    BV::Test::WriteTextFile(mFolder / "Skins.xml",
                            "<Root><Application Name=\"PresetEditor\"><Skins><Skin Name=\"one\">" +
                                Sub("main", size, children) + "</Skin>" +
                                (second.empty() ? "" : "<Skin Name=\"two\">" + Sub("main", size, second) + "</Skin>") +
                                "</Skins></Application></Root>");
    EXPECT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
    // Every load adds its skins to those read before.
    mFactory->SetCurrentSkinIndex(static_cast<int32_t>(mFactory->GetSkinCount()) - (second.empty() ? 1 : 2));
    const RCPtr<LControl> main = mFactory->CreateRootControl(u"main", mWindow);
    mWindow->SetRootControl(main);
    return main;
  }

  // Switches `main` to the second skin of the last Build.
  BVRESULT SwitchSkin(const RCPtr<LControl> &main) {
    mFactory->SetCurrentSkinIndex(static_cast<int32_t>(mFactory->GetSkinCount()) - 1);
    return mFactory->ApplySkinToRootControl(main);
  }

  // F10 bound in the window's shortcuts and F11 in the application's; while the two listeners
  // returned live, each press logs "window:NID_WIN" or "application:NID_APP".
  std::pair<RCPtr<Listener>, RCPtr<Listener>> ListenToShortcuts() {
    mWindow->GetHotKeyManager()->GetHotKeyMap().AddBinding(KeyCode::FromString(u"VKEY_F10"), u"NID_WIN");
    mApplication->GetGlobalHotKeyManager()->GetHotKeyMap().AddBinding(KeyCode::FromString(u"VKEY_F11"), u"NID_APP");
    const RCPtr<Listener> window = Listener::Create("window");
    window->Listen(mWindow, {u"NID_WIN"});
    const RCPtr<Listener> application = Listener::Create("application");
    application->Listen(LNotificationCenterManager::GetApplicationCenter(), {u"NID_APP"});
    return {window, application};
  }

  // The control of that name anywhere below `root`.
  static RCPtr<RecordingControl> Find(const RCPtr<LControl> &root, const char16_t *name) {
    if (root->GetName() == name)
      return RCPtr<RecordingControl>(dynamic_cast<RecordingControl *>(root.Get()));
    RCPtrArray<LControl> all;
    root->CollectDescendants(all);
    for (uint32_t i = 0; i < all.GetCount(); ++i)
      if (all.ElementAt(i)->GetName() == name)
        return RCPtr<RecordingControl>(dynamic_cast<RecordingControl *>(all.ElementAt(i).Get()));
    return RCPtr<RecordingControl>();
  }

  static RCPtr<LMouseButtonParam> Button(int32_t button, int32_t x, int32_t y, uint32_t held) {
    return LMouseButtonParam::Create(button, {x, y}, 0, false, held, 0);
  }
  static RCPtr<LPointWithModifiersParam> Move(int32_t x, int32_t y) {
    return LPointWithModifiersParam::Create({x, y}, 0, 0);
  }

  BV::Test::TemporaryFolder mFolder;
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"PresetEditor");
  RCPtr<BV::Test::TestApplication> mApplication = BV::Test::TestApplication::Create(mFactory);
  RCPtr<BV::Test::FakeRootWindow> mWindow = BV::Test::FakeRootWindow::Create();
};

}  // namespace BV::inputtest
