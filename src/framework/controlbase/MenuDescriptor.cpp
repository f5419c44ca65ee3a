#include "framework/controlbase/MenuDescriptor.h"

#include <algorithm>
#include <map>
#include <vector>

#include "framework/controlbase/MenuItemDescriptor.h"

namespace BV {

namespace {

// One accepted entry of a level: its item key and its text.
struct MenuEntry {
  WString itemKey;
  WString text;
};

using MenuLevel = std::vector<MenuEntry>;

// The entries of one menu sorted into the top level and the named groups.
struct MenuEntries {
  MenuLevel top;
  std::map<WString, MenuLevel> groups;
};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool EndsWithDot(const WString &text) {
  const uint32_t length = text.GetLength();
  return length > 0 && text.GetChars()[length - 1] == u'.';
}

// The path split at every "."; an empty piece between two dots stays, a final "." gives none.
std::vector<WString> SplitPath(const WString &path) {
  std::vector<WString> pieces;
  const char16_t *chars = path.GetChars();
  const uint32_t length = path.GetLength();
  uint32_t start = 0;
  for (uint32_t i = 0; i <= length; ++i) {
    if (i < length && chars[i] != u'.')
      continue;
    pieces.push_back(path.Mid(static_cast<int32_t>(start), i - start));
    start = i + 1;
  }
  if (EndsWithDot(path))
    pieces.pop_back();
  return pieces;
}

// The value of the decimal digits the piece begins with (0 without any), held at the largest
// count a level could reach.
uint32_t LeadingNumber(const WString &piece) {
  uint64_t value = 0;
  for (const char16_t *c = piece.GetChars(); IsDigit(*c); ++c)
    value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(*c - u'0'), UINT32_MAX);
  return static_cast<uint32_t>(value);
}

// Files one (path, text) pair under its level when its number is the next that level expects.
void SortEntry(const WString &path, const WString &text, MenuEntries &entries) {
  const std::vector<WString> pieces = SplitPath(path);
  if (pieces.size() < 2 || pieces[0].IsEmpty())
    return;
  MenuLevel *level = &entries.top;
  uint32_t number = 0;
  WString itemKey;
  bool hasItemKey = true;
  if (IsDigit(pieces[0].GetChars()[0])) {
    number = LeadingNumber(pieces[0]);
    itemKey = pieces[1];
  } else {
    // The group exists from its first entry on, even when that entry is dropped below.
    level = &entries.groups[pieces[0]];
    number = LeadingNumber(pieces[1]);
    hasItemKey = pieces.size() > 2;
    if (hasItemKey)
      itemKey = pieces[2];
  }
  if (hasItemKey && EndsWithDot(path))
    itemKey += WString(u".");
  if (number == level->size())
    level->push_back({itemKey, text});
}

// Splits an entry text at its first "|" into label and help text.
void SplitText(const WString &text, WString &label, WString &help) {
  const int32_t bar = text.Find(u"|");
  if (bar < 0) {
    label = text;
    help.Clear();
    return;
  }
  label = text.Left(static_cast<uint32_t>(bar));
  help = text.Mid(bar + 1);
}

// Appends the entries of a level to `target`. `open` holds the groups being filled on the way
// down from the top: a sub-menu entry naming one of them again would nest without end and is
// dropped like an entry of a group that does not exist.
void FillLevel(LMenuDescriptor &target, const MenuLevel &level, const MenuEntries &entries,
               std::vector<WString> &open) {
  for (const MenuEntry &entry : level) {
    const uint32_t end = target.GetItemCount();
    if (entry.itemKey == u"-") {
      target.InsertSeparator(end);
      continue;
    }
    WString label;
    WString help;
    SplitText(entry.text, label, help);
    const bool subMenu = EndsWithDot(entry.itemKey);
    const WString group = subMenu ? entry.itemKey.TrimRight(u".") : WString();
    const auto found = subMenu ? entries.groups.find(group) : entries.groups.end();
    if (subMenu && (found == entries.groups.end() || std::find(open.begin(), open.end(), group) != open.end()))
      continue;
    const BVRESULT index = target.InsertNewItem(end, label, subMenu ? WString() : entry.itemKey, true, false);
    if (index < 0)
      continue;
    LMenuItemDescriptor &item = *target.GetItem(static_cast<uint32_t>(index));
    item.SetHelpText(help);
    if (!subMenu)
      continue;
    open.push_back(group);
    FillLevel(item, found->second, entries, open);
    open.pop_back();
  }
}

}  // namespace

