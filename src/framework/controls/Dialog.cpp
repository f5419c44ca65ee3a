/*
 * Turns clicks on a fixed set of named child buttons into a result code that ends a modal run.
 * Initialize subscribes the buttons to the dialog's own handler, OnNotification offers
 * notifications to that handler ahead of the scroll view's chain, and OnButtonClicked looks up the
 * sender's name and passes the code to Close. Close can also be called directly; it first lets
 * listeners veto, then asks the root window to end the modal loop.
 */
#include "framework/controls/Dialog.h"

#include <iterator>

#include "framework/controlbase/IRootWindow.h"
#include "framework/controls/CancelArgs.h"
#include "framework/core/ApplicationServices.h"

namespace BV {

namespace {

struct NamedButton {
  const char16_t *name;
  int32_t result;
};

// Read twice: Initialize subscribes by these names and OnButtonClicked maps them back to a code,
// so a new entry serves both.
constexpr NamedButton kButtons[] = {
    {u"buttonOK", LDialog::kOK},         {u"buttonClose", LDialog::kOK},     {u"buttonCancel", LDialog::kCancel},
    {u"buttonAbort", LDialog::kAbort},   {u"buttonRetry", LDialog::kRetry}, {u"buttonIgnore", LDialog::kIgnore},
    {u"buttonYes", LDialog::kYes},       {u"buttonNo", LDialog::kNo},
};

}  // namespace

BVRESULT LDialog::Initialize() {
  const BVRESULT result = LScrollView::Initialize();
  mDialogHandler = LNotificationHandler<LDialog>::Create(this);
  // A dialog need not have every button; names without a child are passed over.
  for (auto button = std::rbegin(kButtons); button != std::rend(kButtons); ++button)
    if (const RCPtr<LControl> &child = FindChild(button->name))
      mDialogHandler->Subscribe(&LDialog::OnButtonClicked, RCPtr<LNotificationDistributor>(child), kLeftClick);
  return result;
}

int32_t LDialog::DoModal() {
  IApplicationServices *application = GetApplication();
  if (!application)
    return E_FAIL;
  return application->RunModal(RCPtr<LControl>(this), true);
}

void LDialog::Close(int32_t result) {
  // Stored before the veto, so GetResult gives this code even when the dialog stays open.
  mResult = result;
  const RCPtr<LCancelArgs> args = LCancelArgs::Create();
  Notify(LNotification::Create(kClosing, RCPtr<LRefCountedObject>(args)));
  if (args->cancel)
    return;
  const RCPtr<IRootWindow> window = GetParent() ? GetParent()->GetRootWindow() : GetRootWindow();
  if (window)
    window->RequestEndModal(result);
  Notify(LNotification::Create(kClosed));
  OnClosed();
}

BVRESULT LDialog::OnButtonClicked(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &) {
  const RCPtr<LControl> button = RCPtr<LControl>::DynamicCast(sender);
  if (!button)
    return S_FALSE;
  for (const NamedButton &named : kButtons) {
    if (button->GetName() != named.name)
      continue;
    // OK and Close take the focus first: a control holding an entry it does not accept keeps
    // the dialog open.
    if (named.result == kOK && Failed(button->SetFocus(true)))
      break;
    Close(named.result);
    break;
  }
  return S_FALSE;
}

BVRESULT LDialog::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                 const RCPtr<LNotification> &notification) {
  // Null until the scroll view's Initialize has returned; a notification arriving before that goes
  // straight to the base.
  if (mDialogHandler) {
    const BVRESULT result = mDialogHandler->Dispatch(sender, notification);
    if (result != S_OK)
      return result;
  }
  return LScrollView::OnNotification(sender, notification);
}

BVRESULT LDialog::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  if (mDialogHandler)
    mDialogHandler->Unsubscribe(distributor, id);
  return LScrollView::Unsubscribe(distributor, id);
}

}  // namespace BV
