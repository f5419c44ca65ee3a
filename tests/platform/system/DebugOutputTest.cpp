/*
 * Exercises the ways debug text leaves the program, UDP datagrams and standard error, against a
 * loopback receiver and a redirected descriptor. A sender has to be opened before it sends; an
 * earlier send returns false and leaves a reason in Error().
 */
#include "platform/system/DebugOutput.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "support/TestFolders.h"
#include "support/UdpReceiver.h"

namespace {

using namespace BV::Platform;
using BV::Test::ReadTextFile;
using BV::Test::TemporaryFolder;

using Receiver = BV::Test::UdpReceiver;

TEST(UdpSender, SendsEachTextAsOneDatagram) {
  Receiver receiver;
  ASSERT_NE(receiver.Port(), 0);
  UdpSender sender;
  ASSERT_TRUE(sender.Open("127.0.0.1", receiver.Port())) << sender.Error();
  EXPECT_TRUE(sender.IsOpen());
  EXPECT_EQ(sender.Address(), "127.0.0.1");

  EXPECT_TRUE(sender.Send("*** first line\n"));
  EXPECT_TRUE(sender.Send(std::string(1023, 'x')));
  // The length of 3 keeps the zero byte and the b after it, so the text has to be sent by its size
  // and not up to a terminator.
  EXPECT_TRUE(sender.Send(std::string("a\0b", 3)));
  EXPECT_EQ(receiver.Receive(), "*** first line\n");
  EXPECT_EQ(receiver.Receive(), std::string(1023, 'x'));
  EXPECT_EQ(receiver.Receive(), std::string("a\0b", 3));
}

TEST(UdpSender, ResolvesAHostName) {
  Receiver receiver;
  UdpSender sender;
  ASSERT_TRUE(sender.Open("localhost", receiver.Port())) << sender.Error();
  // The address is the resolved one, not the name passed in.
  EXPECT_EQ(sender.Address(), "127.0.0.1");
  EXPECT_TRUE(sender.Send("by name"));
  EXPECT_EQ(receiver.Receive(), "by name");
}

TEST(UdpSender, ReportsWhatFails) {
  UdpSender sender;
  EXPECT_FALSE(sender.Send("closed"));
  EXPECT_FALSE(sender.Error().empty());

  // The .invalid domain is reserved and never resolves.
  EXPECT_FALSE(sender.Open("no-such-host.invalid", 9000));
  EXPECT_NE(sender.Error().find("no-such-host.invalid"), std::string::npos) << sender.Error();
  EXPECT_FALSE(sender.IsOpen());
  // The ports on either side of the valid range, 1 to 65535, are refused.
  EXPECT_FALSE(sender.Open("127.0.0.1", 0));
  EXPECT_FALSE(sender.Open("127.0.0.1", 65536));
  EXPECT_FALSE(sender.Open("", 9000));

  // Reopening towards a failing target leaves nothing open.
  Receiver receiver;
  ASSERT_TRUE(sender.Open("127.0.0.1", receiver.Port()));
  EXPECT_FALSE(sender.Open("no-such-host.invalid", receiver.Port()));
  EXPECT_FALSE(sender.IsOpen());
  EXPECT_TRUE(sender.Address().empty());
}

TEST(LocalHostName, IsNotEmpty) { EXPECT_FALSE(GetLocalHostName().empty()); }

TEST(DebugOutput, WritesTheTextUnchangedToStandardError) {
  TemporaryFolder folder;
  const std::string path = folder / "stderr.txt";
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  // Keeps the real standard error so that it can be put back before the last check; a failure
  // message would otherwise land in the file.
  const int saved = ::dup(STDERR_FILENO);
  ::dup2(file, STDERR_FILENO);
  // The file must hold these texts joined: no line end is added to the second, and the empty one
  // adds nothing.
  WriteDebugOutput("line one\n");
  WriteDebugOutput("Grüße, no line end");
  WriteDebugOutput("");
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  ::close(file);
  EXPECT_EQ(ReadTextFile(path), "line one\nGrüße, no line end");
}

}  // namespace
