// The comparison program of the start-up benchmark: a bare GTK 3 window of the size and title
// given on the command line (width height title) that paints one dark bar on the theme's
// background, so that its first paint can be seen from outside. Given "jack" after these, it
// first joins the JACK server that JACK_DEFAULT_SERVER names, as a MIDI program must before it can
// show what it reaches: its client opens and becomes active while GTK starts and, when a further
// argument names a client, a MIDI input and output of its own connect to that client's last MIDI
// output and input. Its window shows once that is done. It runs until it is closed or ends on
// SIGTERM, closing its JACK client first: a client killed inside libjack can leave the user's
// lock held.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <jack/jack.h>

#include <csignal>
#include <cstdlib>
#include <future>
#include <string>

namespace {

gboolean Draw(GtkWidget *widget, cairo_t *cairo, gpointer) {
  cairo_set_source_rgb(cairo, 0.2, 0.2, 0.2);
  cairo_rectangle(cairo, 0, 0, gtk_widget_get_allocated_width(widget), 24);
  cairo_fill(cairo);
  return FALSE;
}

gboolean Quit(gpointer) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

// The last name of a list of jack_get_ports, or null.
const char *LastPort(const char **ports) {
  const char *last = nullptr;
  for (const char **port = ports; port && *port; ++port)
    last = *port;
  return last;
}

// Connects a MIDI input and output of the client to the last MIDI output and input of `peer`.
bool ConnectTo(jack_client_t *client, const std::string &peer) {
  jack_port_t *in = jack_port_register(client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  jack_port_t *out = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  const std::string pattern = "^" + peer + ":";
  const char **sources = jack_get_ports(client, pattern.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
  const char **sinks = jack_get_ports(client, pattern.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);
  const char *source = LastPort(sources);
  const char *sink = LastPort(sinks);
  const bool connected = in && out && source && sink && jack_connect(client, source, jack_port_name(in)) == 0 &&
                         jack_connect(client, jack_port_name(out), sink) == 0;
  jack_free(sources);
  jack_free(sinks);
  return connected;
}

// An active client, connected to `peer` unless it is empty; null when a step fails.
jack_client_t *JoinJack(const std::string &peer) {
  jack_client_t *client = jack_client_open("bare", JackNoStartServer, nullptr);
  if (!client)
    return nullptr;
  if (jack_activate(client) != 0 || (!peer.empty() && !ConnectTo(client, peer))) {
    jack_client_close(client);
    return nullptr;
  }
  return client;
}

}  // namespace

int main(int argc, char **argv) {
  // The window is made while the client joins the server, and shown once it has.
  const bool jack = argc >= 5 && std::string(argv[4]) == "jack";
  if (argc < 4 || argc > 6 || (argc > 4 && !jack))
    return 1;
  g_unix_signal_add(SIGTERM, Quit, nullptr);
  std::future<jack_client_t *> joined;
  if (jack)
    joined = std::async(std::launch::async, JoinJack, std::string(argc == 6 ? argv[5] : ""));
  if (!gtk_init_check(nullptr, nullptr)) {
    if (jack_client_t *client = jack ? joined.get() : nullptr)
      jack_client_close(client);
    return 1;
  }
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), argv[3]);
  gtk_window_set_default_size(GTK_WINDOW(window), std::atoi(argv[1]), std::atoi(argv[2]));
  GtkWidget *area = gtk_drawing_area_new();
  g_signal_connect(area, "draw", G_CALLBACK(Draw), nullptr);
  gtk_container_add(GTK_CONTAINER(window), area);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  jack_client_t *client = jack ? joined.get() : nullptr;
  if (jack && !client)
    return 1;
  gtk_widget_show_all(window);
  gtk_main();
  if (client)
    jack_client_close(client);
  return 0;
}
