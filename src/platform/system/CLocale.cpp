#include "platform/system/CLocale.h"

namespace BV::Platform {

namespace {

// Made once and kept for the life of the process.
locale_t CLocale() {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return cLocale;
}

}  // namespace

CLocaleScope::CLocaleScope() : mPrevious(uselocale(CLocale())) {}

CLocaleScope::~CLocaleScope() { uselocale(mPrevious); }

}  // namespace BV::Platform
