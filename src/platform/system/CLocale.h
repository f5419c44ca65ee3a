#pragma once

#include <locale.h>

namespace BV::Platform {

// Makes the calling thread format and parse numbers in the C locale while the object lives, whatever
// locale the process has been switched to (GTK switches it to the user's at start-up).
class CLocaleScope {
public:
  CLocaleScope();
  ~CLocaleScope();
  CLocaleScope(const CLocaleScope &) = delete;
  CLocaleScope &operator=(const CLocaleScope &) = delete;

private:
  locale_t mPrevious;
};

}  // namespace BV::Platform
