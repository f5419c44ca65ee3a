#include "framework/application/FileDialog.h"

#include <gtest/gtest.h>

namespace {

using namespace BV;

TEST(FileDialogTest, FolderIsTheOpeningFolderUntilAFileIsSelected) {
  const RCPtr<LFileDialog> dialog = LFileDialog::Create(u"/home/user");
  EXPECT_EQ(dialog->GetFolder(), WString(u"/home/user"));
  dialog->SetSelectedFile(u"/a/b/c.kvzp");
  EXPECT_EQ(dialog->GetFolder(), WString(u"/a/b"));
  dialog->SetSelectedFile(u"d.kvzp");
  EXPECT_EQ(dialog->GetFolder(), WString(u"/a/b"));
  dialog->SetSelectedFile(u"/e.kvzp");
  EXPECT_EQ(dialog->GetFolder(), WString(u"/"));
}

}  // namespace
