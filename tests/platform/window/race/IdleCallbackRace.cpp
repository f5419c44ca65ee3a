// A program with two deliberate data races between a std::thread and code of its own that GLib
// calls on the main loop: an idle callback, and a signal handler it sets off (the way GTK calls
// every event handler of the program). The thread-checker's suppressions must leave both reported.
#include <gio/gio.h>

#include <chrono>
#include <thread>

int gByIdleCallback = 0;
int gBySignalHandler = 0;

namespace {

GMainLoop *gLoop = nullptr;

void RacingSignalHandler(GCancellable *, gpointer) { gBySignalHandler = 2; }

gboolean RacingIdleCallback(gpointer cancellable) {
  gByIdleCallback = 2;
  g_cancellable_cancel(G_CANCELLABLE(cancellable));
  g_main_loop_quit(gLoop);
  return G_SOURCE_REMOVE;
}

}  // namespace

int main() {
  GCancellable *cancellable = g_cancellable_new();
  g_signal_connect(cancellable, "cancelled", G_CALLBACK(RacingSignalHandler), nullptr);
  gLoop = g_main_loop_new(nullptr, FALSE);
  std::thread writer([] {
    gByIdleCallback = 1;
    gBySignalHandler = 1;
  });
  // Nothing orders the thread's writes before the callbacks' but this wait, which the checker
  // does not take for an order.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  g_idle_add(RacingIdleCallback, cancellable);
  g_main_loop_run(gLoop);
  writer.join();
  g_main_loop_unref(gLoop);
  g_object_unref(cancellable);
  return gByIdleCallback + gBySignalHandler == 4 ? 0 : 1;
}
