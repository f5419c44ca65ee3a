#include "platform/system/InstanceLock.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/system/HandoverListener.h"
#include "support/TestFolders.h"

namespace {

using namespace BV::Platform;
using namespace std::chrono_literals;
using BV::Test::ScopedVariable;
using BV::Test::TemporaryFolder;

constexpr const char *kName = "OskevaFerrosRev2PresetEditorMainWindowClassPrevent";

mode_t ModeOf(const std::string &path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info.st_mode & 07777;
}

TEST(InstanceLock, RuntimeFolderIsXdgRuntimeDirElseAPrivateTemporaryFolder) {
  TemporaryFolder temp;
  const std::string own = temp / ("ferros-editor-" + std::to_string(::geteuid()));
  ScopedVariable tmpdir("TMPDIR", temp.Path().c_str());
  {
    ScopedVariable runtime("XDG_RUNTIME_DIR", "/run/user/4711");
    EXPECT_EQ(InstanceLock::RuntimeFolder(), "/run/user/4711");
  }
  ScopedVariable runtime("XDG_RUNTIME_DIR", nullptr);
  EXPECT_EQ(InstanceLock::RuntimeFolder(), own);
  EXPECT_EQ(ModeOf(own), 0700u);
  EXPECT_EQ(InstanceLock::RuntimeFolder(), own) << "an existing private folder is used again";

  // A folder others may enter, a link in its place, or (as root) a folder of another user is
  // not taken: the process then runs as an ordinary instance.
  ASSERT_EQ(::chmod(own.c_str(), 0755), 0);
  EXPECT_EQ(InstanceLock::RuntimeFolder(), "");
  std::filesystem::remove(own);
  std::filesystem::create_directory(temp / "elsewhere");
  ::chmod((temp / "elsewhere").c_str(), 0700);
  std::filesystem::create_directory_symlink(temp / "elsewhere", own);
  EXPECT_EQ(InstanceLock::RuntimeFolder(), "");
  std::filesystem::remove(own);
  if (::geteuid() == 0) {
    ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
    ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
    EXPECT_EQ(InstanceLock::RuntimeFolder(), "");
  }
}

TEST(InstanceLock, TheFirstHoldsTheLockUntilItGoes) {
  TemporaryFolder folder;
  std::optional<InstanceLock> first(std::in_place);
  EXPECT_EQ(first->Acquire(folder.Path(), kName), InstanceLock::State::First);
  EXPECT_EQ(first->SocketPath(), folder / (std::string(kName) + ".sock"));
  EXPECT_EQ(ModeOf(folder / (std::string(kName) + ".lock")), 0600u);
  InstanceLock second;
  EXPECT_EQ(second.Acquire(folder.Path(), kName), InstanceLock::State::Second);
  EXPECT_EQ(second.SocketPath(), first->SocketPath());
  first.reset();
  InstanceLock third;
  EXPECT_EQ(third.Acquire(folder.Path(), kName), InstanceLock::State::First);

  InstanceLock noFolder;
  EXPECT_EQ(noFolder.Acquire("", kName), InstanceLock::State::Unavailable);
  InstanceLock missingFolder;
  EXPECT_EQ(missingFolder.Acquire(folder / "missing", kName), InstanceLock::State::Unavailable);
}

// A first instance listening in a private runtime folder, and what its handler was given.
class Handover : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(mFirstLock.Acquire(mFolder.Path(), kName), InstanceLock::State::First);
    ASSERT_EQ(mSecondLock.Acquire(mFolder.Path(), kName), InstanceLock::State::Second);
    mPath = mSecondLock.SocketPath();
  }

  // Serves the next connection on a thread of its own, as the first instance's loop does when
  // the listener's descriptor becomes readable.
  void ServeNext() {
    mServer = std::thread([this] {
      pollfd entry{mListener.Descriptor(), POLLIN, 0};
      if (::poll(&entry, 1, 5000) == 1)
        mServed = mListener.ServeOne(
            [this](const std::string &text) {
              mReceived = text;
              return uint8_t{1};
            },
            500ms);
    });
  }
  void Join() {
    if (mServer.joinable())
      mServer.join();
  }
  void TearDown() override { Join(); }

  // Connects and writes the bytes as they stand, then waits for the answer or the end.
  std::string SendRaw(const std::string &bytes) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, mPath.c_str());
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0 &&
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size())) {
      ::shutdown(fd, SHUT_WR);
      char byte = 0;
      if (::recv(fd, &byte, 1, 0) == 1)
        answer.push_back(byte);
    }
    ::close(fd);
    return answer;
  }

  static std::string Message(uint32_t code, uint32_t count, const std::string &text) {
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &code, 4);
    std::memcpy(bytes.data() + 4, &count, 4);
    return bytes + text;
  }

  TemporaryFolder mFolder;
  InstanceLock mFirstLock;
  InstanceLock mSecondLock;
  HandoverListener mListener;
  std::string mPath;
  std::thread mServer;
  bool mServed = false;
  std::optional<std::string> mReceived;
};

