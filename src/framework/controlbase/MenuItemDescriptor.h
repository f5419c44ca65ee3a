#pragma once

#include "framework/controlbase/MenuDescriptor.h"
#include "framework/core/RCPtr.h"
#include "framework/core/StringT.h"

namespace BV {

// One entry of a menu: a command (a command id and no entries), a separator, or a sub-menu (its
// own entries). The command id is the name of the notification that choosing the entry raises.
class LMenuItemDescriptor : public LMenuDescriptor {
public:
  // An entry with empty hot-key and help texts that is no separator.
  static RCPtr<LMenuItemDescriptor> Create(const WString &label, const WString &commandId, bool enabled,
                                           bool checked);
  // An enabled, unchecked separator without label or command.
  static RCPtr<LMenuItemDescriptor> CreateSeparator();

  // Leaves the old parent and links to the new one (null: none).
  void SetParent(const RCPtr<LMenuDescriptor> &parent) { SetParentLink(parent); }
  // A deep copy without parent.
  RCPtr<LMenuItemDescriptor> Clone() const;

  const WString &GetLabel() const { return mLabel; }
  void SetLabel(const WString &label) { mLabel = label; }
  // The shortcut's display text, which the menu showing the entry fills in.
  const WString &GetHotKeyText() const { return mHotKeyText; }
  void SetHotKeyText(const WString &text) { mHotKeyText = text; }
  const WString &GetHelpText() const { return mHelpText; }
  void SetHelpText(const WString &text) { mHelpText = text; }
  const WString &GetCommandId() const { return mCommandId; }
  bool IsEnabled() const { return mEnabled; }
  void SetEnabled(bool enabled) { mEnabled = enabled; }
  bool IsChecked() const { return mChecked; }
  void SetChecked(bool checked) { mChecked = checked; }
  bool IsSeparator() const { return mSeparator; }

  // The label.
  WString ToString() const override { return mLabel; }

protected:
  LMenuItemDescriptor(const WString &label, const WString &commandId, bool enabled, bool checked)
      : mLabel(label), mCommandId(commandId), mEnabled(enabled), mChecked(checked) {}
  ~LMenuItemDescriptor() override = default;

private:
  WString mLabel;
  WString mHotKeyText;
  WString mHelpText;
  WString mCommandId;
  bool mEnabled;
  bool mChecked;
  bool mSeparator = false;
};

}  // namespace BV
