/*
 * Copies the current locale's name before switching, since a later setlocale may overwrite the
 * string that the pointer refers to.
 */
#include "support/ScopedLocale.h"

#include <clocale>

namespace BV::Test {

ScopedLocale::ScopedLocale(const char *name) {
  if (const char *current = std::setlocale(LC_ALL, nullptr))
    mPrevious = current;
  mActive = std::setlocale(LC_ALL, name) != nullptr;
}

ScopedLocale::~ScopedLocale() { std::setlocale(LC_ALL, mPrevious.empty() ? "C" : mPrevious.c_str()); }

}  // namespace BV::Test