TEST_F(Handover, TheSecondInstanceHandsItsCommandLineToTheFirst) {
  // Before the first instance listens (no main window yet) nobody takes the hand-over: the
  // second runs on as an ordinary instance.
  EXPECT_EQ(SendHandover(mPath, "ferros-editor", 200ms), HandoverResult::NoListener);

  ASSERT_TRUE(mListener.Listen(mFirstLock.SocketPath()));
  EXPECT_EQ(ModeOf(mPath) & 0777, 0600u);
  ServeNext();
  const std::string line = "/usr/bin/ferros-editor \"a b\" Grüße";
  EXPECT_EQ(SendHandover(mPath, line, 2000ms), HandoverResult::Delivered);
  Join();
  EXPECT_TRUE(mServed);
  EXPECT_EQ(mReceived, line);

  // Nothing waiting: serving returns at once.
  EXPECT_FALSE(mListener.ServeOne([](const std::string &) { return uint8_t{1}; }, 500ms));
}

TEST_F(Handover, AStaleSocketBlocksNoStart) {
  // What an instance that ended without removing its socket leaves behind.
  {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, mPath.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);
  }
  EXPECT_EQ(SendHandover(mPath, "ferros-editor", 200ms), HandoverResult::NoListener);
  ASSERT_TRUE(mListener.Listen(mFirstLock.SocketPath()));
  ServeNext();
  EXPECT_EQ(SendHandover(mPath, "ferros-editor", 2000ms), HandoverResult::Delivered);
}

TEST_F(Handover, AFirstInstanceThatDoesNotAnswerEndsTheWait) {
  ASSERT_TRUE(mListener.Listen(mFirstLock.SocketPath()));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(SendHandover(mPath, "ferros-editor", 100ms), HandoverResult::NoReply);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST_F(Handover, TheTextIsReadWithinItsByteCountAndOnlyAHandOverIsTaken) {
  ASSERT_TRUE(mListener.Listen(mFirstLock.SocketPath()));
  const struct {
    const char *what;
    std::string bytes;
    std::optional<std::string> received;
  } cases[] = {
      {"text and its zero", Message(1125, 6, std::string("a b c\0", 6)), "a b c"},
      {"a zero inside ends the text", Message(1125, 6, std::string("ab\0cd\0", 6)), "ab"},
      {"bytes beyond the count are not read", Message(1125, 3, std::string("abcdef\0", 7)), "abc"},
      {"another code", Message(1126, 2, std::string("a\0", 2)), std::nullopt},
      {"no text", Message(1125, 0, ""), std::nullopt},
      {"a count above the limit", Message(1125, kMaxHandoverBytes + 1, "a"), std::nullopt},
      {"fewer bytes than the count", Message(1125, 100, "short"), std::nullopt},
      {"half a header", std::string("\x65\x04", 2), std::nullopt},
  };
  for (const auto &c : cases) {
    mReceived.reset();
    mServed = false;
    ServeNext();
    const std::string answer = SendRaw(c.bytes);
    Join();
    EXPECT_EQ(mReceived, c.received) << c.what;
    EXPECT_EQ(mServed, c.received.has_value()) << c.what;
    EXPECT_EQ(answer, c.received ? std::string("\x01") : std::string()) << c.what;
  }
}

TEST_F(Handover, APeerOfAnotherUserIsRefused) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root to connect as another user";
  ASSERT_TRUE(mListener.Listen(mFirstLock.SocketPath()));
  // Let the other user reach the socket, as a shared folder would: only the peer check is left.
  ::chmod(mFolder.Path().c_str(), 0755);
  ::chmod(mPath.c_str(), 0777);
  // The child is forked before the serving thread starts, so that it inherits no lock held.
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0)
      ::_exit(2);
    ::_exit(SendHandover(mPath, "intruder", 1000ms) == HandoverResult::NoReply ? 0 : 1);
  }
  ServeNext();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  Join();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the peer got an answer or could not connect";
  EXPECT_FALSE(mServed);
  EXPECT_FALSE(mReceived.has_value());
}

}  // namespace
