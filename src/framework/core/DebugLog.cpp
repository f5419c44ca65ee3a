#include "framework/core/DebugLog.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "framework/core/Mutex.h"
#include "platform/system/DebugOutput.h"

namespace BV {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

void AppendUtf8(std::string &target, char32_t c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
    c = kReplacementCharacter;
  if (c < 0x80) {
    target += static_cast<char>(c);
    return;
  }
  const int trailing = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
  constexpr unsigned char kLead[] = {0, 0xC0, 0xE0, 0xF0};
  target += static_cast<char>(kLead[trailing] | (c >> (6 * trailing)));
  for (int i = trailing - 1; i >= 0; --i)
    target += static_cast<char>(0x80 | ((c >> (6 * i)) & 0x3F));
}

// The wide streams hold code points (wchar_t is 32 bits wide here).
std::string ToUtf8(const std::wstring &text) {
  std::string narrow;
  narrow.reserve(text.size());
  for (wchar_t c : text)
    AppendUtf8(narrow, static_cast<char32_t>(c));
  return narrow;
}

const std::string &ToUtf8(const std::string &text) { return text; }

// Tries the host by name, then this computer's own name, then the loopback address.
bool OpenUdpSender(Platform::UdpSender &sender, const char *host, int32_t port) {
  if (host && *host && sender.Open(host, port))
    return true;
  const std::string ownName = Platform::GetLocalHostName();
  if (!ownName.empty() && sender.Open(ownName, port))
    return true;
  return sender.Open("127.0.0.1", port);
}

// Where synchronised text goes. It is built before the debug log and so outlives it: the log's
// streams still send what they hold when they are destroyed.
struct Sink {
  Mutex lock;
  Platform::UdpSender udpSender;
  std::string udpHost;
  int32_t udpPort = -1;
};

Sink &GetSink() {
  static Sink sink;
  return sink;
}

}  // namespace

template <class CharT>
int basic_debugbuf<CharT>::sync() {
  DebugLog::Write(ToUtf8(this->str()));
  this->str({});
  return 0;
}

template <class CharT>
std::streamsize basic_debugbuf<CharT>::xsputn(const CharT *text, std::streamsize count) {
  std::streamsize done = 0;
  while (done < count) {
    if (Pending() >= kMaxPending)
      sync();
    const std::streamsize piece = std::min(kMaxPending - Pending(), count - done);
    const std::streamsize put = std::basic_stringbuf<CharT>::xsputn(text + done, piece);
    if (put <= 0)
      break;
    done += put;
  }
  return done;
}

template class basic_debugbuf<char>;
template class basic_debugbuf<wchar_t>;

DebugLog::DebugLog() { GetSink(); }

DebugLog &DebugLog::Instance() {
  static DebugLog log;
  return log;
}

std::ostream &DebugLog::GetStream() {
  DebugLog &log = Instance();
  MutexLock lock(&GetSink().lock);
  return *log.mCurrentNarrowStream;
}

std::wostream &DebugLog::GetWideStream() {
  DebugLog &log = Instance();
  MutexLock lock(&GetSink().lock);
  return *log.mCurrentWideStream;
}

void DebugLog::OpenConsole() {
  std::fflush(stdout);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  // The wide stream keeps its debug buffer: its text already reaches standard error, as UTF-8,
  // where the standard wide error stream would fight the narrow one over the stream's
  // orientation and could not write text beyond ASCII in the C locale.
  DebugLog &log = Instance();
  MutexLock lock(&GetSink().lock);
  log.mCurrentNarrowStream = &std::cerr;
}

void DebugLog::SetUdpTarget(const char *host, int32_t port) {
  Sink &sink = GetSink();
  MutexLock lock(&sink.lock);
  if (host)
    sink.udpHost = host;
  sink.udpPort = port;
}

void DebugLog::SendUdp(const char *host, int32_t port, std::string_view text) {
  Sink &sink = GetSink();
  MutexLock lock(&sink.lock);
  Platform::UdpSender &sender = sink.udpSender;
  if (!sender.IsOpen() && OpenUdpSender(sender, host, port)) {
    sender.Send("*** APPLICATION Launched on ");
    sender.Send(sender.Address());
    sender.Send("***\n");
  }
  if (sender.IsOpen() && !text.empty())
    sender.Send(text);
}

void DebugLog::Write(std::string_view text) {
  Sink &sink = GetSink();
  MutexLock lock(&sink.lock);
  if (sink.udpPort <= 0)
    Platform::WriteDebugOutput(text);
  else
    SendUdp(sink.udpHost.empty() ? nullptr : sink.udpHost.c_str(), sink.udpPort, text);
}

}  // namespace BV
