#pragma once

typedef struct _GtkDialog GtkDialog;

namespace BV::Platform {

// The dialogs that run a loop of GTK's own (the message boxes, the file dialogs and their
// questions): no MessageLoop quit and no idle pass of the program reaches into that loop. Once the
// program is to end whatever is open (a termination signal), every such dialog that runs ends as
// cancelled and every later one at once, so that the code after a dialog opens no other. UI thread
// only, but for CancelLater.
class ModalDialogs {
public:
  // Runs the dialog's loop (gtk_dialog_run) until it has a response and returns it; at once with
  // GTK_RESPONSE_CANCEL once all are cancelled.
  static int Run(GtkDialog *dialog);
  // Ends every running dialog with GTK_RESPONSE_CANCEL, each once control is back in its loop, and
  // cancels every dialog asked to run from now on, for the rest of the process.
  static void CancelAll();
  // Only the second half of CancelAll, on any thread: the running dialogs are left to CancelAll.
  static void CancelLater();
  static bool AreAllCancelled();
};

}  // namespace BV::Platform
