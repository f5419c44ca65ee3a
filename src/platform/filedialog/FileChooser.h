#pragma once

#include <string>
#include <vector>

#include "platform/filedialog/FileChooserUi.h"

namespace BV::Platform {

// The open and save dialogs as the framework uses them, over a FileChooserUi (GTK's file chooser
// unless a test put its own). It adds what the system dialogs of Windows do and GTK's does not:
// the default extension on a saved name without one, the question before that final name
// replaces a file, and file-type patterns that ignore case with "*.*" taking every file. Names
// pass between the GLib file-name encoding and UTF-8; a name that does not convert fails the
// dialog. The framework's idle processing does not run while a dialog is up: its nested loop is
// not a MessageLoop. UI thread only.
class FileChooser {
public:
  // Runs the dialog. True with the chosen full paths (UTF-8; one for a save or a single open);
  // false when it was cancelled or failed, or a text of the request is no UTF-8 (no dialog then),
  // `paths` then untouched.
  static bool Run(const FileChooserRequest &request, std::vector<std::string> &paths);
  // Whether a file name matches a pattern field of a filter: any of its ";"-separated patterns,
  // "*" and "?" as wildcards, without regard to case; "*.*" matches every name.
  static bool Matches(const std::string &name, const std::string &patternField);
  // The dialog the user answers from now on; null: GTK's. Returns the one used before.
  static FileChooserUi *SetUi(FileChooserUi *ui);
};

}  // namespace BV::Platform
