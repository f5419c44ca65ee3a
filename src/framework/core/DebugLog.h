#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

namespace BV {

// A string buffer whose text leaves the process each time it is synchronised (a flush, an end of
// line): through DebugLog::Write to the debug output, or as a UDP datagram once a UDP port has
// been set. A long text leaves in pieces of at most 1023 characters. Wide text leaves as UTF-8.
//
// The wide form holds wchar_t, the only wide element type the standard streams can format.
template <class CharT>
class basic_debugbuf : public std::basic_stringbuf<CharT> {
public:
  basic_debugbuf() : std::basic_stringbuf<CharT>(std::ios_base::out) {}
  ~basic_debugbuf() override { sync(); }

protected:
  int sync() override;
  std::streamsize xsputn(const CharT *text, std::streamsize count) override;

private:
  static constexpr std::streamsize kMaxPending = 1023;

  std::streamsize Pending() const { return this->pptr() - this->pbase(); }
};

// An output stream over its own debug buffer. Like any standard stream, one object is written by
// one thread at a time.
template <class CharT>
class basic_dostream : public std::basic_ostream<CharT> {
public:
  basic_dostream() : std::basic_ostream<CharT>(nullptr), mBuffer(std::make_unique<basic_debugbuf<CharT>>()) {
    this->rdbuf(mBuffer.get());
  }

private:
  std::unique_ptr<basic_debugbuf<CharT>> mBuffer;
};

extern template class basic_debugbuf<char>;
extern template class basic_debugbuf<wchar_t>;

// The process-wide channel for diagnostic text: a narrow and a wide debug stream whose text goes
// to the debug output (standard error) or, once a UDP port is set, as datagrams to a receiving
// host. Off the UI thread, report with Write, which is safe from any thread.
class DebugLog {
public:
  DebugLog(const DebugLog &) = delete;
  DebugLog &operator=(const DebugLog &) = delete;

  // The current streams: the debug streams, and the standard error stream for narrow text once
  // OpenConsole has run.
  static std::ostream &GetStream();
  static std::wostream &GetWideStream();

  // The terminal the program runs in is its console: makes the standard output and error
  // streams unbuffered and points the current narrow stream at the standard error stream.
  static void OpenConsole();
  // Stores `host` when it is not null, and `port` in any case; a port of 0 or below sends the
  // text to the debug output instead of UDP.
  static void SetUdpTarget(const char *host, int32_t port);
  // Sends `text` as one datagram, unless it is empty. The socket is made on first use, towards
  // `host` (null: none), else this computer's own address, else 127.0.0.1, and announces the
  // process in three datagrams; the target stays fixed from then on. A socket that cannot be
  // made is tried again at the next call. Failures are dropped.
  static void SendUdp(const char *host, int32_t port, std::string_view text);
  // Sends one text where a synchronised debug stream sends its text.
  static void Write(std::string_view text);

private:
  DebugLog();
  static DebugLog &Instance();

  basic_dostream<char> mNarrowStream;
  basic_dostream<wchar_t> mWideStream;
  std::ostream *mCurrentNarrowStream = &mNarrowStream;
  std::wostream *mCurrentWideStream = &mWideStream;
};

}  // namespace BV
