#pragma once

#include <string>

#include "platform/filedialog/FileChooserUi.h"

typedef struct _GtkWidget GtkWidget;

namespace BV::Platform {

// The file dialog on GtkFileChooserDialog: modal and transient for the request's owner, its
// title, folder and first name, one file-type entry per filter (matched by FileChooser::Matches).
// GTK's own question before replacing a file is off: it would only see the name as typed. Without
// a display, and once the program ends (ModalDialogs::CancelAll), a dialog counts as cancelled.
class GtkFileChooserUi final : public FileChooserUi {
public:
  GtkFileChooserUi() = default;
  ~GtkFileChooserUi() = default;

  bool Run(const FileChooserRequest &request, const Accept &accept) override;
  // A question box modal for the running dialog, in GTK's own words.
  bool ConfirmReplace(const std::string &path) override;

private:
  GtkWidget *mDialog = nullptr;  // the dialog while it runs
};

}  // namespace BV::Platform
