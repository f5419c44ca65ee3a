#include "framework/controls/StatusBar.h"

#include "framework/controlbase/IRootWindow.h"
#include "framework/core/StringTable.h"
#include "framework/core/WrapperStringable.h"

namespace BV {

namespace {

constexpr const char16_t *kSetStatusText = u"NID_SET_STATUS_TEXT";
// The subscription flag that lets the queue keep posted notifications of that name.
constexpr int32_t kQueueable = 1;

}  // namespace

BVRESULT LStatusBar::Initialize() {
  const BVRESULT result = LControl::Initialize();
  mStatusHandler = LNotificationHandler<LStatusBar>::Create(this);
  mStatusHandler->Subscribe(&LStatusBar::OnSetStatusText, RCPtr<LNotificationDistributor>(this), kSetStatusText,
                            kQueueable);
  SetDistributor(RCPtr<LNotificationDistributor>(this));
  AdjustSelfReferenceCount(1);
  RegisterIdle();
  mLabel = RCPtr<LLabel>::DynamicCast(FindChild(u"label1"));
  mDefaultText.Clear();
  if (mLabel && mLabel->GetStringTable())
    mLabel->GetStringTable()->GetString(u"LABEL", mDefaultText);
  return result;
}

BVRESULT LStatusBar::ApplyCreateParams() {
  LControl::ApplyCreateParams();
  SetNotFocusable(true);
  return S_OK;
}

void LStatusBar::OnIdleHook() { DispatchPending(false); }

BVRESULT LStatusBar::ReleaseInternalReferences() {
  // The queue's hold on the bar (its distributor) is given back once: a connected queue still
  // holds it. Disconnect then empties the queue and drops both the distributor and the posting
  // receiver's link, the references that would otherwise keep the bar alive for ever.
  if (mStatusHandler && GetPostingReceiver())
    AdjustSelfReferenceCount(-1);
  Disconnect();
  return LControl::ReleaseInternalReferences();
}

BVRESULT LStatusBar::SetTextNow(const WString &text) {
  // An older posted text must not overwrite this one later.
  DispatchPending(false);
  ShowText(text);
  if (const RCPtr<IRootWindow> &window = GetRootWindow())
    window->RedrawAll();
  return S_OK;
}

BVRESULT LStatusBar::PostText(const WString &text) {
  return Post(LNotification::Create(kSetStatusText, RCPtr<LRefCountedObject>(LWrapperStringable::Create(text))));
}

BVRESULT LStatusBar::OnSetStatusText(const RCPtr<LNotificationDistributor> &,
                                     const RCPtr<LNotification> &notification) {
  if (const RCPtr<LWrapperStringable> text = RCPtr<LWrapperStringable>::DynamicCast(notification->mData))
    ShowText(*text);
  return S_FALSE;
}

void LStatusBar::ShowText(const WString &text) {
  if (mLabel)
    mLabel->SetText(text);
}

BVRESULT LStatusBar::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                    const RCPtr<LNotification> &notification) {
  if (mStatusHandler) {
    const BVRESULT result = mStatusHandler->Dispatch(sender, notification);
    if (result != S_OK)
      return result;
  }
  return LControl::OnNotification(sender, notification);
}

BVRESULT LStatusBar::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  if (mStatusHandler)
    mStatusHandler->Unsubscribe(distributor, id);
  return LControl::Unsubscribe(distributor, id);
}

}  // namespace BV
