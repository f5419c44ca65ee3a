#include <gtest/gtest.h>

#include <glib.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The summary lines of the race reports the race program writes, run with the thread checker's
// options this process has (scripts/test gives them).
std::vector<std::string> RaceSummaries() {
  gchar *argv[] = {const_cast<gchar *>(FERROS_RACE_PROGRAM), nullptr};
  gchar *errors = nullptr;
  const bool ran = g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr, nullptr,
                                &errors, nullptr, nullptr);
  EXPECT_TRUE(ran) << FERROS_RACE_PROGRAM;
  std::vector<std::string> summaries;
  std::istringstream lines(errors ? errors : "");
  g_free(errors);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("SUMMARY: ThreadSanitizer: data race"))
      summaries.push_back(line);
  return summaries;
}

// The suppressions hide what the libraries do among themselves, never a race whose code is the
// program's own: every GTK event handler runs under GLib's dispatch, a signal handler under
// GObject's emission too, and a race in either is still reported.
TEST(RaceReports, RacesOfTheProgramsOwnMainLoopCallbacksGetThroughTheSuppressions) {
#ifndef __SANITIZE_THREAD__
  GTEST_SKIP() << "only the thread checker's build reports races";
#endif
  const char *options = g_getenv("TSAN_OPTIONS");
  if (!options || std::string(options).find("suppressions=") == std::string::npos)
    GTEST_SKIP() << "run through scripts/test, which gives the thread checker its suppressions";
  const std::vector<std::string> summaries = RaceSummaries();
  for (const std::string callback : {"RacingIdleCallback", "RacingSignalHandler"})
    EXPECT_TRUE(std::ranges::any_of(summaries, [&](const std::string &line) { return line.ends_with(callback); }))
        << callback << " is not among the reports:\n" << testing::PrintToString(summaries);
}

}  // namespace
