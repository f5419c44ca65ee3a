/*
 * Connects the text box to the clipboard and to a context menu of edit commands. PerformEdit turns
 * an operation into copy, cut, delete or paste, and changes to the text go through the box's own
 * editing steps, so limits, caret and notifications are treated as for typing. Pasted text is
 * reduced to one line before it is measured, so the availability test and the paste itself work
 * with the same length.
 */
#include "framework/controls/Clipboard.h"
#include "framework/controls/TextBox.h"
#include "framework/core/ApplicationServices.h"
#include "framework/core/WrapperStringable.h"

namespace BV {
namespace {

// The context menu's entries: text id and command, in menu order, with their edit operation.
struct EditEntry {
  const char16_t *textId;
  const char16_t *command;
  int32_t operation;
};
// Both the menu and UpdateMenuItemState read this table. A new entry also needs its operation
// handled in CanPerformEdit and PerformEdit.
constexpr EditEntry kEditEntries[] = {
    {u"EDIT_CUT", u"NID_EDIT_CUT_REQ", LControl::kEditCut},
    {u"EDIT_COPY", u"NID_EDIT_COPY_REQ", LControl::kEditCopy},
    {u"EDIT_PASTE", u"NID_EDIT_PASTE_REQ", LControl::kEditPaste},
    {u"EDIT_DELETE", u"NID_EDIT_DELETE_REQ", LControl::kEditDelete},
};

RCPtr<LClipboard> Clipboard() {
  IApplicationServices *application = GetApplication();
  return application ? application->GetClipboard() : RCPtr<LClipboard>();
}

// The one line a text box takes of a text: up to its first line break, a blank for each tab.
WString OneLine(const WString &text) {
  const char16_t *units = text.GetChars();
  uint32_t end = 0;
  // "ab\tc\r\nd" gives "ab c"; a text that starts with a line break gives an empty line.
  while (end < text.GetLength() && units[end] != u'\n' && units[end] != u'\r')
    ++end;
  WString line = text.Left(end);
  line.ReplaceAny(u"\t", u' ');
  return line;
}

// The clipboard's text as the box would paste it; false when it holds none (no clipboard,
// nothing, or an object of ours that is not text).
bool ClipboardText(WString &text) {
  // Null when there is no application, which the callers test for.
  const RCPtr<LClipboard> clipboard = Clipboard();
  if (!clipboard)
    return false;
  const RCPtr<LWrapperStringable> wrapped = RCPtr<LWrapperStringable>::DynamicCast(clipboard->GetText());
  if (!wrapped)
    return false;
  text = OneLine(*wrapped);
  return true;
}

}  // namespace

bool LTextBox::AcceptsEditCommands() { return true; }

bool LTextBox::CanPerformEdit(int32_t operation) {
  if (operation == kEditDelete || operation == kEditCut || operation == kEditCopy)
    return mSelectionLength > 0;
  WString text;
  if (!ClipboardText(text))
    return false;
  // A paste replaces the selection, so its units count as free. With a limit of 10, length 8 and 3
  // selected, 5 units fit and 6 do not.
  return mMaxLength == 0 ||
         GetTextLength() - mSelectionLength + static_cast<int32_t>(text.GetLength()) <= mMaxLength;
}

BVRESULT LTextBox::PerformEdit(int32_t operation) {
  switch (operation) {
  case kEditCopy:
    return CopySelection();
  case kEditCut: {
    const BVRESULT result = CopySelection();
    // Deletes only after the copy succeeded, so a cut without a clipboard leaves the text as it
    // is.
    if (result == S_OK)
      DeleteSelection();
    return result;
  }
  case kEditDelete:
    if (mSelectionLength <= 0)
      return E_FAIL;
    DeleteSelection();
    return S_OK;
  case kEditPaste:
    return Paste();
  default:
    return E_FAIL;
  }
}

BVRESULT LTextBox::CopySelection() {
  const RCPtr<LClipboard> clipboard = Clipboard();
  if (mSelectionLength <= 0 || !clipboard)
    return E_FAIL;
  const WString selected = GetText().Mid(mSelectionStart, static_cast<uint32_t>(mSelectionLength));
  clipboard->SetText(LWrapperStringable::Create(selected));
  return S_OK;
}

BVRESULT LTextBox::Paste() {
  WString text;
  if (!ClipboardText(text))
    return E_FAIL;
  // ReplaceSelection makes its own length check, with the selected units taken off.
  if (mSelectionLength > 0)
    return ReplaceSelection(text);
  const int32_t pasted = static_cast<int32_t>(text.GetLength());
  if (mMaxLength != 0 && GetTextLength() + pasted > mMaxLength)
    return E_FAIL;
  const int32_t caret = mCaretPosition;
  const WString &current = GetText();
  // The new string is complete before ReplaceText changes the text that `current` refers to. An
  // empty paste leaves the text equal and therefore ends in E_FAIL.
  if (ReplaceText(current.Left(static_cast<uint32_t>(caret)) + text + current.Mid(caret), false) != S_OK)
    return E_FAIL;
  SetCaretPosition(caret + pasted, true);
  return S_OK;
}

void LTextBox::OnAttachToRootWindow() {
  // The base re-registers the caret's idle work and attaches the children.
  LScrollView::OnAttachToRootWindow();
  IApplicationServices *application = GetApplication();
  const RCPtr<LStringTable> strings = application ? application->GetFrameworkStringTable() : RCPtr<LStringTable>();
  if (!strings)
    return;
  // A new menu is built on each attach; without a string table the descriptor set earlier stays.
  const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
  for (const EditEntry &entry : kEditEntries) {
    WString label;
    strings->GetString(entry.textId, label);
    // The item is added even if its label is not found, and inserting at the current count keeps
    // the table's order.
    menu->InsertNewItem(menu->GetItemCount(), label, entry.command, true, false);
  }
  SetMenuDescriptor(menu);
}

BVRESULT LTextBox::UpdateMenuItemState(const RCPtr<LMenuDescriptor> &, int32_t, const WString &command,
                                       LMenuItemState &state) {
  for (const EditEntry &entry : kEditEntries) {
    if (command == entry.command) {
      const RCPtr<LClipboard> clipboard = Clipboard();
      // The clipboard decides, not this box's own CanPerformEdit; without a clipboard the entry is
      // disabled.
      state.enabled = clipboard && clipboard->CanPerformEdit(entry.operation);
      return S_OK;
    }
  }
  // For other commands `state` is left unchanged.
  return S_FALSE;
}

}  // namespace BV
