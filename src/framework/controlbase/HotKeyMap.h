#pragma once

#include <map>
#include <string_view>

#include "framework/controlbase/KeyCode.h"
#include "framework/core/Array.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/core/StringTable.h"
#include "framework/notification/Notification.h"

namespace BV {

// A shortcut table: for each command (the name of the notification it raises, such as
// "NID_EDIT_COPY_REQ"), the keys that trigger it in the order they were bound. Within one table
// a key (as KeyCode::Matches sees it) is bound to at most one command; the empty name is never a
// command. UI thread only.
class LHotKeyMap {
public:
  // The keys of one command.
  using KeyList = Array<KeyCode>;

  // Appends `key` to the command's keys: 0, or E_INVALIDARG (changing nothing) when the key
  // already matches a key of any command of this table or the command is empty.
  BVRESULT AddBinding(const KeyCode &key, const WString &command);
  // Binds every entry of `table` whose id is `prefix`, "." and more, in id order: the command is
  // the id after its last ".", the key the parsed text; an entry that gives the no-key value, or
  // whose key is bound already, is skipped. E_INVALIDARG without a table, else 0.
  BVRESULT LoadFromStringTable(const RCPtr<LStringTable> &table, const WString &prefix);
  // The command bound to `key`; empty when none is.
  WString FindCommand(const KeyCode &key) const;
  // A copy of the command's keys; empty when the command is empty or unbound.
  KeyList GetKeys(const WString &command) const;
  // The command's first key (the one menus show), or the no-key value.
  KeyCode GetFirstKeyCode(const WString &command) const;
  // Whether the command is not empty and has keys in this table.
  bool HasBinding(const WString &command) const;
  // Forgets every binding.
  void Clear();

private:
  // Commands are interned notification names, kept in the ordinal order of their text; a
  // query finds them by text, so asking about a name never interns it.
  struct ByName {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const { return a < b; }
  };
  using Bindings = std::map<NotificationID, KeyList, ByName>;

  // The command's entry, or the end; the end for the empty name.
  Bindings::const_iterator Find(const WString &command) const;

  Bindings mBindings;
};

}  // namespace BV
