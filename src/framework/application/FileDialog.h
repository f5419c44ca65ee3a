#pragma once

#include <cstdint>

#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"

namespace BV {

// The system's open and save dialogs for the framework. The object remembers the folder of the
// last file chosen in it, where its next dialog opens, the full path of that choice and the files
// of its last successful open.
//
// A filter is a list of description and pattern fields separated by "|", as in
// "Programs (*.kvzp)|*.kvzp|All Files (*.*)|*.*"; a pattern is matched without regard to case,
// "*.*" takes every file. The default extension ("*.kvzp", ".kvzp" or "kvzp") is added to a saved
// name that has none. Each dialog is modal for the application's active root window's window,
// else the main window's, found when it runs; the framework's idle processing does not run while
// it is up. UI thread only.
class LFileDialog : public virtual LRefCountedObject {
public:
  static RCPtr<LFileDialog> Create(const WString &initialFolder);

  // The open dialog, taking existing files only, several when `multiSelect`: 0 when the user
  // chose, E_FAIL when the dialog was cancelled or failed (the folder and the selection stay).
  BVRESULT Open(const WString &filter, const WString &defaultExtension, const WString &title, bool multiSelect);
  // The save dialog, starting with "Untitled" in the folder, asking before a file is replaced:
  // 0 when the user chose a name; E_INVALIDARG at once for a longest name of 0; E_FAIL when the
  // dialog was cancelled or failed, or when the chosen file name is longer than `longestName`
  // characters (negative: no limit), which the "File Save Error" box reports. The folder only
  // changes with a result of 0.
  BVRESULT Save(const WString &filter, const WString &defaultExtension, const WString &title, int32_t longestName);

  // The full path of the last choice (the first file of a multiple one); before a choice, and
  // after a cancelled dialog, the name the dialog started with (empty for an open, "Untitled"
  // for a save).
  WString GetFileName() const { return mFileName; }
  const WString &GetFolder() const { return mFolder; }
  // The full paths chosen in the last successful open, in the order the dialog gave them.
  const StringArrayT<char16_t, char> &GetSelection() const { return mSelection; }

  // Records a selected file; from now on its folder is the dialog's folder. A bare name says
  // nothing about the folder.
  void SetSelectedFile(const WString &path);

protected:
  explicit LFileDialog(const WString &initialFolder) : mFolder(initialFolder) {}
  ~LFileDialog() override = default;

private:
  WString mFolder;
  WString mFileName;
  StringArrayT<char16_t, char> mSelection;
};

}  // namespace BV
