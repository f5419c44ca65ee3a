/*
 * Reads the primary monitor's geometry and GTK's settings for resolution and font, with fixed
 * values to fall back on. The rectangle and resolution functions go through PrimaryMonitor and use
 * the plain screen or 96 dpi when it gives null. GetDefaultUiFont checks for the window system
 * itself and leaves the reading of the font name to ParseUiFont, which needs no display.
 */
#include "platform/window/Screen.h"

#include <gtk/gtk.h>

#include "platform/window/WindowSystem.h"

namespace BV::Platform {

namespace {

constexpr RectI kPlainScreen{0, 0, 1024, 768};
constexpr double kPlainDpi = 96.0;

GdkMonitor *PrimaryMonitor() {
  if (!WindowSystem::IsInitialized()) return nullptr;
  GdkDisplay *display = gdk_display_get_default();
  if (display == nullptr) return nullptr;
  GdkMonitor *monitor = gdk_display_get_primary_monitor(display);
  // A display need not name a primary monitor; the first one then stands in, and with no monitors
  // the result stays null.
  if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  return monitor;
}

RectI ToRect(const GdkRectangle &area) { return {area.x, area.y, area.width, area.height}; }

}  // namespace

RectI GetDesktopRect() {
  GdkMonitor *monitor = PrimaryMonitor();
  if (monitor == nullptr) return kPlainScreen;
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  return ToRect(area);
}

RectI GetWorkArea() {
  GdkMonitor *monitor = PrimaryMonitor();
  if (monitor == nullptr) return kPlainScreen;
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  return ToRect(area);
}

double GetScreenDpi() {
  GdkMonitor *monitor = PrimaryMonitor();
  if (monitor == nullptr) return kPlainDpi;
  // GTK reads the resolution from the settings daemon, else from the X resource Xft.dpi, in
  // 1024ths of a dot per inch; -1 when neither sets it.
  gint xftDpi = -1;
  g_object_get(gtk_settings_get_default(), "gtk-xft-dpi", &xftDpi, nullptr);
  const double dpi = xftDpi > 0 ? xftDpi / 1024.0 : kPlainDpi;
  // A setting of 98304 is 98304 / 1024 = 96 dpi, which a monitor with scale factor 2 turns into
  // 192.
  return dpi * gdk_monitor_get_scale_factor(monitor);
}

UiFont ParseUiFont(const std::string &description) {
  UiFont font;
  font.face = "Sans";
  PangoFontDescription *parsed = pango_font_description_from_string(description.c_str());
  if (parsed == nullptr) return font;
  if (const char *family = pango_font_description_get_family(parsed); family != nullptr && *family != '\0')
    font.face = family;
  const int size = pango_font_description_get_size(parsed);
  // Pango gives 0 for a description without a size; the points then keep UiFont's initial value.
  if (size > 0) {
    // An absolute size is in device pixels of the 96-dpi screen the skins are drawn for.
    const double units = double(size) / PANGO_SCALE;
    // "Sans 10" gives 10 points as it stands, while "Sans 16px" is absolute and gives 16 * 72 / 96
    // = 12.
    font.points = float(pango_font_description_get_size_is_absolute(parsed) ? units * 72.0 / 96.0 : units);
  }
  // Bit 1 means bold, from Pango's weight 700 up, so semi-bold at 600 does not count. Bit 2 covers
  // both italic and oblique; a bold italic font sets both, 3.
  if (pango_font_description_get_weight(parsed) >= PANGO_WEIGHT_BOLD) font.style |= 1;
  if (pango_font_description_get_style(parsed) != PANGO_STYLE_NORMAL) font.style |= 2;
  pango_font_description_free(parsed);
  return font;
}

UiFont GetDefaultUiFont() {
  if (!WindowSystem::IsInitialized()) return ParseUiFont(std::string());
  gchar *name = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-font-name", &name, nullptr);
  const UiFont font = ParseUiFont(name != nullptr ? name : "");
  // g_object_get hands out a copy of the string that the caller must free; g_free accepts null.
  g_free(name);
  return font;
}

}  // namespace BV::Platform
