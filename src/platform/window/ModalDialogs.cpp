#include "platform/window/ModalDialogs.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace BV::Platform {

namespace {

struct DialogState {
  std::vector<GtkDialog *> running;  // innermost last
  std::atomic<bool> cancelled{false};
};

DialogState &State() {
  static auto *state = new DialogState;
  return *state;
}

}  // namespace

int ModalDialogs::Run(GtkDialog *dialog) {
  DialogState &state = State();
  if (state.cancelled) return GTK_RESPONSE_CANCEL;
  state.running.push_back(dialog);
  const int response = gtk_dialog_run(dialog);
  std::erase(state.running, dialog);
  return response;
}

void ModalDialogs::CancelAll() {
  DialogState &state = State();
  state.cancelled = true;
  // Each response only asks its dialog's loop to end: none of them leaves the list meanwhile.
  for (GtkDialog *dialog : state.running) gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL);
}

void ModalDialogs::CancelLater() { State().cancelled = true; }

bool ModalDialogs::AreAllCancelled() { return State().cancelled; }

}  // namespace BV::Platform
