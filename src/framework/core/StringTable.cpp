/*
 * Keeps texts in one ordered map that serves both exact lookups and listings. A listing walks a
 * contiguous run of ids and copies each pair out, so later table changes leave the array alone.
 */
#include "framework/core/StringTable.h"

#include <string>

namespace BV {

namespace {

bool BeginsWith(const WString &text, const WString &prefix) {
  const uint32_t length = prefix.GetLength();
  // The length test must come first because compare reads `length` units from both texts: id "ab"
  // fails against prefix "abc" here.
  return text.GetLength() >= length &&
         std::char_traits<char16_t>::compare(text.GetChars(), prefix.GetChars(), length) == 0;
}

}  // namespace

RCPtr<LStringTable> LStringTable::Create() { return RCPtr<LStringTable>(new LStringTable()); }

bool LStringTable::GetString(const WString &id, WString &text) const {
  const auto found = mStrings.find(id);
  if (found == mStrings.end())
    return false;
  text = found->second;
  return true;
}

BVRESULT LStringTable::SetString(const WString &id, const WString &text) {
  if (id.IsEmpty())
    return E_INVALIDARG;
  const bool added = mStrings.insert_or_assign(id, text).second;
  return added ? S_OK : S_FALSE;
}

void LStringTable::GetSortedEntries(Array<Entry> &entries) const {
  // The empty prefix sorts before every id and matches all of them, so the scan covers the whole
  // map.
  GetEntriesWithPrefix(WString(), entries);
}

BVRESULT LStringTable::GetEntriesWithPrefix(const WString &prefix, Array<Entry> &entries) const {
  entries.RemoveAll();
  // Every id with the prefix sorts at or after the prefix itself, and they all come together.
  for (auto entry = mStrings.lower_bound(prefix); entry != mStrings.end() && BeginsWith(entry->first, prefix); ++entry)
    entries.AddItem(Entry{entry->first, entry->second});
  return S_OK;
}

}  // namespace BV
