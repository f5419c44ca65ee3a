#pragma once

#include <string>

#include "framework/controlbase/ControlFactory.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "support/TestFolders.h"

namespace BV::Test {

// Gives the factory the application texts of a string-table document (`document`, a whole
// "<Tables>" element) and no framework texts, in English, through files in `folder`.
inline BVRESULT LoadTestTexts(LControlFactory &factory, const TemporaryFolder &folder, const std::string &document) {
  WriteTextFile(folder / "Texts.xml", document);
  WriteTextFile(folder / "NoTexts.xml", "<Tables/>");
  return factory.LoadStringTables(WString((folder / "Texts.xml").c_str()), WString((folder / "NoTexts.xml").c_str()),
                                  0x0009);
}

}  // namespace BV::Test
