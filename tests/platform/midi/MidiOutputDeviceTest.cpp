#include "platform/midi/MidiOutputDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace BV::Platform {
namespace {

using namespace std::chrono_literals;
using Outcome = MidiSendOutcome;

// The writes of one send: what each write came to decides whether another is made, and what the
// send reports. Only a proven write makes a send sent.
TEST(MidiOutputDevice, WritesAgainOnlyOnDoubtUntilOneIsProven) {
  struct Case {
    const char *what;
    MidiResend resend;
    std::vector<Outcome> writes;  // what each write comes to, in turn
    int made;                     // the writes made
    Outcome sent;
  };
  const Case cases[] = {
      {"proven at once", MidiResend::kOnDoubt, {Outcome::kProven}, 1, Outcome::kProven},
      {"unproven, then proven", MidiResend::kOnDoubt, {Outcome::kUnproven, Outcome::kProven}, 2, Outcome::kProven},
      {"unproven to the last write",
       MidiResend::kOnDoubt,
       {Outcome::kUnproven, Outcome::kUnproven, Outcome::kUnproven, Outcome::kProven},
       MidiOutputDevice::kMostWrites,
       Outcome::kUnproven},
      {"not written", MidiResend::kOnDoubt, {Outcome::kNotWritten, Outcome::kProven}, 1, Outcome::kNotWritten},
      {"unproven, then not written",
       MidiResend::kOnDoubt,
       {Outcome::kUnproven, Outcome::kNotWritten, Outcome::kProven},
       2,
       Outcome::kUnproven},
      {"unproven, never written again", MidiResend::kNever, {Outcome::kUnproven, Outcome::kProven}, 1,
       Outcome::kUnproven},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    int made = 0;
    const Outcome sent = MidiOutputDevice::WriteUntilProven(
        [&](std::chrono::milliseconds) { return c.writes[static_cast<size_t>(made++)]; }, c.resend,
        std::chrono::steady_clock::now() + 10s);
    EXPECT_EQ(made, c.made);
    EXPECT_EQ(sent, c.sent);
  }
}

// Every write gets only the time the send has left, and none is made once it is gone.
TEST(MidiOutputDevice, WritesOnlyWithinTheSendsLimit) {
  std::vector<std::chrono::milliseconds> given;
  const auto deadline = std::chrono::steady_clock::now() + 1s;
  const auto write = [&](std::chrono::milliseconds left) {
    given.push_back(left);
    return Outcome::kUnproven;
  };
  EXPECT_EQ(MidiOutputDevice::WriteUntilProven(write, MidiResend::kOnDoubt, deadline), Outcome::kUnproven);
  ASSERT_EQ(given.size(), static_cast<size_t>(MidiOutputDevice::kMostWrites));
  for (const std::chrono::milliseconds left : given) {
    EXPECT_GT(left, 0ms);
    EXPECT_LE(left, 1s);
  }

  given.clear();
  EXPECT_EQ(MidiOutputDevice::WriteUntilProven(write, MidiResend::kOnDoubt, std::chrono::steady_clock::now()),
            Outcome::kNotWritten);
  EXPECT_TRUE(given.empty());
}

}  // namespace
}  // namespace BV::Platform
