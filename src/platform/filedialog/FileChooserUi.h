#pragma once

#include <functional>
#include <string>
#include <vector>

namespace BV::Platform {

class Window;

// One entry of a dialog's file-type list: the text shown and the patterns of the files it shows
// ("*.kvzp", several joined by ";"), UTF-8.
struct FileTypeFilter {
  std::string description;
  std::string pattern;
};

// What an open or save dialog is asked to show. Texts are UTF-8.
struct FileChooserRequest {
  bool save = false;
  // The window the dialog is modal for; null: none.
  Window *owner = nullptr;
  std::string title;
  // The folder it opens in; empty: the system's choice.
  std::string folder;
  // Save: the name it offers at first.
  std::string name;
  std::vector<FileTypeFilter> filters;
  // Save: the extension added to a name that has none ("*.kvzp", ".kvzp" or "kvzp"); empty: none.
  std::string defaultExtension;
  // Open: whether several files may be chosen.
  bool multiple = false;
};

// The dialog the user answers: the system's, or a test's stand-in. UI thread only.
class FileChooserUi {
public:
  // Handed each set of file names the user confirms; true takes them and ends the dialog, false
  // keeps it open.
  using Accept = std::function<bool(const std::vector<std::string> &names)>;

  // Shows the dialog modally, its folder and the names it gives in the GLib file-name encoding,
  // until `accept` takes a choice (true) or the user cancels (false; also when it cannot be shown).
  virtual bool Run(const FileChooserRequest &request, const Accept &accept) = 0;
  // Asks over the running dialog whether the existing file at the path (UTF-8) may be replaced.
  virtual bool ConfirmReplace(const std::string &path) = 0;

protected:
  FileChooserUi() = default;
  FileChooserUi(const FileChooserUi &) = delete;
  FileChooserUi &operator=(const FileChooserUi &) = delete;
  ~FileChooserUi() = default;
};

}  // namespace BV::Platform
