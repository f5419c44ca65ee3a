/*
 * Plays logind on the test bus from a connection of its own. The constructor connects and claims
 * logind's name, leaving a text in mError at whichever step fails, so a test checks IsReady()
 * before relying on the rest. A test then waits until HasListener() sees the program's
 * subscription before it calls PrepareForSleep(), because the bus does not keep a broadcast signal
 * for connections that subscribe later.
 */
#include "support/FakeLogind.h"

#include <gio/gio.h>
#include <unistd.h>

namespace BV::Test {

namespace {

constexpr int kCallTimeoutMs = 5000;
constexpr guint32 kDoNotQueue = 4;
constexpr guint32 kPrimaryOwner = 1;

// A call on the bus itself; null (with the error freed) when it failed.
GVariant *CallBus(GDBusConnection *connection, const char *interface, const char *method, GVariant *parameters) {
  return g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", interface, method,
                                     parameters, nullptr, G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr);
}

}  // namespace

FakeLogind::FakeLogind() {
  // Without this variable GLib would fall back to the machine's real system bus, so the
  // constructor stops before it connects.
  if (g_getenv("DBUS_SYSTEM_BUS_ADDRESS") == nullptr) {
    mError = "needs the tests' own system bus (DBUS_SYSTEM_BUS_ADDRESS is unset)";
    return;
  }
  GError *error = nullptr;
  gchar *address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
  if (address != nullptr) {
    // A private connection rather than GLib's shared one: the destructor can close it without
    // cutting off other users in the process, and HasListener can tell it from theirs.
    mConnection = g_dbus_connection_new_for_address_sync(
        address,
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_free(address);
  }
  if (mConnection == nullptr) {
    mError = std::string("no system bus: ") + error->message;
    g_error_free(error);
    return;
  }
  // Not queueing makes the bus answer at once when the name has an owner, instead of promising it
  // for later. A failed call leaves result at 0, which counts as not owning the name too.
  GVariant *reply = CallBus(mConnection, "org.freedesktop.DBus", "RequestName",
                            g_variant_new("(su)", "org.freedesktop.login1", kDoNotQueue));
  guint32 result = 0;
  if (reply != nullptr) {
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
  }
  if (result != kPrimaryOwner) mError = "the name org.freedesktop.login1 is taken";
}

FakeLogind::~FakeLogind() {
  if (mConnection == nullptr) return;
  g_dbus_connection_close_sync(mConnection, nullptr, nullptr);
  g_object_unref(mConnection);
}

// Asks the bus about one connection after another until one of this process has a match rule. A
// connection that vanishes between the calls gives a null reply and is skipped.
bool FakeLogind::HasListener() const {
  if (mConnection == nullptr) return false;
  GVariant *names = CallBus(mConnection, "org.freedesktop.DBus", "ListNames", nullptr);
  if (names == nullptr) return false;
  const std::string own = g_dbus_connection_get_unique_name(mConnection);
  bool found = false;
  GVariantIter *iter = nullptr;
  const gchar *name = nullptr;
  g_variant_get(names, "(as)", &iter);
  while (!found && g_variant_iter_loop(iter, "&s", &name)) {
    // Unique names start with ':'. Well-known names are skipped since their owners are listed
    // under unique names as well, and this object's own connection is no listener.
    if (name[0] != ':' || own == name) continue;
    GVariant *pid = CallBus(mConnection, "org.freedesktop.DBus", "GetConnectionUnixProcessID", g_variant_new("(s)", name));
    if (pid == nullptr) continue;
    guint32 value = 0;
    g_variant_get(pid, "(u)", &value);
    g_variant_unref(pid);
    if (value != guint32(::getpid())) continue;
    GVariant *stats = CallBus(mConnection, "org.freedesktop.DBus.Debug.Stats", "GetConnectionStats",
                              g_variant_new("(s)", name));
    if (stats == nullptr) continue;
    guint32 rules = 0;
    GVariant *all = g_variant_get_child_value(stats, 0);
    // The statistics are a dictionary; without a MatchRules entry the count stays 0 and the search
    // goes on.
    g_variant_lookup(all, "MatchRules", "u", &rules);
    g_variant_unref(all);
    g_variant_unref(stats);
    found = rules != 0;
  }
  // The names read in the loop are borrowed from the list, so it is released only after the loop.
  g_variant_iter_free(iter);
  g_variant_unref(names);
  return found;
}

bool FakeLogind::PrepareForSleep(bool sleeping) const {
  if (mConnection == nullptr) return false;
  const bool sent = g_dbus_connection_emit_signal(mConnection, nullptr, "/org/freedesktop/login1",
                                                  "org.freedesktop.login1.Manager", "PrepareForSleep",
                                                  g_variant_new("(b)", gboolean(sleeping)), nullptr);
  // Emitting only queues the signal; the flush waits until it has been written out to the bus.
  return sent && g_dbus_connection_flush_sync(mConnection, nullptr, nullptr);
}

}  // namespace BV::Test
