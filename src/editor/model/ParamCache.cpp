#include "editor/model/ParamCache.h"

#include <cstring>
#include <optional>
#include <vector>

#include "framework/core/OptionalLock.h"

using BV::ParamDescriptor;
using BV::ParamValue;
using BV::ParamValues;
using BV::Variant;

namespace {

using Guard = BV::OptionalLock<BV::EventLock>;

// The path of list keys a qualifier names: the items of a list qualifier, or the qualifier
// itself. False when it names none (no items, an empty item, or borrowed memory, whose address
// means nothing to a later reader).
bool QualifierPath(const Variant &qualifier, std::vector<Variant> &path) {
  const BV::VariantType type = qualifier.GetType();
  if (type == BV::kVariantMemory || type == BV::kVariantConstMemory)
    return false;
  if (type != BV::kVariantList) {
    path.push_back(qualifier);
    return true;
  }
  uint32_t size = 0;
  const auto *bytes = static_cast<const uint8_t *>(qualifier.GetData(size));
  uint32_t offset = 0;
  for (uint32_t i = 0, count = qualifier.GetListCount(); i < count; ++i) {
    uint32_t length = 0;
    std::memcpy(&length, bytes + offset, sizeof length);
    Variant &item = path.emplace_back();
    // Borrowed memory reads back as a copy, which Deserialize reports as a failure.
    if (BV::Deserialize(item, bytes + offset, size - offset) != S_OK || item.GetType() == BV::kVariantEmpty)
      return false;
    offset += length;
  }
  return !path.empty();
}

// The order of a list's entries: by id as an unsigned number, then by qualifier.
bool SortsBefore(int32_t id, const Variant &qualifier, int32_t otherId, const Variant &otherQualifier) {
  if (id != otherId)
    return static_cast<uint32_t>(id) < static_cast<uint32_t>(otherId);
  return qualifier.IsLess(otherQualifier);
}

// The value of the entry (id, qualifier) of `list`: 0 found, 1 not found (`value` empty), or
// the entry reader's negative code.
int32_t FindEntry(const ParamValues &list, int32_t id, const Variant &qualifier, Variant &value) {
  value.ClearToEmpty();
  for (uint32_t i = 0, count = list.GetListCount(); i < count; ++i) {
    ParamValue entry;
    if (const int32_t result = list.GetEntry(i, entry.mValue, entry.mId, entry.mQualifier); result < 0)
      return result;
    if (entry.mId == id && entry.mQualifier.Equals(qualifier)) {
      value = entry.mValue;
      return 0;
    }
  }
  return 1;
}

// Sets the entry (id, qualifier) of `list` to `value`, inserting it in order when it is
// missing; an empty value removes it instead. 0 changed, 1 unchanged, or the entry reader's
// negative code.
int32_t UpdateEntry(ParamValues &list, int32_t id, const Variant &qualifier, const Variant &value) {
  std::vector<ParamValue> entries;
  std::optional<size_t> found;
  std::optional<size_t> place;
  for (uint32_t i = 0, count = list.GetListCount(); i < count; ++i) {
    ParamValue &entry = entries.emplace_back();
    if (const int32_t result = list.GetEntry(i, entry.mValue, entry.mId, entry.mQualifier); result < 0)
      return result;
    if (entry.mId == id && entry.mQualifier.Equals(qualifier))
      found = i;
    else if (!place && !SortsBefore(entry.mId, entry.mQualifier, id, qualifier))
      place = i;
  }
  if (value.GetType() == BV::kVariantEmpty) {
    if (!found)
      return 1;
    entries.erase(entries.begin() + static_cast<ptrdiff_t>(*found));
  } else if (found) {
    if (entries[*found].mValue.Equals(value))
      return 1;
    entries[*found].mValue = value;
  } else {
    entries.insert(entries.begin() + static_cast<ptrdiff_t>(place.value_or(entries.size())),
                   ParamValue(ParamDescriptor(id, qualifier), value));
  }
  if (entries.empty())
    list.SetList(static_cast<const Variant *>(nullptr), 0);
  else
    list.Set(entries.data(), static_cast<uint32_t>(entries.size()));
  return 0;
}

}  // namespace

BV::RCPtr<LParamCache> LParamCache::Create(uint32_t count) { return BV::RCPtr<LParamCache>(new LParamCache(count)); }

LParamCache::LParamCache(uint32_t count) : mCount(count), mValues(std::make_unique<Variant[]>(count)) {}

int32_t LParamCache::GetParamValue(const ParamDescriptor &descriptor, Variant &value) const {
  value.ClearToEmpty();
  const uint32_t index = static_cast<uint32_t>(descriptor.mId);
  if (index >= mCount)
    return -1;
  const Guard guard(&mLock);
  const Variant &slot = mValues[index];
  if (descriptor.mQualifier.GetType() == BV::kVariantEmpty) {
    value = slot;
    return 0;
  }
  ParamValues level(slot);
  std::vector<Variant> path;
  if (!level.IsWellFormed() || !QualifierPath(descriptor.mQualifier, path))
    return -1;
  for (size_t k = 0;; ++k) {
    Variant found;
    const int32_t result = FindEntry(level, descriptor.mId, path[k], found);
    if (result < 0 || k + 1 == path.size()) {
      value = found;
      return result;
    }
    level.Assign(found);
  }
}

int32_t LParamCache::VisitParamValues(uint32_t first, uint32_t count, const ValueVisitor &visit) const {
  if (first > mCount || count > mCount - first)
    return -1;
  const Guard guard(&mLock);
  for (uint32_t index = first; index < first + count; ++index) {
    if (!visit(mValues[index]))
      return 1;
  }
  return 0;
}

int32_t LParamCache::SetParamValue(const ParamDescriptor &descriptor, const Variant &value, bool notify) {
  const uint32_t index = static_cast<uint32_t>(descriptor.mId);
  if (index >= mCount)
    return -1;
  const Guard guard(&mLock);
  Variant &slot = mValues[index];
  if (descriptor.mQualifier.GetType() == BV::kVariantEmpty) {
    if (value.Equals(slot))
      return 1;
    slot = value;
  } else {
    // The levels of the path, top down; a slot that holds no parameter-value list starts anew.
    std::vector<ParamValues> levels(1, ParamValues(slot));
    if (!levels[0].IsWellFormed())
      levels[0].ClearToEmpty();
    std::vector<Variant> path;
    if (!QualifierPath(descriptor.mQualifier, path))
      return -1;
    for (size_t k = 0; k + 1 < path.size(); ++k) {
      Variant found;
      if (FindEntry(levels[k], descriptor.mId, path[k], found) < 0)
        return -1;
      levels.emplace_back(found);
    }
    const int32_t result = UpdateEntry(levels.back(), descriptor.mId, path.back(), value);
    if (result != 0)
      return result == 1 ? 1 : -1;
    // Each changed level goes back into its entry of the level above.
    for (size_t k = levels.size() - 1; k-- > 0;)
      UpdateEntry(levels[k], descriptor.mId, path[k], levels[k + 1]);
    slot = levels[0];
  }
  if (notify)
    NotifyValueChanged(index, value);
  return 0;
}

BVRESULT LParamCache::NotifyValueChanged(uint32_t /*index*/, const Variant & /*value*/) { return E_NOTIMPL; }
