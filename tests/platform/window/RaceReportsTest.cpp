#include <gtest/gtest.h>

#include <glib.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The summary lines of the race reports the race program writes, run with the thread checker's
// suppressions as scripts/test gives them.
std::vector<std::string> RaceSummaries() {
  gchar **environment =
      g_environ_setenv(g_get_environ(), "TSAN_OPTIONS", "suppressions=" FERROS_TSAN_SUPPRESSIONS, TRUE);
  gchar *argv[] = {const_cast<gchar *>(FERROS_RACE_PROGRAM), nullptr};
  gchar *errors = nullptr;
  const bool ran = g_spawn_sync(nullptr, argv, environment, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr,
                                nullptr, &errors, nullptr, nullptr);
  g_strfreev(environment);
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
  const std::vector<std::string> summaries = RaceSummaries();
  for (const std::string callback : {"RacingIdleCallback", "RacingSignalHandler"})
    EXPECT_TRUE(std::ranges::any_of(summaries, [&](const std::string &line) { return line.ends_with(callback); }))
        << callback << " is not among the reports:\n" << testing::PrintToString(summaries);
}

}  // namespace
