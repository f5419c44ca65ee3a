#pragma once

#include <cstdint>

#include "framework/core/HashedList.h"
#include "framework/core/Pair.h"
#include "framework/core/RCPtr.h"

namespace BV {

// The key of an RCPtrMap entry: the address of its key object.
template <class K, class V>
const K *RCPtrMapEntryKey(const RCPtr<LPair<ConstRCPtr<K>, RCPtr<V>>> &entry) {
  return entry->GetKey().Get();
}

// A map from counted K objects, by their identity (address), to counted pointers to V. Each entry
// is a counted pair of the key pointer, which keeps the key object alive while it is mapped, and
// the value pointer. The bucket of a key is bits 4 to 4 + Bits - 1 of its address.
template <class K, class V, uint32_t Bits = 8>
class RCPtrMap
    : public HashedList<RCPtr<LPair<ConstRCPtr<K>, RCPtr<V>>>, const K *, &RCPtrMapEntryKey<K, V>, Bits,
                        &GetBits<Bits, 4, const K *>> {
public:
  using MapEntry = LPair<ConstRCPtr<K>, RCPtr<V>>;

  // The stored entry of `key`, or a null entry.
  const RCPtr<MapEntry> *FindEntry(const K *key) {
    const RCPtr<MapEntry> *entry = this->Find(key);
    return entry ? entry : &NullPointer<MapEntry>();
  }

  // The value mapped to `key`, or a null pointer.
  const RCPtr<V> *Lookup(const K *key) {
    const RCPtr<MapEntry> *entry = this->Find(key);
    return entry ? &(*entry)->GetValue() : &NullPointer<V>();
  }

  // Maps `key` to `value`, replacing the entry the key had; true only for a new key.
  bool Set(const ConstRCPtr<K> &key, const RCPtr<V> &value) { return this->Add(MapEntry::Create(key, value)); }

private:
  template <class U>
  static const RCPtr<U> &NullPointer() {
    static const RCPtr<U> null;
    return null;
  }
};

}  // namespace BV
