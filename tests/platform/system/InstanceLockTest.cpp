#include "platform/system/InstanceLock.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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
  // $XDG_RUNTIME_DIR is taken only when it is this user's private folder: another user's or one
  // others may enter would hand them the command line.
  const std::string runtimeFolder = temp / "runtime";
  const std::string linkToRuntime = temp / "runtime-link";
  std::filesystem::create_directory_symlink(runtimeFolder, linkToRuntime);
  const struct {
    const char *what;
    std::string variable;
    mode_t mode;
    uid_t owner;
    bool taken;
  } cases[] = {
      {"a private folder", runtimeFolder, 0700, ::geteuid(), true},
      {"a folder of mode 0777", runtimeFolder, 0777, ::geteuid(), false},
      {"a folder the group may enter", runtimeFolder, 0710, ::geteuid(), false},
      {"a link to a private folder", linkToRuntime, 0700, ::geteuid(), false},
      {"a folder that does not exist", temp / "missing", 0700, ::geteuid(), false},
      {"a relative path", "runtime", 0700, ::geteuid(), false},
      {"another user's private folder", runtimeFolder, 0700, 65534, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.owner != ::geteuid() && ::geteuid() != 0) continue;  // only root can give a folder away
    std::filesystem::create_directory(runtimeFolder);
    ASSERT_EQ(::chmod(runtimeFolder.c_str(), c.mode), 0);
    ASSERT_EQ(::chown(runtimeFolder.c_str(), c.owner, gid_t(-1)), 0);
    ScopedVariable runtime("XDG_RUNTIME_DIR", c.variable.c_str());
    EXPECT_EQ(InstanceLock::RuntimeFolder(), c.taken ? c.variable : own);
    std::filesystem::remove(runtimeFolder);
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

  // Serves what comes whenever the listener tells, on a thread of its own, as the first
  // instance's loop does on the UI thread.
  void StartServing() {
    mServer = std::thread([this] {
      while (!mStop) {
        pollfd entry{mListener.Descriptor(), POLLIN, 0};
        if (::poll(&entry, 1, 20) != 1) continue;
        mListener.ServeWaiting([this](const std::string &text) {
          const std::lock_guard lock(mMutex);
          mReceived.push_back(text);
          return uint8_t{1};
        });
      }
    });
  }
  void StopServing() {
    mStop = true;
    if (mServer.joinable()) mServer.join();
  }
  void TearDown() override { StopServing(); }
  std::vector<std::string> Received() {
    const std::lock_guard lock(mMutex);
    return mReceived;
  }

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
  std::atomic<bool> mStop = false;
  std::mutex mMutex;
  std::vector<std::string> mReceived;
};

TEST_F(Handover, TheSecondInstanceHandsItsCommandLineToTheFirst) {
  // Before the first instance listens (no main window yet) nobody takes the hand-over: the
  // second runs on as an ordinary instance.
  EXPECT_EQ(SendHandover(mPath, "ferros-editor", 200ms), HandoverResult::NoListener);

  ASSERT_TRUE(mListener.Listen(mFirstLock.SocketPath(), 500ms));
  EXPECT_EQ(ModeOf(mPath) & 0777, 0600u);
  // Nothing waiting: serving returns at once.
  EXPECT_EQ(mListener.ServeWaiting([](const std::string &) { return uint8_t{1}; }), 0u);
  StartServing();
  const std::string line = "/usr/bin/ferros-editor \"a b\" Grüße";
  EXPECT_EQ(SendHandover(mPath, line, 2000ms), HandoverResult::Delivered);
  EXPECT_EQ(Received(), std::vector<std::string>{line});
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
  ASSERT_TRUE(mListener.Listen(mFirstLock.SocketPath(), 500ms));
  StartServing();
  EXPECT_EQ(SendHandover(mPath, "ferros-editor", 2000ms), HandoverResult::Delivered);
}

