/*
 * Two GTK signal handlers share one heap-held record with the class: a press only queues a repaint
 * of the stored rectangle, and the draw that the main loop runs later fills it and counts it.
 */
#include "BareGtkPressWindow.h"

#include <gtk/gtk.h>

namespace BV::Bench {

struct BareGtkPressWindow::Widgets {
  GtkWidget *window = nullptr;
  Rect pressed{};
  // Counts draw signals, not presses: presses queued before the next frame can merge into one
  // paint.
  int paints = 0;
};

namespace {

using Widgets = BareGtkPressWindow::Widgets;

// GTK clips the drawing to what is to be repainted.
gboolean OnDraw(GtkWidget *, cairo_t *cairo, gpointer data) {
  ++static_cast<Widgets *>(data)->paints;
  cairo_set_source_rgb(cairo, 128.0 / 255.0, 128.0 / 255.0, 128.0 / 255.0);
  cairo_paint(cairo);
  return TRUE;
}

gboolean OnButtonPress(GtkWidget *area, GdkEventButton *, gpointer data) {
  const BareGtkPressWindow::Rect &pressed = static_cast<Widgets *>(data)->pressed;
  gtk_widget_queue_draw_area(area, pressed.x, pressed.y, pressed.width, pressed.height);
  return TRUE;
}

}  // namespace

BareGtkPressWindow::BareGtkPressWindow(int left, int top, int width, int height, Rect pressed)
    : mWidgets(std::make_unique<Widgets>()) {
  mWidgets->pressed = pressed;
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  mWidgets->window = window;
  gtk_window_set_title(GTK_WINDOW(window), "bare GTK");
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  gtk_window_move(GTK_WINDOW(window), left, top);
  GtkWidget *area = gtk_drawing_area_new();
  // A drawing area does not ask for button events by default; without this mask OnButtonPress
  // would not run.
  gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK);
  g_signal_connect(area, "draw", G_CALLBACK(OnDraw), mWidgets.get());
  g_signal_connect(area, "button-press-event", G_CALLBACK(OnButtonPress), mWidgets.get());
  gtk_container_add(GTK_CONTAINER(window), area);
  gtk_widget_show_all(window);
}

// The handlers hold a raw pointer to the record, so the window goes first, while mWidgets still
// owns it.
BareGtkPressWindow::~BareGtkPressWindow() { gtk_widget_destroy(mWidgets->window); }

void BareGtkPressWindow::Activate() { gtk_window_present(GTK_WINDOW(mWidgets->window)); }

bool BareGtkPressWindow::IsActive() const {
  // Focus can arrive before the first draw, so one paint is required too.
  return gtk_window_is_active(GTK_WINDOW(mWidgets->window)) && mWidgets->paints > 0;
}

int BareGtkPressWindow::Paints() const { return mWidgets->paints; }

}  // namespace BV::Bench
