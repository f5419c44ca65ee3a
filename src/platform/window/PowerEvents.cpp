#include "platform/window/PowerEvents.h"

#include <gio/gio.h>

#include "platform/window/CallbackGuard.h"
#include "platform/window/MessageLoop.h"

namespace BV::Platform {

// GIO's callbacks of the watch.
struct PowerEventsCalls {
  // The connection to the system bus is made, or cannot be: without one there are no events.
  // A cancelled connection belongs to a watch that has gone.
  static void Connected(GObject *, GAsyncResult *result, gpointer data) {
    GError *error = nullptr;
    GDBusConnection *connection = g_dbus_connection_new_for_address_finish(result, &error);
    if (connection == nullptr) {
      g_error_free(error);
      return;
    }
    auto *self = static_cast<PowerEvents *>(data);
    self->mConnection = connection;
    self->mSubscription = g_dbus_connection_signal_subscribe(
        connection, "org.freedesktop.login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
        "/org/freedesktop/login1", nullptr, G_DBUS_SIGNAL_FLAGS_NONE, Signalled, self, nullptr);
  }

  // PrepareForSleep(true) before the sleep, (false) after it.
  static void Signalled(GDBusConnection *, const gchar *, const gchar *, const gchar *, const gchar *,
                        GVariant *parameters, gpointer data) {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
    gboolean sleeping = FALSE;
    g_variant_get(parameters, "(b)", &sleeping);
    auto *self = static_cast<PowerEvents *>(data);
    MessageLoop::NoteActivity();
    GuardCallback("power event", [&] { self->mOnEvent(sleeping ? kPowerSuspend : kPowerResumeAutomatic); });
  }
};

// The watch has a connection of its own: the shared one of the system bus would end the process
// when the bus goes.
PowerEvents::PowerEvents(std::function<void(PowerEvent)> onEvent)
    : mOnEvent(std::move(onEvent)), mCancellable(g_cancellable_new()) {
  gchar *address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr);
  if (address == nullptr) return;
  g_dbus_connection_new_for_address(
      address,
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, mCancellable, PowerEventsCalls::Connected, this);
  g_free(address);
}

// A signal already waiting in the loop is not delivered once its subscription is gone.
PowerEvents::~PowerEvents() {
  g_cancellable_cancel(mCancellable);
  g_object_unref(mCancellable);
  if (mConnection == nullptr) return;
  g_dbus_connection_signal_unsubscribe(mConnection, mSubscription);
  g_dbus_connection_close(mConnection, nullptr, nullptr, nullptr);
  g_object_unref(mConnection);
}

}  // namespace BV::Platform
