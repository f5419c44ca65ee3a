// Reads arbitrary bytes as a string-table document. The reader either takes it or says why not;
// the language it settles on is the one asked for, its primary language or English; and the
// table it made for the application is held by the reader alone. Reads outside the input,
// leaks, hangs and undefined behaviour show under the sanitizers; a broken rule traps.

#include <cstddef>
#include <cstdint>

#include "framework/controlbase/StringTableReader.h"

namespace {

void Check(bool condition) {
  if (!condition)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const char *text = reinterpret_cast<const char *>(data);
  BV::WString applicationName = u"PresetEditor";
  BV::StringTableReader strings;
  int32_t language = 0x0411;
  const BVRESULT result = strings.Read(text, size, u"::FUZZ", language, applicationName);
  Check(result == S_OK || (result == E_FAIL && !strings.GetLastError().empty()));
  Check(language == 0x0411 || language == 0x0011 || language == 0x0009);
  const BV::RCPtr<BV::LStringTable> table = strings.GetStringTable(BV::WString(u"|") + applicationName);
  Check(!table || table->GetRefCount() == 1);
  return 0;
}
