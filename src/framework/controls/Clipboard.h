#pragma once

#include <cstdint>

#include "framework/controlbase/Control.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/Result.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationClient.h"
#include "framework/notification/NotificationDistributor.h"
#include "framework/notification/NotificationHandler.h"
#include "platform/clipboard/TextClipboard.h"

namespace BV {

// The application's one clipboard object. It routes the application's four edit requests
// ("NID_EDIT_CUT_REQ", "NID_EDIT_COPY_REQ", "NID_EDIT_PASTE_REQ", "NID_EDIT_DELETE_REQ") to the
// edit target of the focused control of the active window, and it reads and writes text on the
// system clipboard for the controls that cut, copy and paste.
//
// Text goes out as UTF-8 text; any other counted object stays in the cache and only a private
// marker goes onto the system clipboard, so that the object comes back while this program owns
// the clipboard. The last object read or written is cached as long as the system clipboard has
// not changed. UI thread only.
class LClipboard : public LNotificationClient, private Platform::ClipboardOwner {
public:
  // Made once by the application object's constructor.
  static RCPtr<LClipboard> Create();

  // Subscribes the four edit requests at the application notification center; from then on
  // they are handled. 0; a runtime error inside gives E_FAIL. A failed subscription throws the
  // failed-result exception.
  BVRESULT Initialize();

  // The clipboard contents: an LWrapperStringable for text, this program's own object while its
  // marker is on the clipboard, else none. Never fails.
  RCPtr<LRefCountedObject> GetText();
  // Text (an LWrapperStringable, empty ones too) goes onto the system clipboard; any other object
  // is kept and the system clipboard holds only the marker; none only forgets the cached object.
  // 0, E_FAIL when the system clipboard could not be written, 1 when called while a SetText is
  // running.
  BVRESULT SetText(const RCPtr<LRefCountedObject> &data);
  // Whether the focused control's edit target accepts edit commands and can do the operation
  // (LControl::kEditDelete ... kEditPaste) now.
  bool CanPerformEdit(int32_t operation);

  // The edit requests, while initialised.
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;

protected:
  LClipboard() = default;
  // Tells a clipboard manager the text this object placed, so that it outlives the program.
  ~LClipboard() override;

  // Where the edit requests come from: the application notification center.
  virtual RCPtr<LNotificationDistributor> GetRequestSource();

private:
  // Another program, or a later write of ours, took the system clipboard: forget what we placed.
  void OnDestroyClipboard() override;

  // The focused control's willing edit target for the operation, or none.
  static RCPtr<LControl> FindEditTarget(int32_t operation);
  // Performs the operation on the willing edit target; 1 when the request is dropped.
  BVRESULT RouteEditRequest(int32_t operation);
  // The handler of one edit request: routes its operation and reports the request handled (1).
  template <int32_t kOperation>
  BVRESULT OnEditRequest(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);
  // SetText's work for data that is not none, while busy.
  BVRESULT Write(const RCPtr<LRefCountedObject> &data);

  RCPtr<LNotificationHandler<LClipboard>> mHandler;
  // The system clipboard's change count when mCachedData was last read or written.
  uint32_t mCachedSequenceNumber = 0;
  RCPtr<LRefCountedObject> mCachedData;
  // Whether mCachedData was read or written yet: before, the system clipboard is read whatever
  // its change count, since another program may have put text there before this one looked.
  bool mCacheFilled = false;
  bool mInitialized = false;
  // Guards SetText against the re-entry of our own ownership loss while it writes.
  bool mBusy = false;
};

}  // namespace BV
