#pragma once

#include <cstdint>

#include "framework/controlbase/MenuItemState.h"
#include "framework/core/Array.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RCPtrArray.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/core/StringTable.h"
#include "framework/core/TaggableObject.h"

namespace BV {

class LMenuItemDescriptor;

// A menu as plain data: its entries in display order. An entry is itself a menu descriptor
// holding the entries of its sub-menu. An entry's link back to the descriptor that holds it
// counts as an internal reference of that descriptor, so a tree is released when the last
// reference from outside to its root goes.
//
// Menus are mostly written as string-table entries whose keys are dotted paths:
//   "03.NID_X"    top-level entry number 3 raising the command "NID_X"
//   "04.-"        top-level separator number 4
//   "05.Sub."     top-level entry number 5 opening the sub-menu of the group "Sub"
//   "Sub.00.NID_Y" entry number 0 of the group "Sub"
// Numbers count 0, 1, 2 ... per level without gaps, in key order; anything else is dropped. The
// text is the label, optionally followed by "|" and the help text.
class LMenuDescriptor : public virtual LTaggableObject {
public:
  // (path, text) pairs in ascending order of their paths.
  using KeyValues = Array<LStringTable::Entry>;

  static RCPtr<LMenuDescriptor> Create();
  // A new menu built from the pairs; empty when no pair makes an entry.
  static RCPtr<LMenuDescriptor> BuildFromKeyValues(const KeyValues &pairs);

  // Inserts the entry at the index and becomes its parent. The item array's result: the index,
  // or a failure that changes nothing; E_INVALIDARG for a null entry.
  BVRESULT InsertItem(uint32_t index, const RCPtr<LMenuItemDescriptor> &item);
  BVRESULT InsertNewItem(uint32_t index, const WString &label, const WString &commandId, bool enabled, bool checked);
  BVRESULT InsertSeparator(uint32_t index);
  // Unlinks and removes every entry, the last first, then leaves this descriptor's own parent. 0.
  BVRESULT RemoveAllItems();
  // Copies the entry's enabled and checked flags and label into `state`: E_INVALIDARG (with the
  // state disabled, unchecked and unlabelled) for an index not below the count, else 0.
  BVRESULT GetItemState(uint32_t index, LMenuItemState &state) const;
  // A deep copy without parent.
  RCPtr<LMenuDescriptor> Clone() const;
  // Replaces the entries by those the pairs make (see BuildFromKeyValues). 0.
  BVRESULT FillFromKeyValues(const KeyValues &pairs);

  uint32_t GetItemCount() const { return mItems.GetCount(); }
  const RCPtr<LMenuItemDescriptor> &GetItem(uint32_t index) const { return mItems.ElementAt(index); }
  const RCPtr<LMenuDescriptor> &GetParent() const { return mParent; }

  // Empties the tree. 0.
  BVRESULT ReleaseInternalReferences() override;

protected:
  LMenuDescriptor() = default;
  ~LMenuDescriptor() override;

  // Copies of this descriptor's entries into `copy`.
  void CloneItemsInto(LMenuDescriptor &copy) const;
  // Holds the new parent (null: none) and counts the link as the parent's internal reference.
  void SetParentLink(const RCPtr<LMenuDescriptor> &parent);

private:
  RCPtrArray<LMenuItemDescriptor> mItems;
  RCPtr<LMenuDescriptor> mParent;
};

}  // namespace BV
