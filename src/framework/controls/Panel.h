#pragma once

#include "framework/controlbase/Control.h"
#include "framework/controlbase/KeyParam.h"
#include "framework/controls/ScrollView.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationDistributor.h"
#include "framework/notification/NotificationHandler.h"

namespace BV {

// The general container (skin class "Framework.Panel" and the plain panel classes): a scroll
// view that moves the keyboard focus among its children with Tab and Shift+Tab (never with the
// arrows) and lets its children's control-local hot keys answer keys that reach its parent.
//
// Tab navigation past the last (or before the first) child leaves a panel that has a parent; a
// top-level panel, or one with the tab-wrap flag, starts again inside. UI thread only.
class LPanel : public LScrollView {
public:
  LPanel(const RCPtr<LControl> &parent, const WString &name) : LScrollView(parent, name) {}

  // The scroll view's Initialize; then, with a parent, the subscription to the parent's
  // "NID_SIBLING_KEY": E_FAIL when it fails, else 0.
  BVRESULT Initialize() override;
  // LControl's next child in tab order; with a parent a step that wraps around gives null
  // unless the tab-wrap flag is set.
  RCPtr<LControl> GetNextTabChild(const RCPtr<LControl> &child, bool backwards) override;
  // With the tab-wrap flag the panel keeps Tab without Ctrl (0); else 1.
  BVRESULT OnKey(const RCPtr<LKeyParam> &key) override;
  // The children's local hot keys, then the parent; at the top the window's and the
  // application's shortcuts.
  void OnUnhandledKey(const RCPtr<LKeyParam> &key) override;
  // Moves the focus to the next (Shift: previous) child that can take it after the key's last
  // visited control; past the end, and always with Ctrl, the key goes on to the parent.
  void OnTabKey(const RCPtr<LKeyParam> &key) override;
  // The parent's "NID_SIBLING_KEY": the key is offered to this panel's children's hot keys and
  // the result (1: nobody took it) written into the sibling parameter. 1 when a child took it;
  // else 0, so that the panel's own hot keys are asked next.
  BVRESULT OnSiblingKey(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);

  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;

  bool IsTabWrap() const { return mTabWrap; }

protected:
  ~LPanel() override = default;

  // Tab navigation that runs past the last (first) child starts again inside the panel.
  bool mTabWrap = false;

private:
  RCPtr<LNotificationHandler<LPanel>> mPanelHandler;
};

}  // namespace BV
