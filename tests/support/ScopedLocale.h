#pragma once

#include <string>

namespace BV::Test {

// Switches the whole process to another locale for the lifetime of the object, as GTK does at
// start-up, so that tests can check that numbers still use the C locale's forms.
class ScopedLocale {
public:
  explicit ScopedLocale(const char *name);
  ~ScopedLocale();
  ScopedLocale(const ScopedLocale &) = delete;
  ScopedLocale &operator=(const ScopedLocale &) = delete;

  bool Active() const { return mActive; }

private:
  std::string mPrevious;
  bool mActive = false;
};

// The locale with a decimal comma that scripts/deps generates.
inline constexpr const char *kDecimalCommaLocale = "de_DE.UTF-8";

}  // namespace BV::Test
