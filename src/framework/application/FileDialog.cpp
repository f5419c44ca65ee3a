#include "framework/application/FileDialog.h"

namespace BV {

RCPtr<LFileDialog> LFileDialog::Create(const WString &initialFolder) {
  return RCPtr<LFileDialog>(new LFileDialog(initialFolder));
}

void LFileDialog::SetSelectedFile(const WString &path) {
  const char16_t *chars = path.GetChars();
  int32_t separator = static_cast<int32_t>(path.GetLength()) - 1;
  while (separator >= 0 && chars[separator] != u'/')
    --separator;
  // A bare name says nothing about the folder; a file in the root keeps the root's "/".
  if (separator < 0)
    return;
  mFolder = path.Left(separator == 0 ? 1 : static_cast<uint32_t>(separator));
}

}  // namespace BV
