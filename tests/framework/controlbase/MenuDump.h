#pragma once

#include <string>
#include <utility>
#include <vector>

#include "framework/controlbase/MenuDescriptor.h"
#include "framework/controlbase/MenuItemDescriptor.h"
#include "framework/core/StringTable.h"

namespace menutest {

inline std::string Narrow(const BV::WString &text) { return BV::NString(text).GetChars(); }

// A menu as one line: entries joined by ", "; an entry is "-" for a separator, else its label,
// "=" and the command when it has one, the help text in braces and its own entries in brackets.
inline std::string Dump(const BV::LMenuDescriptor &menu) {
  std::string text;
  for (uint32_t i = 0; i < menu.GetItemCount(); ++i) {
    const BV::LMenuItemDescriptor &item = *menu.GetItem(i);
    if (i > 0)
      text += ", ";
    if (item.IsSeparator()) {
      text += "-";
      continue;
    }
    text += Narrow(item.GetLabel());
    if (!item.GetCommandId().IsEmpty())
      text += "=" + Narrow(item.GetCommandId());
    if (!item.GetHelpText().IsEmpty())
      text += "{" + Narrow(item.GetHelpText()) + "}";
    if (item.GetItemCount() > 0)
      text += "(" + Dump(item) + ")";
  }
  return text;
}

using Texts = std::vector<std::pair<std::string, std::string>>;

// A string table holding the texts by id.
inline BV::RCPtr<BV::LStringTable> MakeTable(const Texts &texts) {
  const BV::RCPtr<BV::LStringTable> table = BV::LStringTable::Create();
  for (const auto &[id, text] : texts)
    table->SetString(BV::WString(BV::NString(id.c_str())), BV::WString(BV::NString(text.c_str())));
  return table;
}

}  // namespace menutest
