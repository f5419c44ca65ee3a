/*
 * Fills the about box from the program's version record and sends a click on the support button to
 * the shell. Initialize sets the two texts before it binds the button, and the button member it
 * leaves behind is what OnSupportClicked compares the sender with. Incoming notifications go to
 * the handler first and reach the base dialog only when the handler answers S_OK.
 */
#include "editor/views/AboutDlg.h"

#include <stdexcept>

#include "framework/application/ShellOpen.h"
#include "framework/application/Version.h"
#include "framework/controlbase/CursorByName.h"
#include "framework/core/ApplicationServices.h"
#include "framework/core/Exception.h"

using namespace BV;

BVRESULT LAboutDlg::Initialize() {
  BVRESULT result = LDialog::Initialize();
  if (result < 0)
    return result;
  const RCPtr<LControl> product = FindChild(u"labelProduct");
  const RCPtr<LControl> copyright = FindChild(u"labelCopyright");
  const Version version;
  result = product ? product->SetText(version.GetProductVersion()) : E_FAIL;
  if (result >= 0)
    result = copyright ? copyright->SetText(version.GetStringFileInfo("LegalCopyright")) : E_FAIL;
  mHandler = LNotificationHandler<LAboutDlg>::Create(this);
  if (!mHandler)
    return result;
  mSupportButton = RCPtr<LButton>::DynamicCast(FindChild(u"buttonSupport"));
  if (!mSupportButton)
    BV_THROW(std::runtime_error, "Null Pointer : LSupportPanel couldn't find buttonSupport", "LAboutDlg::Initialize");
  BV_THROW_IF_FAILED(mHandler->Subscribe(&LAboutDlg::OnSupportClicked, RCPtr<LNotificationDistributor>(mSupportButton),
                                         kLeftClick),
                     "LAboutDlg::Initialize");
  mSupportButton->SetCursor(GetCursorByName(u"UI_CURSOR_HAND"));
  return result;
}

BVRESULT LAboutDlg::OnSupportClicked(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &) {
  if (mSupportButton && sender.Get() == static_cast<LNotificationDistributor *>(mSupportButton.Get()))
    ShellOpen(GetLocalizedString(u"URL_SUPPORT"));
  return S_FALSE;
}

BVRESULT LAboutDlg::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                   const RCPtr<LNotification> &notification) {
  // Until the handler exists and the dialog is created, notifications go straight to the base
  // dialog.
  if (mHandler && IsCreated()) {
    const BVRESULT result = mHandler->Dispatch(sender, notification);
    if (result != S_OK)
      return result;
  }
  return LDialog::OnNotification(sender, notification);
}

BVRESULT LAboutDlg::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  // The handler is told as well as the base class, because the subscription of the support button
  // was made through it.
  if (mHandler)
    mHandler->Unsubscribe(distributor, id);
  return LDialog::Unsubscribe(distributor, id);
}
