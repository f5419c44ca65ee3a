/*
 * Turns GTK's drag signals into enter, over, leave and drop calls on WindowEvents. mContext is the
 * drag being followed and mStage how far it has come: Motion asks for the list (Asked), and
 * Received moves on to Entered when it holds local paths, else to Refused. Only an Entered drag is
 * reported further. A leave waits in an idle source until that source runs, the drag moves again
 * or a drop replaces it.
 */
#include "platform/window/FileDropTarget.h"

#include <gtk/gtk.h>

#include <cstring>

#include "platform/window/CallbackGuard.h"
#include "platform/window/WindowEvents.h"

namespace BV::Platform {

namespace {

constexpr const char *kUriList = "text/uri-list";

bool IsThisHost(const char *host) {
  return host == nullptr || host[0] == '\0' || std::strcmp(host, "localhost") == 0 ||
         std::strcmp(host, g_get_host_name()) == 0;
}

}  // namespace

// GTK's drag-destination signals of the widget.
struct DropSignals {
  static gboolean Motion(GtkWidget *, GdkDragContext *context, gint x, gint y, guint time, gpointer data) {
    auto *self = static_cast<FileDropTarget *>(data);
    // A move while a leave is held means the drag came back before the idle source ran. Delivering
    // the leave clears mContext, so the test below takes the drag as new and asks for its list
    // again.
    if (self->mHeldLeave != 0) self->DeliverLeave();
    self->mPoint = {x, y};
    if (!self->mEnabled) {
      // Action 0 refuses a drop here, while TRUE still claims the position for this widget.
      gdk_drag_status(context, GdkDragAction(0), time);
      return TRUE;
    }
    if (context != self->mContext) {
      self->Forget();
      // Set before the request, so that Received finds the drag its data belongs to.
      self->mContext = context;
      self->mStage = FileDropTarget::Stage::Asked;
      gtk_drag_get_data(self->mWidget, context, gdk_atom_intern_static_string(kUriList), time);
    }
    if (self->mStage == FileDropTarget::Stage::Entered) {
      self->ReportOver(context, time);
    } else {
      // The source is told no while the list is awaited, and for the rest of a refused drag.
      gdk_drag_status(context, GdkDragAction(0), time);
    }
    return TRUE;
  }

  static void Received(GtkWidget *, GdkDragContext *context, gint, gint, GtkSelectionData *selection, guint, guint time,
                       gpointer data) {
    auto *self = static_cast<FileDropTarget *>(data);
    // Ignores data of an earlier drag and data that comes once the question is settled.
    if (context != self->mContext || self->mStage != FileDropTarget::Stage::Asked) return;
    // Null when the selection holds no URIs, which LocalPaths reads as an empty list.
    gchar **uris = gtk_selection_data_get_uris(selection);
    const std::vector<std::string> paths = FileDropTarget::LocalPaths(uris);
    g_strfreev(uris);
    if (paths.empty()) {
      self->mStage = FileDropTarget::Stage::Refused;
      gdk_drag_status(context, GdkDragAction(0), time);
      return;
    }
    self->mStage = FileDropTarget::Stage::Entered;
    // The enter handler may destroy this object. mLife then goes with it and the weak pointer
    // expires, so self is used again only if it survived.
    const std::weak_ptr<int> life = self->mLife;
    GuardCallback("drag enter", [&] { self->mEvents.OnDragEnter(paths); });
    if (!life.expired()) self->ReportOver(context, time);
  }

  static void Leave(GtkWidget *, GdkDragContext *context, guint, gpointer data) {
    auto *self = static_cast<FileDropTarget *>(data);
    // A drag that is not followed has no leave to deliver, and one held leave is enough.
    if (context != self->mContext || self->mHeldLeave != 0) return;
    self->mHeldLeave = g_idle_add(
        [](gpointer target) -> gboolean {
          auto *held = static_cast<FileDropTarget *>(target);
          // Cleared first, because this source ends through its return value; Forget would
          // otherwise remove it while it runs.
          held->mHeldLeave = 0;
          held->DeliverLeave();
          return G_SOURCE_REMOVE;
        },
        self);
  }

