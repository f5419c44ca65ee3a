#include "platform/midi/AlsaMidiInput.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/midi/AlsaSequencer.h"

namespace BV::Platform {
namespace {

// Room for the bytes of any event but SysEx, which is handed over from the event itself.
constexpr size_t kShortEventBytes = 16;

}  // namespace

std::unique_ptr<AlsaMidiInput> AlsaMidiInput::Open(const std::string &listedPort, const std::string &localPort,
                                                   Sink sink) {
  std::unique_ptr<AlsaMidiInput> input(new AlsaMidiInput(std::move(sink)));
  if (!input->Connect(listedPort, localPort))
    return nullptr;
  input->mThread = std::thread(&AlsaMidiInput::Run, input.get());
  return input;
}

AlsaMidiInput::~AlsaMidiInput() {
  if (mThread.joinable()) {
    const char stop = 1;
    while (write(mStopPipe[1], &stop, 1) < 0 && errno == EINTR) {
    }
    mThread.join();
  }
  for (int fd : mStopPipe)
    if (fd >= 0)
      close(fd);
  if (mDecoder)
    snd_midi_event_free(mDecoder);
  if (mSeq)
    snd_seq_close(mSeq);
}

bool AlsaMidiInput::Connect(const std::string &listedPort, const std::string &localPort) {
  const auto address = AlsaAddressOfPort(listedPort);
  if (!address)
    return false;
  if (snd_seq_open(&mSeq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) {
    mSeq = nullptr;
    return false;
  }
  const std::string name(kMidiClientName);
  snd_seq_set_client_name(mSeq, name.c_str());
  const int local = snd_seq_create_simple_port(
      mSeq, localPort.c_str(), SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
      SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
  if (local < 0 || snd_midi_event_new(kShortEventBytes, &mDecoder) < 0)
    return false;
  // Every message with its status byte: the receiver is not to resolve running status.
  snd_midi_event_no_status(mDecoder, 1);
  mSource = *address;
  mOwn = {snd_seq_client_id(mSeq), local};
  // Another client's port at the address is not subscribed to, not even for a moment; and the
  // subscription is to the listed port only if the port there still has the listed names after
  // it, and the subscription still stands: a port that went away since took it along.
  return pipe2(mStopPipe.data(), O_CLOEXEC) == 0 && AlsaSequencer::PortName(mSeq, mSource) == listedPort &&
         snd_seq_connect_from(mSeq, local, mSource.client, mSource.port) >= 0 &&
         AlsaSequencer::PortName(mSeq, mSource) == listedPort && IsConnected();
}

bool AlsaMidiInput::IsConnected() const {
  return !mEnded && AlsaSequencer::IsSubscribed(mSeq, mSource, mOwn);
}

void AlsaMidiInput::Run() {
  // However the thread ends, the input is dead from then on, so that its owner opens it again.
  struct Ended {
    std::atomic<bool> &ended;
    ~Ended() { ended = true; }
  } ended{mEnded};
  try {
    const int count = snd_seq_poll_descriptors_count(mSeq, POLLIN);
    std::vector<pollfd> fds(static_cast<size_t>(count) + 1);
    snd_seq_poll_descriptors(mSeq, fds.data(), static_cast<unsigned>(count), POLLIN);
    pollfd &stop = fds.back();
    stop = pollfd{mStopPipe[0], POLLIN, 0};
    for (;;) {
      if (poll(fds.data(), fds.size(), -1) < 0) {
        if (errno == EINTR)
          continue;
        break;
      }
      if (stop.revents != 0)
        return;
      bool failed = false;
      for (size_t i = 0; i + 1 < fds.size(); ++i)
        failed = failed || (fds[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
      if (failed || !ReadEvents())
        break;  // no more input, rather than a busy loop
    }
  } catch (...) {
    // Nothing may leave the thread; input ends.
  }
  std::fputs("MIDI: reading the ALSA sequencer failed; the input reads no more until it is opened again\n", stderr);
}

bool AlsaMidiInput::ReadEvents() {
  for (;;) {
    snd_seq_event_t *event = nullptr;
    const int result = snd_seq_event_input(mSeq, &event);
    if (result == -ENOSPC)
      continue;  // the input overran and events were lost; read on from here
    if (result == -EAGAIN)
      return true;  // nothing more waiting
    if (result < 0)
      return false;
    if (!event)
      continue;
    if (event->type == SND_SEQ_EVENT_SYSEX) {
      mSink(std::span<const uint8_t>(static_cast<const uint8_t *>(event->data.ext.ptr),
                                     event->data.ext.len));
      continue;
    }
    uint8_t bytes[kShortEventBytes];
    const long length = snd_midi_event_decode(mDecoder, bytes, sizeof bytes, event);
    if (length > 0)  // not a MIDI message (an announcement of the sequencer) otherwise
      mSink(std::span<const uint8_t>(bytes, static_cast<size_t>(length)));
  }
}

}  // namespace BV::Platform
