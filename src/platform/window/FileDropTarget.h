#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/window/WindowTypes.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkDragContext GdkDragContext;

namespace BV::Platform {

class WindowEvents;

// Takes files dropped on a widget and reports the drag to the window's events as a drop target
// of Windows sees it: enter with the list, moves, leave, drop. Only local files are taken (a
// text/uri-list of file URIs on this host), and only as copies.
//
// GTK hands over the list only when asked, so it is asked for at the drag's first move, and the
// enter comes when it arrives. GTK also reports a leave just before every drop: the leave is held
// back, and a drop that follows takes its place (no leave after a drop).
class FileDropTarget {
public:
  FileDropTarget(GtkWidget *widget, WindowEvents &events);
  ~FileDropTarget();
  FileDropTarget(const FileDropTarget &) = delete;
  FileDropTarget &operator=(const FileDropTarget &) = delete;

  // The local paths of a null-terminated list of URIs: file URIs of no host, "localhost" or this
  // host, in order; other URIs are skipped.
  static std::vector<std::string> LocalPaths(const char *const *uris);

  // Whether a drag is reported to the events now.
  void SetEnabled(bool enabled) { mEnabled = enabled; }

private:
  friend struct DropSignals;
  enum class Stage { None, Asked, Entered, Refused };

  // Answers the drag source: copy when the files are taken at the point and the source copies.
  void ReportOver(GdkDragContext *context, unsigned time);
  void DeliverLeave();
  void Forget();

  GtkWidget *mWidget;
  WindowEvents &mEvents;
  GdkDragContext *mContext = nullptr;  // the drag being reported
  Stage mStage = Stage::None;
  WindowPoint mPoint;
  unsigned mHeldLeave = 0;  // the idle source delivering a held-back leave
  bool mEnabled = true;
  std::shared_ptr<int> mLife = std::make_shared<int>(0);
};

}  // namespace BV::Platform
