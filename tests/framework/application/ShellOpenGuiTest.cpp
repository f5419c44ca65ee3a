/*
 * Proves that ShellOpen hands a document's path to the desktop's default application unchanged.
 * The test runs its own program a second time: the parent writes a private XDG desktop whose
 * handler is a shell script, then spawns the same test with an environment naming that desktop and
 * the document. The child sees the variable, takes the branch that calls ShellOpen and returns.
 * The script stores its first argument in a file, which the parent waits for and compares with the
 * path.
 */
#include "framework/application/ShellOpen.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/window/WindowSystem.h"
#include "support/TestFolders.h"

#include <glib.h>

namespace {

using namespace BV;

// Set in the test's own child process: the document it opens.
constexpr char kChildVariable[] = "FERROS_SHELL_OPEN_DOCUMENT";

WString Wide(const std::string &text) { return WString(text.c_str()); }

std::string ThisProgram() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// A desktop of its own below `folder`: a handler application, the default for text files, that
// writes the argument it was started with to `received`.
void WriteDesktop(const BV::Test::TemporaryFolder &folder, const std::string &received) {
  const std::string handler = folder / "handler";
  // The '%s' format adds no newline and expands nothing in the argument, so the file holds exactly
  // what the handler was given.
  BV::Test::WriteTextFile(handler, "#!/bin/sh\nprintf '%s' \"$1\" > '" + received + "'\n");
  ::chmod(handler.c_str(), 0755);
  std::filesystem::create_directories(folder / "data/applications");
  BV::Test::WriteTextFile(folder / "data/applications/ferros-test-handler.desktop",
                          "[Desktop Entry]\nType=Application\nName=Ferros test handler\nExec=\"" + handler +
                              "\" %f\nMimeType=text/plain;application/octet-stream;\nNoDisplay=true\n");
  std::filesystem::create_directories(folder / "config");
  BV::Test::WriteTextFile(folder / "config/mimeapps.list",
                          "[Default Applications]\ntext/plain=ferros-test-handler.desktop\n"
                          "application/octet-stream=ferros-test-handler.desktop\n");
}

// Runs this test again in a child process that sees only that desktop (GLib reads the XDG
// folders once per process) and opens the document; its exit status.
int OpenInChild(const BV::Test::TemporaryFolder &folder, const std::string &document) {
  gchar **environment = g_get_environ();
  // The HOME and DIRS variables name the same folders, so the machine's own applications and
  // defaults are not searched.
  const std::pair<const char *, std::string> variables[] = {
      {"XDG_DATA_HOME", folder / "data"},     {"XDG_DATA_DIRS", folder / "data"},
      {"XDG_CONFIG_HOME", folder / "config"}, {"XDG_CONFIG_DIRS", folder / "config"},
      {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}, {kChildVariable, document},
  };
  // g_environ_setenv may move the array, so its result has to replace the old pointer.
  for (const auto &[name, value] : variables)
    environment = g_environ_setenv(environment, name, value.c_str(), TRUE);
  const std::string program = ThisProgram();
  const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
  // Built from the running test's names, so the child runs this one test and no other.
  const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  char *argv[] = {const_cast<char *>(program.c_str()), const_cast<char *>(filter.c_str()), nullptr};
  // Stays -1 when the spawn fails, so the caller's comparison with 0 fails as well.
  int status = -1;
  gchar *output = nullptr;
  GError *error = nullptr;
  if (!g_spawn_sync(nullptr, argv, environment, G_SPAWN_STDERR_TO_DEV_NULL, nullptr, nullptr, &output, nullptr, &status,
                    &error)) {
    ADD_FAILURE() << error->message;
    g_error_free(error);
  } else if (status != 0) {
    ADD_FAILURE() << "the child failed:\n" << output;
  }
  g_free(output);
  g_strfreev(environment);
  return status;
}

// Polls up to 500 times, 10 ms apart, for about 5 seconds. The shell creates the file before
// printf fills it, hence the extra pause at the end.
bool WaitForFile(const std::string &path) {
  for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the handler's write to end
  return std::filesystem::exists(path);
}

TEST(ShellOpenGuiTest, DefaultApplicationGetsThePathUnchanged) {
  // The child's branch has to come first and return; otherwise the child would go on to spawn a
  // child of its own.
  if (const char *document = std::getenv(kChildVariable)) {
    std::string error;
    ASSERT_TRUE(Platform::WindowSystem::Init(error)) << error;
    EXPECT_EQ(ShellOpen(Wide(document)), S_OK);
    EXPECT_EQ(ShellOpen(u"ferros-test-nothing:handles-this"), E_FAIL);
    EXPECT_EQ(ShellOpen(u""), E_FAIL);
    return;
  }
  // Stands before the skip so that it is checked without a display too.
  EXPECT_EQ(ShellOpen(u""), E_FAIL);
  if (std::getenv("DISPLAY") == nullptr)
    GTEST_SKIP() << "needs an X display (DISPLAY is unset)";
  BV::Test::TemporaryFolder folder;
  ASSERT_FALSE(folder.Path().empty());
  const std::string received = folder / "received";
  WriteDesktop(folder, received);
  // Spaces, both kinds of quotes and a semicolon would each be split or interpreted if the path
  // went through a shell unquoted.
  const std::string document = folder / "a b 'quoted' \"twice\"; echo x.txt";
  BV::Test::WriteTextFile(document, "text\n");

  EXPECT_EQ(OpenInChild(folder, document), 0);
  ASSERT_TRUE(WaitForFile(received)) << "the handler was not started";
  EXPECT_EQ(BV::Test::ReadTextFile(received), document);
}

}  // namespace
