#pragma once

#include <map>

#include "framework/core/Array.h"
#include "framework/core/Pair.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"

namespace BV {

// A set of texts keyed by string id, such as the texts of one control or of the application in
// the chosen language. Ids are compared exactly, code unit by code unit, so letter case counts.
// Each holder owns its table: a copy handed out does not follow later changes of its source.
class LStringTable : public virtual LRefCountedObject {
public:
  // A string id and its text.
  using Entry = Pair<WString, WString>;

  static RCPtr<LStringTable> Create();

  // Copies the text of `id` into `text` and returns true; false, with `text` unchanged, when
  // the table has no entry for it. An entry may hold the empty text.
  bool GetString(const WString &id, WString &text) const;
  // Gives `id` the text: 0 when the id was added, 1 when an existing entry got the new text,
  // E_INVALIDARG (changing nothing) for an empty id.
  BVRESULT SetString(const WString &id, const WString &text);
  // Makes `entries` the table's entries in ascending order of their ids.
  void GetSortedEntries(Array<Entry> &entries) const;
  // Makes `entries` the entries whose ids begin exactly with `prefix`, in ascending order of
  // their ids; returns 0.
  BVRESULT GetEntriesWithPrefix(const WString &prefix, Array<Entry> &entries) const;

protected:
  LStringTable() = default;
  ~LStringTable() override = default;

private:
  // WString orders by its unsigned code units, which keeps the entries in id order.
  std::map<WString, WString> mStrings;
};

}  // namespace BV