TEST_F(Handover, AFirstInstanceThatDoesNotAnswerEndsTheWait) {
  ASSERT_TRUE(mListener.Listen(mFirstLock.SocketPath(), 500ms));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(SendHandover(mPath, "ferros-editor", 100ms), HandoverResult::NoReply);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST_F(Handover, TheTextIsReadWithinItsByteCountAndOnlyAHandOverIsTaken) {
  ASSERT_TRUE(mListener.Listen(mFirstLock.SocketPath(), 500ms));
  StartServing();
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
    SCOPED_TRACE(c.what);
    const size_t before = Received().size();
    // The peer's answer, or the end of the connection, comes once the listener is done with it.
    const std::string answer = SendRaw(c.bytes);
    const std::vector<std::string> received = Received();
    ASSERT_EQ(received.size(), before + (c.received ? 1 : 0));
    if (c.received) {
      EXPECT_EQ(received.back(), *c.received);
    }
    EXPECT_EQ(answer, c.received ? std::string("\x01") : std::string());
  }
}

// Peers that connect and say nothing, or stop half-way, neither hold up a hand-over nor wake the
// serving thread: a whole message is served at once while they wait for their time limit.
TEST_F(Handover, IdleConnectionsHoldUpNothing) {
  ASSERT_TRUE(mListener.Listen(mFirstLock.SocketPath(), 10s));
  std::vector<int> idle;
  for (const std::string &sent : {std::string(), std::string(), Message(1125, 50, "half"), std::string("\x65")}) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, mPath.c_str());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ASSERT_EQ(::send(fd, sent.data(), sent.size(), MSG_NOSIGNAL), static_cast<ssize_t>(sent.size()));
    idle.push_back(fd);
  }
  pollfd entry{mListener.Descriptor(), POLLIN, 0};
  EXPECT_EQ(::poll(&entry, 1, 300), 0) << "the serving thread was woken for a message that is not whole";

  StartServing();
  EXPECT_EQ(SendHandover(mPath, "ferros-editor now", 2000ms), HandoverResult::Delivered);
  EXPECT_EQ(Received(), std::vector<std::string>{"ferros-editor now"});
  for (int fd : idle) ::close(fd);
}

// A socket at the path whose listener runs as another user (the folder is shared, or another
// user put it there) is handed nothing: the second instance then runs on as an ordinary one.
TEST_F(Handover, AListenerOfAnotherUserGetsNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to listen as another user";
  ::chmod(mFolder.Path().c_str(), 0777);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    // Listens as another user, tells the parent, and reports whether any byte reached it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, mPath.c_str());
    if (::setgid(65534) != 0 || ::setuid(65534) != 0 ||
        ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 || ::listen(fd, 1) != 0)
      ::_exit(2);
    const char go = 1;
    if (::write(ready[1], &go, 1) != 1) ::_exit(2);
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, 3000) != 1) ::_exit(0);
    const int peer = ::accept(fd, nullptr, nullptr);
    pollfd data{peer, POLLIN, 0};
    char byte = 0;
    ::_exit(::poll(&data, 1, 1000) == 1 && ::recv(peer, &byte, 1, 0) == 1 ? 1 : 0);
  }
  ::close(ready[1]);
  char go = 0;
  pollfd entry{ready[0], POLLIN, 0};
  ASSERT_TRUE(::poll(&entry, 1, 5000) == 1 && ::read(ready[0], &go, 1) == 1)
      << "the other user's listener did not start";
  ::close(ready[0]);
  EXPECT_EQ(SendHandover(mPath, "ferros-editor secret", 1000ms), HandoverResult::NoListener);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user's listener got bytes";
}

TEST_F(Handover, APeerOfAnotherUserIsRefused) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root to connect as another user";
  ASSERT_TRUE(mListener.Listen(mFirstLock.SocketPath(), 500ms));
  // Let the other user reach the socket, as a shared folder would: only the peer check is left.
  ::chmod(mFolder.Path().c_str(), 0755);
  ::chmod(mPath.c_str(), 0777);
  // The child is forked before the serving thread starts, so that it inherits no lock held; it
  // sends the message itself, since the sender refuses a listener of another user.
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0)
      ::_exit(2);
    ::_exit(SendRaw(Message(1125, 9, std::string("intruder\0", 9))).empty() ? 0 : 1);
  }
  StartServing();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the peer got an answer";
  StopServing();
  EXPECT_TRUE(Received().empty());
}

}  // namespace
