/*
 * Follows debug text from the log streams to its two destinations, the standard error descriptor
 * and a UDP socket. Streams hold their text until a flush, their destruction or the end of the
 * process, and DebugLog::Write sends at once. The target and the console switch are process-wide
 * state, so the UDP test turns its sink off at the end, and the order of steps inside the tests
 * matters.
 */
#include "framework/core/DebugLog.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "support/TestFolders.h"
#include "support/UdpReceiver.h"

namespace {

using BV::DebugLog;
using BV::Test::ReadTextFile;
using BV::Test::TemporaryFolder;
using BV::Test::UdpReceiver;

// Sends what reaches the standard error descriptor into a file while it lives.
class StandardErrorCapture {
public:
  // Redirects the descriptor itself, so output is caught whichever library layer writes it. The
  // original must be duplicated before dup2 replaces it, or there would be nothing to restore.
  StandardErrorCapture() : mPath(mFolder / "stderr.txt") {
    const int file = ::open(mPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    mSaved = ::dup(STDERR_FILENO);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
  }
  ~StandardErrorCapture() { Restore(); }

  // Ends the capture and gives what was written.
  std::string Text() {
    // Puts the descriptor back before reading; the destructor's second Restore then finds -1 and
    // does nothing.
    Restore();
    return ReadTextFile(mPath);
  }

private:
  void Restore() {
    if (mSaved < 0)
      return;
    ::dup2(mSaved, STDERR_FILENO);
    ::close(mSaved);
    mSaved = -1;
  }

  // Declared before mPath, whose initializer uses it; the folder is also destroyed after the
  // destructor body has restored the descriptor.
  TemporaryFolder mFolder;
  std::string mPath;
  int mSaved = -1;
};

TEST(DebugLog, WithoutUdpFlushedTextGoesToStandardError) {
  StandardErrorCapture capture;
  {
    // The inner scope ends the streams before Write runs, so the unflushed text has to come out
    // ahead of "written".
    BV::basic_dostream<char> narrow;
    BV::basic_dostream<wchar_t> wide;
    narrow << "narrow " << 42 << std::endl;
    wide << L"wide Gr\u00fc\u00dfe " << 7 << L" \U0001F3B9" << std::endl;
    narrow << "pending until the stream goes";
  }
  DebugLog::Write("written\n");
  // Wide text arrives as UTF-8. The literal is split after \x9F because the following "e" would
  // otherwise be read as part of the hex escape.
  EXPECT_EQ(capture.Text(),
            "narrow 42\nwide Gr\xC3\xBC\xC3\x9F" "e 7 \xF0\x9F\x8E\xB9\npending until the stream goeswritten\n");
}

TEST(DebugLogDeathTest, PendingTextLeavesWhenTheProcessEnds) {
  // The statement runs in a child process whose standard error is matched. std::exit runs static
  // destructors, the last chance for text that was never flushed.
  EXPECT_EXIT(
      {
        DebugLog::GetStream() << "narrow text pending at exit";
        std::exit(0);
      },
      testing::ExitedWithCode(0), "narrow text pending at exit");
  EXPECT_EXIT(
      {
        DebugLog::GetWideStream() << L"wide text pending at exit";
        std::exit(0);
      },
      testing::ExitedWithCode(0), "wide text pending at exit");
}

// The UDP socket is made once per process and keeps its first target, so one test follows the
// sink from its first datagram on.
TEST(DebugLog, UdpSinkAnnouncesTheProcessThenSendsEachFlushInPiecesOfAtMost1023) {
  UdpReceiver receiver;
  ASSERT_NE(receiver.Port(), 0);
  DebugLog::SetUdpTarget("127.0.0.1", receiver.Port());
  {
    BV::basic_dostream<char> narrow;
    narrow << "first" << std::flush;
    // The first flush is preceded by three datagrams of announcement, and they must be taken in
    // this order before the text.
    EXPECT_EQ(receiver.Receive(), "*** APPLICATION Launched on ");
    EXPECT_EQ(receiver.Receive(), "127.0.0.1");
    EXPECT_EQ(receiver.Receive(), "***\n");
    EXPECT_EQ(receiver.Receive(), "first");

    // 3000 characters split into 1023 + 1023 + 954.
    narrow << std::string(3000, 'x') << std::flush;
    EXPECT_EQ(receiver.Receive(), std::string(1023, 'x'));
    EXPECT_EQ(receiver.Receive(), std::string(1023, 'x'));
    EXPECT_EQ(receiver.Receive(), std::string(954, 'x'));

    // An empty flush sends nothing.
    narrow << std::flush;
    // Acts as a marker: a datagram from the empty flush would be received in its place.
    DebugLog::Write("after the empty flush");
    EXPECT_EQ(receiver.Receive(), "after the empty flush");

    BV::basic_dostream<wchar_t> wide;
    wide << L"\u00e9t\u00e9" << std::endl;
    EXPECT_EQ(receiver.Receive(), "\xC3\xA9t\xC3\xA9\n");

    // Without a host the stored one stays.
    DebugLog::SetUdpTarget(nullptr, receiver.Port());
    DebugLog::SendUdp(nullptr, receiver.Port(), "direct");
    EXPECT_EQ(receiver.Receive(), "direct");
  }
  // Port -1 switches the sink off, so text goes to standard error again.
  DebugLog::SetUdpTarget(nullptr, -1);

  StandardErrorCapture capture;
  DebugLog::Write("back on standard error\n");
  EXPECT_EQ(capture.Text(), "back on standard error\n");
}

TEST(DebugLog, OpenConsoleSendsNarrowTextToTheStandardErrorStream) {
  // Must come before OpenConsole, which changes the stream for the rest of the process.
  EXPECT_NE(&DebugLog::GetStream(), &std::cerr);
  DebugLog::OpenConsole();
  EXPECT_EQ(&DebugLog::GetStream(), &std::cerr);

  StandardErrorCapture capture;
  DebugLog::GetStream() << "at once";  // unbuffered: no flush needed
  DebugLog::GetWideStream() << L"wide" << std::endl;
  EXPECT_EQ(capture.Text(), "at oncewide\n");
}

}  // namespace
