#pragma once

#include "framework/controls/Button.h"
#include "framework/controls/Dialog.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/NotificationHandler.h"

// The about box: the program's product version and legal notice from its version record in
// "labelProduct" and "labelCopyright", and "buttonSupport", which opens the support site
// (URL_SUPPORT) with the desktop's default application. It has no dialog buttons: closing its
// window ends its modal run. UI thread only.
class LAboutDlg : public BV::LDialog {
public:
  LAboutDlg(const BV::RCPtr<BV::LControl> &parent, const BV::WString &name) : LDialog(parent, name) {}

  // The dialog's Initialize, the two texts, then the support button (required; throws without
  // it) with the hand cursor. A negative result of the dialog's Initialize, else the result of the
  // last text change.
  BVRESULT Initialize() override;
  // "NID_LEFT_CLICK" of the support button: opens the support site; a failure shows nothing. 1.
  BVRESULT OnSupportClicked(const BV::RCPtr<BV::LNotificationDistributor> &sender,
                            const BV::RCPtr<BV::LNotification> &notification);

  BVRESULT OnNotification(const BV::RCPtr<BV::LNotificationDistributor> &sender,
                          const BV::RCPtr<BV::LNotification> &notification) override;
  BVRESULT Unsubscribe(const BV::RCPtr<BV::LNotificationDistributor> &distributor, BV::NotificationID id) override;

protected:
  ~LAboutDlg() override = default;

private:
  BV::RCPtr<BV::LNotificationHandler<LAboutDlg>> mHandler;
  BV::RCPtr<BV::LButton> mSupportButton;
};
