#pragma once

#include <cstdint>

#include "framework/controlbase/IDialog.h"
#include "framework/controls/ScrollView.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/NotificationHandler.h"

namespace BV {

// The framework's modal dialog: a scroll view shown in a window of its own through the
// application's modal loop. Its buttons "buttonOK", "buttonClose", "buttonCancel", "buttonAbort",
// "buttonRetry", "buttonIgnore", "buttonYes" and "buttonNo" close it with their result code;
// listeners of "NID_DIALOG_CLOSING" may veto. Applications derive their dialogs from it and
// register those with the control factory. UI thread only.
class LDialog : public LScrollView, public IDialog {
public:
  // The result codes, as the buttons give them.
  enum Result : int32_t { kOK = 1, kCancel = 2, kAbort = 3, kRetry = 4, kIgnore = 5, kYes = 6, kNo = 7 };

  // Sent through the dialog's distributor: before a close (with an LCancelArgs), and after a
  // close nobody vetoed.
  static constexpr const char16_t *kClosing = u"NID_DIALOG_CLOSING";
  static constexpr const char16_t *kClosed = u"NID_DIALOG_CLOSED";

  LDialog(const RCPtr<LControl> &parent, const WString &name) : LScrollView(parent, name) {}

  // The scroll view's, then the named buttons' clicks close the dialog; the scroll view's result.
  BVRESULT Initialize() override;
  // Runs the dialog in a modal window of its own: the result of its close, or the failure of
  // the application's RunModal.
  virtual int32_t DoModal();
  // Called after a close nobody vetoed; does nothing here.
  virtual void OnClosed() {}

  // Announces the close and, unless a listener vetoes, ends the window's modal loop with
  // `result`, announces that the dialog closed and calls OnClosed.
  void Close(int32_t result) override;
  // The result of the last Close.
  int32_t GetResult() const { return mResult; }

  // "NID_LEFT_CLICK" of the named buttons. OK and Close first take the focus, and close only
  // when the control that held it let it go. 1.
  BVRESULT OnButtonClicked(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);

  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;

protected:
  ~LDialog() override = default;

private:
  RCPtr<LNotificationHandler<LDialog>> mDialogHandler;
  int32_t mResult = 0;
};

}  // namespace BV