RCPtr<LMenuDescriptor> LMenuDescriptor::Create() { return RCPtr<LMenuDescriptor>(new LMenuDescriptor()); }

RCPtr<LMenuDescriptor> LMenuDescriptor::BuildFromKeyValues(const KeyValues &pairs) {
  const RCPtr<LMenuDescriptor> descriptor = Create();
  descriptor->FillFromKeyValues(pairs);
  return descriptor;
}

LMenuDescriptor::~LMenuDescriptor() = default;

BVRESULT LMenuDescriptor::FillFromKeyValues(const KeyValues &pairs) {
  if (GetItemCount() > 0)
    RemoveAllItems();
  MenuEntries entries;
  for (uint32_t i = 0; i < pairs.GetCount(); ++i)
    SortEntry(pairs.ElementAt(i).mFirst, pairs.ElementAt(i).mSecond, entries);
  std::vector<WString> open;
  FillLevel(*this, entries.top, entries, open);
  return S_OK;
}

BVRESULT LMenuDescriptor::InsertItem(uint32_t index, const RCPtr<LMenuItemDescriptor> &item) {
  if (!item)
    return E_INVALIDARG;
  const BVRESULT result = mItems.InsertItem(index, item);
  if (result >= 0)
    item->SetParent(RCPtr<LMenuDescriptor>(this));
  return result;
}

BVRESULT LMenuDescriptor::InsertNewItem(uint32_t index, const WString &label, const WString &commandId, bool enabled,
                                        bool checked) {
  return InsertItem(index, LMenuItemDescriptor::Create(label, commandId, enabled, checked));
}

BVRESULT LMenuDescriptor::InsertSeparator(uint32_t index) {
  return InsertItem(index, LMenuItemDescriptor::CreateSeparator());
}

BVRESULT LMenuDescriptor::RemoveAllItems() {
  for (uint32_t i = mItems.GetCount(); i-- > 0;) {
    RCPtr<LMenuItemDescriptor> item;
    mItems.ElementAt(i)->SetParent(RCPtr<LMenuDescriptor>());
    mItems.RemoveItem(i, item);
  }
  SetParentLink(RCPtr<LMenuDescriptor>());
  return S_OK;
}

BVRESULT LMenuDescriptor::GetItemState(uint32_t index, LMenuItemState &state) const {
  state = LMenuItemState();
  if (index >= mItems.GetCount())
    return E_INVALIDARG;
  const LMenuItemDescriptor &item = *mItems.ElementAt(index);
  state.enabled = item.IsEnabled();
  state.checked = item.IsChecked();
  state.label = item.GetLabel();
  return S_OK;
}

RCPtr<LMenuDescriptor> LMenuDescriptor::Clone() const {
  const RCPtr<LMenuDescriptor> copy = Create();
  CloneItemsInto(*copy);
  return copy;
}

void LMenuDescriptor::CloneItemsInto(LMenuDescriptor &copy) const {
  for (uint32_t i = 0; i < mItems.GetCount(); ++i)
    copy.InsertItem(copy.GetItemCount(), mItems.ElementAt(i)->Clone());
}

void LMenuDescriptor::SetParentLink(const RCPtr<LMenuDescriptor> &parent) {
  if (parent == mParent)
    return;
  if (parent)
    parent->AdjustSelfReferenceCount(1);
  // The old parent may go with this reference: its count is set right before.
  const RCPtr<LMenuDescriptor> old = std::move(mParent);
  if (old)
    old->AdjustSelfReferenceCount(-1);
  mParent = parent;
}

BVRESULT LMenuDescriptor::ReleaseInternalReferences() { return RemoveAllItems(); }

}  // namespace BV
