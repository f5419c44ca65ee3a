#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "editor/model/ParamValues.h"
#include "framework/core/Mutex.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/Variant.h"

// The current values of a parameter block, one slot per index (the descriptor's id field; the
// root module passes the parameter's offset in the block, not its id). A slot holds either a
// plain value, read and written with an empty qualifier, or, for values addressed with a
// qualifier, a parameter-value list: the qualifier (one value, or a list of values naming a path
// through nested lists) selects the entry [value, index, qualifier] at the end of that path.
// Lists stay ordered by id (unsigned) and qualifier and hold each pair once.
//
// Any thread may use the cache; its own small lock is the innermost of its callers' locks.
class LParamCache : public virtual BV::LRefCountedObject {
public:
  // A cache of `count` empty slots.
  static BV::RCPtr<LParamCache> Create(uint32_t count);

  // Takes a value read in place; false stops the reading.
  using ValueVisitor = std::function<bool(const BV::Variant &value)>;

  // Stores a value: 0 stored, 1 unchanged (an equal value, or the removal of a qualified entry
  // that does not exist), -1 for an index out of range or a qualifier that cannot be resolved.
  // An empty value with a qualifier removes that entry. NotifyValueChanged follows a stored
  // change when `notify` is set.
  virtual int32_t SetParamValue(const BV::ParamDescriptor &descriptor, const BV::Variant &value, bool notify);
  // Reads a value into `value` (emptied first): 0 found, 1 no such qualified entry, -1 for an
  // index out of range or a qualifier that cannot be resolved, or a list reader's negative code
  // for an entry that cannot be read.
  virtual int32_t GetParamValue(const BV::ParamDescriptor &descriptor, BV::Variant &value) const;
  // Hands the slots `first` to `first + count - 1` in turn to `visit`, as they are, under one
  // hold of the lock and without copying a value: a whole block read without an allocation per
  // value. 0 when every slot was handed, 1 when a visit stopped the reading, -1 (nothing handed)
  // for slots outside the cache. `visit` must not use the cache.
  virtual int32_t VisitParamValues(uint32_t first, uint32_t count, const ValueVisitor &visit) const;
  // Nothing happens on change notifications here.
  virtual void SetNotificationsEnabled(bool /*enabled*/) {}
  virtual BVRESULT NotifyValueChanged(uint32_t index, const BV::Variant &value);

  uint32_t GetCount() const { return mCount; }

protected:
  explicit LParamCache(uint32_t count);
  ~LParamCache() override = default;

private:
  const uint32_t mCount;
  std::unique_ptr<BV::Variant[]> mValues;
  mutable BV::EventLock mLock;
};
