#pragma once

#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/StringT.h"

namespace BV {

// The folder bookkeeping of an open or save dialog: the folder the dialog opens in, replaced by
// the folder of each file the user selects in it.
class LFileDialog : public virtual LRefCountedObject {
public:
  static RCPtr<LFileDialog> Create(const WString &initialFolder);

  // Records a selected file; from now on its folder is the dialog's folder.
  void SetSelectedFile(const WString &path);
  const WString &GetFolder() const { return mFolder; }

protected:
  explicit LFileDialog(const WString &initialFolder) : mFolder(initialFolder) {}
  ~LFileDialog() override = default;

private:
  WString mFolder;
};

}  // namespace BV
