/*
 * Moves the keyboard focus among a container's children and routes the keys they leave unanswered.
 * Tab walks the children from the last control on the key's path; what the panel cannot use climbs
 * to the parent, with the panel itself added to that path so that the parent resumes after it.
 * Keys offered by the parent arrive as a notification through mPanelHandler, which exists only
 * once Initialize has run on a panel with a parent, so OnNotification and Unsubscribe test it
 * first.
 */
#include "framework/controls/Panel.h"

#include "framework/controlbase/SiblingKeyParam.h"

namespace BV {

namespace {

constexpr uint32_t kTabKey = 9;

}  // namespace

BVRESULT LPanel::Initialize() {
  const BVRESULT result = LScrollView::Initialize();
  if (result < 0 || !GetParent())
    return result;
  mPanelHandler = LNotificationHandler<LPanel>::Create(this);
  // Without the subscription the panel stays usable; only its children's hot keys miss the keys
  // the parent offers.
  return mPanelHandler->Subscribe(&LPanel::OnSiblingKey, GetParent(), kSiblingKey) < 0 ? E_FAIL : S_OK;
}

BVRESULT LPanel::OnSiblingKey(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &notification) {
  LSiblingKeyParam *sibling = dynamic_cast<LSiblingKeyParam *>(notification->mData.Get());
  if (!sibling)
    return S_FALSE;
  // The parent reads the answer from the shared parameter; the return value only steers
  // OnNotification, where S_FALSE stops and S_OK runs on to the scroll view.
  sibling->mResult = DispatchChildHotKeys(LKeyParam::Create(sibling->mKey, 1));
  // A key no child took goes on to the panel's own hot keys.
  return sibling->mResult == S_OK ? S_FALSE : S_OK;
}

RCPtr<LControl> LPanel::GetNextTabChild(const RCPtr<LControl> &child, bool backwards) {
  const RCPtr<LControl> next = LControl::GetNextTabChild(child, backwards);
  if (!GetParent() || !next)
    return next;
  // Positions in tab order tell a step from a wrap: forwards from 2 to 0 is a wrap, and so is a
  // lone child that follows itself.
  const int32_t from = FindChildIndex(child, kTabOrder);
  const int32_t to = FindChildIndex(next, kTabOrder);
  const bool step = backwards ? to < from : to > from;
  return step || mTabWrap ? next : RCPtr<LControl>();
}

BVRESULT LPanel::OnKey(const RCPtr<LKeyParam> &key) {
  const uint32_t code = key ? key->GetKeyCode().code : 0;
  const bool tab = key && key->GetKeyCode().GetVirtualKey() == kTabKey && (code & KeyCode::kCtrl) == 0;
  return mTabWrap && tab ? S_OK : S_FALSE;
}

void LPanel::OnUnhandledKey(const RCPtr<LKeyParam> &key) {
  // Anything but S_FALSE ends the search, failure codes included.
  if (DispatchChildHotKeys(key) != S_FALSE)
    return;
  const RCPtr<LControl> parent = GetParent();
  if (!parent) {
    // The shortcuts of the window come before the application's, as for every top control.
    ProcessShortcuts(key);
    return;
  }
  key->AppendToPath(RCPtr<LControl>(this));
  parent->OnUnhandledKey(key);
}

void LPanel::OnTabKey(const RCPtr<LKeyParam> &key) {
  const RCPtr<LControl> self(this);
  const uint32_t code = key->GetKeyCode().code;
  const bool backwards = (code & KeyCode::kShift) != 0;
  if ((code & KeyCode::kCtrl) == 0) {
    RCPtr<LControl> start = key->GetLastPathControl();
    RCPtr<LControl> candidate = GetNextTabChild(start, backwards);
    while (candidate) {
      if (candidate == start) {
        // Back at the start without the wrap flag, the key goes to the parent. With it, the
        // qualified call below bypasses LPanel's override, which would give null at the last child
        // of a nested panel.
        if (!mTabWrap)
          break;
        // Full circle: the focus moves on inside the child that holds it.
        if (start->ContainsFocus())
          if (const RCPtr<LControl> next = start->LControl::GetNextTabChild(start->GetFocusedChild(), backwards))
            next->SetFocus(!backwards);
        return;
      }
      if (candidate->IsFocusable() || candidate->HasFocusableChild()) {
        candidate->SetFocus(!backwards);
        return;
      }
      // The circle closes at `start`, so a hidden or disabled start hands that role to the current
      // candidate.
      if (!start->IsVisible(true) || !start->IsEnabled(true))
        start = candidate;
      candidate = GetNextTabChild(candidate, backwards);
    }
  }
  key->AppendToPath(self);
  if (const RCPtr<LControl> parent = GetParent())
    parent->OnTabKey(key);
}

BVRESULT LPanel::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                const RCPtr<LNotification> &notification) {
  if (mPanelHandler && IsCreated()) {
    const BVRESULT result = mPanelHandler->Dispatch(sender, notification);
    if (result != S_OK)
      return result;
  }
  return LScrollView::OnNotification(sender, notification);
}

BVRESULT LPanel::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  if (mPanelHandler)
    mPanelHandler->Unsubscribe(distributor, id);
  return LScrollView::Unsubscribe(distributor, id);
}

}  // namespace BV
