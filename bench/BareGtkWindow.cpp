// The comparison program of the start-up benchmark: a bare GTK 3 window of the size and title
// given on the command line (width height title) that paints one dark bar on the theme's
// background, so that its first paint can be seen from outside. It runs until it is killed or
// closed.
#include <gtk/gtk.h>

#include <cstdlib>

namespace {

gboolean Draw(GtkWidget *widget, cairo_t *cairo, gpointer) {
  cairo_set_source_rgb(cairo, 0.2, 0.2, 0.2);
  cairo_rectangle(cairo, 0, 0, gtk_widget_get_allocated_width(widget), 24);
  cairo_fill(cairo);
  return FALSE;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4 || !gtk_init_check(nullptr, nullptr)) return 1;
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), argv[3]);
  gtk_window_set_default_size(GTK_WINDOW(window), std::atoi(argv[1]), std::atoi(argv[2]));
  GtkWidget *area = gtk_drawing_area_new();
  g_signal_connect(area, "draw", G_CALLBACK(Draw), nullptr);
  gtk_container_add(GTK_CONTAINER(window), area);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
