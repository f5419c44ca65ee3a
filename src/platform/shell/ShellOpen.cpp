/*
 * Opens a path or address through a replaceable process-wide opener or, when none is set, through
 * GIO. On the GIO route the text is checked, turned into a URI and launched, with a launch context
 * when the window system is up. Failures there give false, and GIO's error text goes to the debug
 * output.
 */
#include "platform/shell/ShellOpen.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include "platform/system/DebugOutput.h"
#include "platform/window/WindowSystem.h"

namespace BV::Platform {

namespace {

// The address as it is when it has a scheme ("https:", "mailto:"), else the path's file URI;
// empty when the path does not convert.
std::string ToUri(const std::string &pathOrAddress) {
  gchar *scheme = g_uri_parse_scheme(pathOrAddress.c_str());
  if (scheme != nullptr) {
    g_free(scheme);
    return pathOrAddress;
  }
  // GLib file names may use another encoding than UTF-8, and g_file_new_for_path expects that one.
  gchar *systemPath = g_filename_from_utf8(pathOrAddress.c_str(), -1, nullptr, nullptr, nullptr);
  if (systemPath == nullptr) return std::string();
  GFile *file = g_file_new_for_path(systemPath);
  g_free(systemPath);
  gchar *uri = g_file_get_uri(file);
  g_object_unref(file);
  std::string text(uri);
  g_free(uri);
  return text;
}

}  // namespace

namespace {

DefaultApplicationOpener &Opener() {
  static DefaultApplicationOpener opener;
  return opener;
}

}  // namespace

DefaultApplicationOpener SetDefaultApplicationOpener(DefaultApplicationOpener opener) {
  // A moved-from std::function has an unspecified value, so the next line must assign it.
  DefaultApplicationOpener previous = std::move(Opener());
  Opener() = std::move(opener);
  return previous;
}

bool OpenWithDefaultApplication(const std::string &pathOrAddress) {
  if (Opener())
    return Opener()(pathOrAddress);
  // Given a length, the check also refuses embedded NULs, so c_str() later covers the whole text.
  if (pathOrAddress.empty() ||
      !g_utf8_validate(pathOrAddress.data(), static_cast<gssize>(pathOrAddress.size()), nullptr))
    return false;
  const std::string uri = ToUri(pathOrAddress);
  if (uri.empty()) return false;
  GAppLaunchContext *context = nullptr;
  if (WindowSystem::IsInitialized())
    context = G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(gdk_display_get_default()));
  GError *error = nullptr;
  const bool launched = g_app_info_launch_default_for_uri(uri.c_str(), context, &error) != FALSE;
  if (context != nullptr) g_object_unref(context);
  if (error != nullptr) {
    WriteDebugOutput(std::string("open with default application: ") + error->message + "\n");
    g_error_free(error);
  }
  return launched;
}

}  // namespace BV::Platform
