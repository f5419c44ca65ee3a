/*
 * Keeps the keys of each command in a map ordered by command name. AddBinding is the one place
 * that adds entries, and the string table loader goes through it too, so its checks hold for the
 * whole table. Lookups by key scan the lists, while lookups by command share Find.
 */
#include "framework/controlbase/HotKeyMap.h"

namespace BV {

BVRESULT LHotKeyMap::AddBinding(const KeyCode &key, const WString &command) {
  if (command.IsEmpty() || !FindCommand(key).IsEmpty())
    return E_INVALIDARG;
  // The name is interned and its list created only after both checks pass, and the key is added at
  // once, so no command ever has an empty list.
  mBindings[NotificationNameToID(command.GetChars())].AddItem(key);
  return S_OK;
}

BVRESULT LHotKeyMap::LoadFromStringTable(const RCPtr<LStringTable> &table, const WString &prefix) {
  if (!table)
    return E_INVALIDARG;
  Array<LStringTable::Entry> entries;
  table->GetEntriesWithPrefix(prefix + u".", entries);
  for (const LStringTable::Entry &entry : entries) {
    const WString &id = entry.mFirst;
    const uint32_t length = id.GetLength();
    uint32_t lastDot = length;
    // The entries were asked for by a prefix ending in a dot, so the backward search always stops.
    while (id.GetChars()[lastDot - 1] != u'.')
      --lastDot;
    const KeyCode key = KeyCode::FromString(entry.mSecond);
    // A key bound already keeps its first command.
    if (!key.IsNoKey())
      AddBinding(key, id.Mid(static_cast<int32_t>(lastDot)));
  }
  return S_OK;
}

WString LHotKeyMap::FindCommand(const KeyCode &key) const {
  for (const auto &[command, keys] : mBindings)
    for (uint32_t i = keys.GetCount(); i-- > 0;)
      if (KeyCode::Matches(keys.ElementAt(i), key))
        return WString(command);
  return WString();
}

LHotKeyMap::KeyList LHotKeyMap::GetKeys(const WString &command) const {
  const auto found = Find(command);
  return found == mBindings.end() ? KeyList() : found->second;
}

KeyCode LHotKeyMap::GetFirstKeyCode(const WString &command) const {
  const auto found = Find(command);
  // Element 0 exists because a list is created together with its first key.
  return found == mBindings.end() ? KeyCode() : found->second.ElementAt(0);
}

bool LHotKeyMap::HasBinding(const WString &command) const { return Find(command) != mBindings.end(); }

void LHotKeyMap::Clear() { mBindings.clear(); }

LHotKeyMap::Bindings::const_iterator LHotKeyMap::Find(const WString &command) const {
  if (command.IsEmpty())
    return mBindings.end();
  return mBindings.find(std::u16string_view(command.GetChars()));
}

}  // namespace BV
