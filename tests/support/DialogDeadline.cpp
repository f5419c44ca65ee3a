/*
 * A GLib timer looks at the clock every 50 ms, also inside the nested loop of gtk_dialog_run,
 * which runs the same main context. Past the limit it fails the test for each dialog on screen and
 * sends it the response of a user who gives up, which lets gtk_dialog_run return.
 */
#include "support/DialogDeadline.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

namespace BV::Test {

namespace {

// What a user who gives up answers: Cancel where the dialog has it, else its default button.
int GiveUpResponse(GtkDialog *dialog) {
  if (gtk_dialog_get_widget_for_response(dialog, GTK_RESPONSE_CANCEL) != nullptr)
    return GTK_RESPONSE_CANCEL;
  GtkWidget *button = gtk_window_get_default_widget(GTK_WINDOW(dialog));
  // With no default button either, the dialog gets the response of a closed window.
  return button != nullptr ? gtk_dialog_get_response_for_widget(dialog, button) : GTK_RESPONSE_DELETE_EVENT;
}

}  // namespace

DialogDeadline::DialogDeadline(std::chrono::milliseconds limit)
    : mEnd(std::chrono::steady_clock::now() + limit), mLimit(limit) {
  mSource = g_timeout_add(50, &DialogDeadline::Check, this);
}

DialogDeadline::~DialogDeadline() { g_source_remove(mSource); }

int DialogDeadline::Check(void *self) {
  const auto *deadline = static_cast<DialogDeadline *>(self);
  if (std::chrono::steady_clock::now() < deadline->mEnd)
    return G_SOURCE_CONTINUE;
  GList *toplevels = gtk_window_list_toplevels();
  for (GList *item = toplevels; item != nullptr; item = item->next) {
    // Dialogs that exist but are not shown are left alone.
    if (!GTK_IS_DIALOG(item->data) || !gtk_widget_get_mapped(GTK_WIDGET(item->data)))
      continue;
    GtkDialog *dialog = GTK_DIALOG(item->data);
    const char *title = gtk_window_get_title(GTK_WINDOW(dialog));
    ADD_FAILURE() << "the dialog \"" << (title != nullptr ? title : "") << "\" was still open after "
                  << deadline->mLimit.count() << " ms: its input did not arrive; closed it";
    gtk_dialog_response(dialog, GiveUpResponse(dialog));
  }
  g_list_free(toplevels);
  // The timer goes on after the limit, so a dialog opened later is closed too, and the destructor
  // still has a source to remove.
  return G_SOURCE_CONTINUE;
}

}  // namespace BV::Test
