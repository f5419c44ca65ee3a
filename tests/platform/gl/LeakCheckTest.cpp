#include <gtest/gtest.h>

#include <glib.h>

#include <string>

namespace {

// The leak check of the address build's programs ends with its report (here, none), whatever lies
// in their threads' dynamic thread-local storage: the program run leaves a thread whose block
// starts where GCC 12's runtime misreads it (scripts/test gives the options that stop that).
TEST(LeakCheck, EndsWhenAThreadsDynamicThreadLocalBlockStartsSixteenBytesIntoAPage) {
#ifndef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "only the address checker's build checks for leaks";
#endif
  const char *options = g_getenv("LSAN_OPTIONS");
  if (!options || std::string(options).find("suppressions=") == std::string::npos)
    GTEST_SKIP() << "run through scripts/test, which gives the leak checker its options";
  gchar *argv[] = {const_cast<gchar *>(FERROS_DYNAMIC_TLS_PROGRAM), nullptr};
  gchar *output = nullptr;
  gchar *errors = nullptr;
  gint status = 0;
  ASSERT_TRUE(g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, &output, &errors, &status,
                           nullptr))
      << FERROS_DYNAMIC_TLS_PROGRAM;
  const std::string printed = output ? output : "";
  const std::string reported = errors ? errors : "";
  g_free(output);
  g_free(errors);
  if (printed == "not placed\n")
    GTEST_SKIP() << "this allocator never put the thread-local block at that offset";
  EXPECT_EQ(printed, "placed\n") << reported;
  EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << reported;
  EXPECT_EQ(reported.find("LeakSanitizer has encountered a fatal error"), std::string::npos) << reported;
}

}  // namespace
