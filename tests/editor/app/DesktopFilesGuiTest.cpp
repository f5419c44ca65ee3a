// The editor program meeting what a desktop can leave where it reads and writes: a FIFO in place
// of its settings or its placement, and the new files of saves that were interrupted. It shows
// its window and loses nothing of the user's.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editor/app/EditorProcess.h"
#include "support/InterruptedReplacement.h"

namespace BV::Test {
namespace {

using namespace std::chrono_literals;

constexpr const char *kTitle = FERROS_COMPANY_NAME;
constexpr auto kDeadline = 30s;

class DesktopFiles : public ScreenTest {
protected:
  // The program's main window, once it shows; 0 when none comes.
  Window MainWindow(const EditorProcess &editor) {
    const std::optional<Window> window = mScreen.WaitForWindow(kTitle, kDeadline);
    EXPECT_TRUE(window.has_value()) << "no window titled \"" << kTitle << "\"\n" << editor.Stderr();
    return window.value_or(0);
  }
  std::optional<int> Close(EditorProcess &editor, Window window) {
    mScreen.AltF4(window);
    return editor.Wait(kDeadline);
  }

  UserFolders mFolders;
};

// Reading a FIFO would wait for a writer that never comes: where the settings or the placement
// are read, one keeps nothing from showing. The FIFO is still there afterwards: the settings one
// and the placement one are both kept aside as damaged files, and good ones written.
TEST_F(DesktopFiles, AFifoInPlaceOfTheSettingsOrThePlacementStopsNothing) {
  struct Case {
    const char *what;
    std::string (UserFolders::*path)() const;
    const char *keptAs;  // appended to the path
  };
  for (const Case &c : {Case{"settings", &UserFolders::Settings, ".damaged"},
                        Case{"placement", &UserFolders::Placement, ".damaged"}}) {
    UserFolders folders;
    const std::string path = (folders.*c.path)();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << c.what;
    EditorProcess editor(folders, ::getenv("DISPLAY"));
    const Window window = MainWindow(editor);
    ASSERT_NE(window, 0u) << c.what;
    EXPECT_EQ(Close(editor, window), 0) << c.what << "\n" << editor.Stderr();
    EXPECT_TRUE(std::filesystem::is_fifo(path + c.keptAs)) << c.what;
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << c.what;
  }
}

// A start takes away the new files that saves of the settings and the placement left when they
// were interrupted, and nothing else of the user's, whatever its name.
TEST_F(DesktopFiles, TheStartRemovesTheNewFilesOfInterruptedSaves) {
  const std::string settings = mFolders.Settings();
  const std::string placement = mFolders.Placement();
  std::vector<std::string> removed;
  for (const std::string &path : {settings, placement}) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(InterruptReplacement(path)) << path;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
      if (entry.is_regular_file())
        removed.push_back(entry.path().string());
  }
  ASSERT_EQ(removed.size(), 2u);
  const std::string kept[] = {settings + ".backup", settings + ".before",  settings + ".bak",
                              settings + ".Ab12Cd", settings + ".tmp",     placement + ".keep",
                              placement + ".Zy98Xw", mFolders.root / "home/x.kvzp.Ab12Cd"};
  for (const std::string &path : kept)
    WriteTextFile(path, "the user's");
  EditorProcess editor(mFolders, ::getenv("DISPLAY"));
  const Window window = MainWindow(editor);
  ASSERT_NE(window, 0u);
  for (const std::string &path : removed)
    EXPECT_FALSE(std::filesystem::exists(path)) << path;
  for (const std::string &path : kept)
    EXPECT_EQ(ReadTextFile(path), "the user's") << path;
  EXPECT_EQ(Close(editor, window), 0) << editor.Stderr();
}

}  // namespace
}  // namespace BV::Test