  static gboolean Drop(GtkWidget *, GdkDragContext *context, gint x, gint y, guint time, gpointer data) {
    auto *self = static_cast<FileDropTarget *>(data);
    if (self->mHeldLeave != 0) {
      g_source_remove(self->mHeldLeave);
      self->mHeldLeave = 0;
    }
    // Read before the next two lines clear the drag. Clearing comes before the handler is called,
    // so nothing of self is needed once OnDrop has returned.
    const bool entered = context == self->mContext && self->mStage == FileDropTarget::Stage::Entered;
    self->mContext = nullptr;
    self->mStage = FileDropTarget::Stage::None;
    bool taken = false;
    if (entered && self->mEnabled) {
      GuardCallback("drop", [&] { taken = self->mEvents.OnDrop({x, y}); });
    }
    // If OnDrop throws, taken is still false and the source hears of a failed drop. The FALSE
    // tells the source not to delete its data, since files are only copied.
    gtk_drag_finish(context, taken, FALSE, time);
    return TRUE;
  }
};

FileDropTarget::FileDropTarget(GtkWidget *widget, WindowEvents &events) : mWidget(widget), mEvents(events) {
  GtkTargetEntry target{const_cast<gchar *>(kUriList), 0, 0};
  // With no default behaviours chosen, the handlers themselves must ask for the data, answer each
  // move and finish the drop.
  gtk_drag_dest_set(widget, GtkDestDefaults(0), &target, 1, GDK_ACTION_COPY);
  g_signal_connect(widget, "drag-motion", G_CALLBACK(DropSignals::Motion), this);
  g_signal_connect(widget, "drag-data-received", G_CALLBACK(DropSignals::Received), this);
  g_signal_connect(widget, "drag-leave", G_CALLBACK(DropSignals::Leave), this);
  g_signal_connect(widget, "drag-drop", G_CALLBACK(DropSignals::Drop), this);
}

FileDropTarget::~FileDropTarget() {
  // The idle source and the signal handlers hold a plain pointer to this object, so both are taken
  // away here.
  if (mHeldLeave != 0) g_source_remove(mHeldLeave);
  g_signal_handlers_disconnect_by_data(mWidget, this);
  gtk_drag_dest_unset(mWidget);
}

std::vector<std::string> FileDropTarget::LocalPaths(const char *const *uris) {
  std::vector<std::string> paths;
  for (; uris != nullptr && *uris != nullptr; ++uris) {
    gchar *host = nullptr;
    gchar *path = g_filename_from_uri(*uris, &host, nullptr);
    if (path != nullptr && IsThisHost(host)) paths.emplace_back(path);
    g_free(path);
    g_free(host);
  }
  return paths;
}

void FileDropTarget::ReportOver(GdkDragContext *context, unsigned time) {
  bool taken = false;
  GuardCallback("drag over", [&] { taken = mEvents.OnDragOver(mPoint); });
  // A source that offers only a move is refused even when the events would take the files.
  const bool copies = (gdk_drag_context_get_actions(context) & GDK_ACTION_COPY) != 0;
  gdk_drag_status(context, taken && copies ? GDK_ACTION_COPY : GdkDragAction(0), time);
}

void FileDropTarget::DeliverLeave() {
  // Read before Forget resets it. A drag still Asked or Refused was not announced by an enter, so
  // it gets no leave.
  const bool entered = mStage == Stage::Entered;
  Forget();
  if (!entered) return;
  GuardCallback("drag leave", [&] { mEvents.OnDragLeave(); });
}

void FileDropTarget::Forget() {
  if (mHeldLeave != 0) {
    g_source_remove(mHeldLeave);
    mHeldLeave = 0;
  }
  mContext = nullptr;
  mStage = Stage::None;
}

}  // namespace BV::Platform
