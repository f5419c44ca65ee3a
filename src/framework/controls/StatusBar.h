#pragma once

#include "framework/controlbase/Control.h"
#include "framework/controls/Label.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/NotificationHandler.h"
#include "framework/notification/NotificationQueue.h"

namespace BV {

// One line of status text in the child "label1" (skin class "Framework.StatusBar"). A text is
// shown at once, or posted from anywhere and shown on the next idle pass through the bar's own
// queue. The label's skin text is the default text. Texts reach the label on the UI thread only.
class LStatusBar : public LControl, public LNotificationQueue {
public:
  LStatusBar(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

  // Connects the queue to the bar, registers for idle passes, binds "label1" and keeps its
  // text as the default; the base's result.
  BVRESULT Initialize() override;
  // The base's, then the bar is not focusable. 0.
  BVRESULT ApplyCreateParams() override;
  // Shows the posted texts.
  void OnIdleHook() override;
  // Empties the queue without showing anything, gives back the queue's hold on the bar and
  // disconnects the queue.
  BVRESULT ReleaseInternalReferences() override;

  // The default text ("LABEL" of "label1").
  WString GetText() const { return mDefaultText; }
  // Shows the texts still queued, then this one, and repaints the window at once. 0.
  BVRESULT SetTextNow(const WString &text);
  // Queues the text for the next idle pass; the queue's result.
  BVRESULT PostText(const WString &text);

  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;

protected:
  ~LStatusBar() override = default;

private:
  // "NID_SET_STATUS_TEXT": the wrapped text goes to the label. 1.
  BVRESULT OnSetStatusText(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);
  void ShowText(const WString &text);

  RCPtr<LNotificationHandler<LStatusBar>> mStatusHandler;
  RCPtr<LLabel> mLabel;
  WString mDefaultText;
};

}  // namespace BV
