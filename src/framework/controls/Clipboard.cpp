/*
 * Moves text between the controls and the system clipboard, and sends edit requests to the control
 * that has the focus. A request passes through OnNotification and OnEditRequest to
 * RouteEditRequest, which performs it on the target found by FindEditTarget. GetText and SetText
 * share a cache of one object, matched to the system clipboard by its sequence number. Requests
 * are dispatched only after Initialize has succeeded; the text methods do not depend on it.
 */
#include "framework/controls/Clipboard.h"

#include <stdexcept>
#include <string>

#include "framework/core/ApplicationServices.h"
#include "framework/core/Exception.h"
#include "framework/core/WrapperStringable.h"
#include "framework/notification/NotificationCenterManager.h"
#include "framework/window/RootWindow.h"

namespace BV {

RCPtr<LClipboard> LClipboard::Create() { return RCPtr<LClipboard>(new LClipboard()); }

LClipboard::~LClipboard() {
  // Write hands this object out as the clipboard's owner, so that tie is cut before the object is
  // gone.
  Platform::TextClipboard::ForgetOwner(this);
  Platform::TextClipboard::StoreForClipboardManager();
}

RCPtr<LNotificationDistributor> LClipboard::GetRequestSource() {
  return LNotificationCenterManager::GetApplicationCenter();
}

BVRESULT LClipboard::Initialize() {
  try {
    mHandler = LNotificationHandler<LClipboard>::Create(this);
    const RCPtr<LNotificationDistributor> source = GetRequestSource();
    // The template argument fixes the operation at compile time, so the handler needs nothing from
    // the notification to tell cut from paste.
    BV_THROW_IF_FAILED(mHandler->Subscribe(&LClipboard::OnEditRequest<LControl::kEditCut>, source, u"NID_EDIT_CUT_REQ"),
                       "BV::LClipboard::Initialize");
    BV_THROW_IF_FAILED(mHandler->Subscribe(&LClipboard::OnEditRequest<LControl::kEditCopy>, source, u"NID_EDIT_COPY_REQ"),
                       "BV::LClipboard::Initialize");
    BV_THROW_IF_FAILED(
        mHandler->Subscribe(&LClipboard::OnEditRequest<LControl::kEditPaste>, source, u"NID_EDIT_PASTE_REQ"),
        "BV::LClipboard::Initialize");
    BV_THROW_IF_FAILED(
        mHandler->Subscribe(&LClipboard::OnEditRequest<LControl::kEditDelete>, source, u"NID_EDIT_DELETE_REQ"),
        "BV::LClipboard::Initialize");
  } catch (const std::runtime_error &) {
    return E_FAIL;
  }
  // Set only after all four subscriptions, so OnNotification does not dispatch on a partial set.
  mInitialized = true;
  return S_OK;
}

RCPtr<LRefCountedObject> LClipboard::GetText() {
  // Taken before the text is read: if the clipboard changes in between, the stored number is
  // already out of date and the next call reads again.
  const uint32_t sequence = Platform::TextClipboard::GetSequenceNumber();
  if ((mCacheFilled && sequence == mCachedSequenceNumber) || Platform::TextClipboard::HasMarker())
    return mCachedData;
  mCacheFilled = true;
  std::string text;
  if (!Platform::TextClipboard::HasText()) {
    mCachedData.Reset();
    return mCachedData;
  }
  // A failed read is cached as null under this number, so it is not repeated while the number
  // stays the same.
  mCachedData = Platform::TextClipboard::ReadText(text) ? LWrapperStringable::Create(WString(text.c_str()))
                                                        : RCPtr<LRefCountedObject>();
  mCachedSequenceNumber = sequence;
  return mCachedData;
}

BVRESULT LClipboard::SetText(const RCPtr<LRefCountedObject> &data) {
  // Taking the clipboard can report the loss of our earlier ownership through OnDestroyClipboard,
  // which calls SetText with null; without this return that call would wipe the object just
  // cached.
  if (mBusy)
    return 1;
  mBusy = true;
  mCachedData = data;
  mCacheFilled = true;
  const BVRESULT result = data ? Write(data) : S_OK;
  mBusy = false;
  return result;
}

BVRESULT LClipboard::Write(const RCPtr<LRefCountedObject> &data) {
  if (!Platform::TextClipboard::IsAvailable())
    return E_FAIL;
  const RCPtr<LWrapperStringable> text = RCPtr<LWrapperStringable>::DynamicCast(data);
  const bool written = text ? Platform::TextClipboard::SetText(this, text->ToNarrowString().GetChars())
                            : Platform::TextClipboard::SetMarker(this);
  // Read after the write, so the number includes our own change and GetText returns the cached
  // object instead of reading the text back.
  mCachedSequenceNumber = Platform::TextClipboard::GetSequenceNumber();
  return written ? S_OK : E_FAIL;
}

void LClipboard::OnDestroyClipboard() { SetText(RCPtr<LRefCountedObject>()); }

RCPtr<LControl> LClipboard::FindEditTarget(int32_t operation) {
  IApplicationServices *application = GetApplication();
  if (!application)
    return RCPtr<LControl>();
  const RCPtrArray<LRootWindow> &windows = application->GetRootWindows();
  // Runs from the last window to the first; the decrement inside the test keeps the unsigned index
  // in range, so 3 windows give 2, 1, 0 and an empty list gives no pass.
  for (uint32_t i = windows.GetCount(); i-- > 0;) {
    const RCPtr<LRootWindow> window = windows.ElementAt(i);
    IWindowOSServices *services = window->GetOSServices();
    if (!services || !services->IsActive())
      continue;
    const RCPtr<LControl> focus = window->GetFocusControl();
    const RCPtr<LControl> target = focus ? focus->GetEditTarget() : RCPtr<LControl>();
    if (target && target->AcceptsEditCommands() && target->CanPerformEdit(operation))
      return target;
    // The first active window found decides alone: when its focused control offers no willing
    // target, the remaining windows are not tried.
    return RCPtr<LControl>();
  }
  return RCPtr<LControl>();
}

bool LClipboard::CanPerformEdit(int32_t operation) { return static_cast<bool>(FindEditTarget(operation)); }

BVRESULT LClipboard::RouteEditRequest(int32_t operation) {
  const RCPtr<LControl> target = FindEditTarget(operation);
  if (!target)
    return 1;
  return target->PerformEdit(operation);
}

template <int32_t kOperation>
BVRESULT LClipboard::OnEditRequest(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &) {
  RouteEditRequest(kOperation);
  return 1;
}

BVRESULT LClipboard::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                    const RCPtr<LNotification> &notification) {
  return mInitialized ? mHandler->Dispatch(sender, notification) : S_OK;
}

BVRESULT LClipboard::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  if (mHandler)
    mHandler->Unsubscribe(distributor, id);
  return LNotificationClient::Unsubscribe(distributor, id);
}

}  // namespace BV
