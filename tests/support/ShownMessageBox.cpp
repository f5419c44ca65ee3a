/*
 * Searches GTK's toplevel windows for a mapped message dialog; of several, the last listed wins.
 */
#include "support/ShownMessageBox.h"

#include <gtk/gtk.h>

namespace BV::Test {

GtkWidget *ShownMessageBox() {
  GList *toplevels = gtk_window_list_toplevels();
  GtkWidget *found = nullptr;
  for (GList *item = toplevels; item != nullptr; item = item->next) {
    if (GTK_IS_MESSAGE_DIALOG(item->data) && gtk_widget_get_mapped(GTK_WIDGET(item->data)))
      found = GTK_WIDGET(item->data);
  }
  // Frees the list alone; the widgets still belong to GTK.
  g_list_free(toplevels);
  return found;
}

}  // namespace BV::Test
