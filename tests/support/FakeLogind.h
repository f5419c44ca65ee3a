#pragma once

#include <string>

typedef struct _GDBusConnection GDBusConnection;

namespace BV::Test {

// logind as far as the program hears of it: it owns logind's name on the system bus the tests
// point DBUS_SYSTEM_BUS_ADDRESS at (a bus of scripts/test's own, never the machine's) and
// announces sleep and wake with PrepareForSleep. Every call is bounded in time.
class FakeLogind {
public:
  FakeLogind();
  ~FakeLogind();
  FakeLogind(const FakeLogind &) = delete;
  FakeLogind &operator=(const FakeLogind &) = delete;

  // Whether it owns the name; else why not.
  bool IsReady() const { return mError.empty(); }
  const std::string &Error() const { return mError; }

  // Whether another connection of this process listens for logind's signals (has a match rule
  // on the bus): one emitted from then on reaches it.
  bool HasListener() const;
  // Emits PrepareForSleep(sleeping); false when it could not be sent.
  bool PrepareForSleep(bool sleeping) const;

private:
  GDBusConnection *mConnection = nullptr;
  std::string mError;
};

}  // namespace BV::Test
