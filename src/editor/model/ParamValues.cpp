/*
 * Packs parameter values, descriptors and id ranges into nested Variant lists and unpacks them
 * again. Records turn themselves into entries through ToVariant, and the list classes collect
 * those entries and store them with one SetList call. In the other direction, the readers share
 * one helper that copies out an entry and checks its item count before its items are taken apart.
 * Writers and readers must therefore agree on item order: the value comes first in a three-item
 * entry, while the id comes first in a two-item one.
 */
#include "editor/model/ParamValues.h"

#include <vector>

namespace BV {

namespace {

constexpr int32_t kNotAList = -4;
constexpr int32_t kWrongShape = -7;

Variant Int32Variant(int32_t value) {
  Variant variant;
  variant.SetRaw(kVariantInt32, &value, sizeof value);
  return variant;
}

// A list with at least one byte of a whole element header in it.
bool IsFilledList(const Variant &value) {
  uint32_t size = 0;
  value.GetData(size);
  return value.GetType() == kVariantList && size > 4;
}

// Copies entry `index` of `list`, which must be a list of `itemCount` items: 0, -4 or -7.
int32_t ReadEntry(const Variant &list, uint32_t index, uint32_t itemCount, Variant &entry) {
  // An empty list fails the first test, so even index 0 answers -4 there.
  if (!IsFilledList(list) || index >= list.GetListCount())
    return kNotAList;
  // The copy happens before the shape is known, so after -7 `entry` may hold something unusable;
  // callers pass a local for that reason.
  list.GetListItem(index, entry);
  return IsFilledList(entry) && entry.GetListCount() == itemCount ? 0 : kWrongShape;
}

// The list becomes one entry per record; -4 and no change for no records.
template <class Record>
int32_t SetFromRecords(Variant &list, const Record *records, uint32_t count) {
  if (!records || count == 0)
    return kNotAList;
  std::vector<Variant> entries(count);
  // The call is bound by the record's static type: ParamValue hides the inherited ToVariant, so
  // its records give three items where plain descriptors give two.
  for (uint32_t i = 0; i < count; ++i)
    records[i].ToVariant(entries[i]);
  list.SetList(entries.data(), count);
  return 0;
}

// Appends the descriptor entries of the ids of `range`, ascending.
void AppendDescriptorEntries(const ParamRange &range, std::vector<Variant> &entries) {
  // First id 5 with count 3 appends 5, 6 and 7; a zero or negative count appends nothing.
  for (int32_t k = 0; k < range.mCount; ++k)
    ParamDescriptor(range.mFirstId + k).ToVariant(entries.emplace_back());
}

}  // namespace

void ParamDescriptor::ToVariant(Variant &entry) const {
  const Variant id = Int32Variant(mId);
  // An array of pointers lets SetList read the qualifier in place, without a Variant copy just to
  // line the items up.
  const Variant *items[] = {&id, &mQualifier};
  entry.SetList(items, 2);
}

void ParamValue::ToVariant(Variant &entry) const { ParamValues::MakeEntry(mId, mQualifier, mValue, entry); }

void ParamRange::ToVariant(Variant &entry) const {
  const Variant items[] = {Int32Variant(mFirstId), Int32Variant(mCount)};
  entry.SetList(items, 2);
}

// The cast picks the overload that takes Variants; a bare nullptr would fit the pointer-array
// overload as well.
ParamValues::ParamValues() { SetList(static_cast<const Variant *>(nullptr), 0); }

// The shape is not checked here, so a batch from elsewhere needs IsWellFormed before its entries
// are relied on.
ParamValues::ParamValues(const Variant &values) : Variant(values) {}

ParamValues::~ParamValues() = default;

int32_t ParamValues::SetSingle(const ParamDescriptor &descriptor, const Variant &value) {
  Variant entry;
  MakeEntry(descriptor.mId, descriptor.mQualifier, value, entry);
  SetList(&entry, 1);
  return 0;
}

int32_t ParamValues::Set(const ParamValue *records, uint32_t count) { return SetFromRecords(*this, records, count); }

Variant &ParamValues::MakeEntry(int32_t id, const Variant &qualifier, const Variant &value, Variant &entry) {
  const Variant idItem = Int32Variant(id);
  const Variant *items[] = {&value, &idItem, &qualifier};
  entry.SetList(items, 3);
  return entry;
}

// On failure `qualifier` keeps what the caller had in it, unlike the other two outputs.
int32_t ParamValues::GetEntry(uint32_t index, Variant &value, int32_t &id, Variant &qualifier) const {
  value.ClearToEmpty();
  id = -1;
  Variant entry;
  if (const int32_t result = ReadEntry(*this, index, 3, entry); result != 0)
    return result;
  Variant idItem;
  entry.GetListItem(0, value);
  entry.GetListItem(1, idItem);
  entry.GetListItem(2, qualifier);
  id = idItem.GetInt32();
  return 0;
}

bool ParamValues::IsWellFormed() const {
  // A value that was never set counts as a batch without entries, which lets the parameter cache
  // treat an unused slot as an empty level.
  if (GetType() == kVariantEmpty)
    return true;
  if (GetType() != kVariantList)
    return false;
  // Testing before the decrement lets the unsigned index stop after entry 0 and skips the body for
  // an empty list. Values inside the entries are not descended into, so a nested batch needs its
  // own check.
  for (uint32_t i = GetListCount(); i-- > 0;) {
    Variant entry;
    Variant id;
    GetListItem(i, entry);
    if (!IsFilledList(entry) || entry.GetListCount() != 3 || entry.GetListItem(1, id) != 0 ||
        id.GetType() != kVariantInt32)
      return false;
  }
  return true;
}

ParamDescriptors::ParamDescriptors() { SetList(static_cast<const Variant *>(nullptr), 0); }

ParamDescriptors::ParamDescriptors(const ParamRange &range) {
  std::vector<Variant> entries;
  AppendDescriptorEntries(range, entries);
  SetList(entries.data(), static_cast<uint32_t>(entries.size()));
}

ParamDescriptors::~ParamDescriptors() = default;

int32_t ParamDescriptors::Set(const ParamDescriptor *records, uint32_t count) {
  return SetFromRecords(*this, records, count);
}

int32_t ParamDescriptors::SetFromRanges(const ParamRanges &ranges) {
  std::vector<Variant> entries;
  for (uint32_t i = 0, count = ranges.GetListCount(); i < count; ++i) {
    // A fresh range per pass makes unreadable entries harmless: -4 sets the count to 0 and -7
    // leaves the initial 0, so neither adds ids nor repeats the previous range. Ranges [0, 3] and
    // [9, 2] give the ids 0, 1, 2, 9 and 10.
    ParamRange range;
    ranges.GetRange(i, range.mFirstId, range.mCount);
    AppendDescriptorEntries(range, entries);
  }
  SetList(entries.data(), static_cast<uint32_t>(entries.size()));
  return 0;
}

int32_t ParamDescriptors::GetDescriptor(uint32_t index, int32_t &id, Variant &qualifier) const {
  qualifier.ClearToEmpty();
  id = -1;
  Variant entry;
  if (const int32_t result = ReadEntry(*this, index, 2, entry); result != 0)
    return result;
  Variant idItem;
  entry.GetListItem(0, idItem);
  entry.GetListItem(1, qualifier);
  id = idItem.GetInt32();
  return 0;
}

ParamRanges::ParamRanges() { SetList(static_cast<const Variant *>(nullptr), 0); }

ParamRanges::~ParamRanges() = default;

int32_t ParamRanges::Set(const ParamRange *records, uint32_t count) { return SetFromRecords(*this, records, count); }

int32_t ParamRanges::GetRange(uint32_t index, int32_t &firstId, int32_t &count) const {
  Variant entry;
  const int32_t result = ReadEntry(*this, index, 2, entry);
  // Only this code resets the outputs, so a caller that ignores the result must preset them to
  // cover -7.
  if (result == kNotAList) {
    firstId = -1;
    count = 0;
  }
  if (result != 0)
    return result;
  Variant item;
  entry.GetListItem(0, item);
  firstId = item.GetInt32();
  entry.GetListItem(1, item);
  count = item.GetInt32();
  return 0;
}

}  // namespace BV
