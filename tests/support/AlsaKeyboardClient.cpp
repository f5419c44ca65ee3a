/*
 * Runs a sequencer client on one thread that sleeps in poll on the sequencer and on a wake pipe.
 * After each wake it empties the pipe, hands waiting events to mReceive and calls the pump, whose
 * result sets the next timeout. The pump sends through SendEvent, so decoding and encoding share
 * mCoder without a lock: the sender must be used only inside the pump. Other threads reach the
 * loop through mStopping and the pipe.
 */
#include "support/AlsaKeyboardClient.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace BV::Test {
namespace {

// Room for the bytes of any event but SysEx, which is carried as it is.
constexpr size_t kShortEventBytes = 16;

// Whether `bytes` go as a SysEx event: a SysEx message or a piece of one.
bool IsSysExPiece(std::span<const uint8_t> bytes) {
  // 0xF0 starts a message, 0xF7 can end one on its own, and a first byte below 0x80 is data that
  // continues one. So {0x12, 0xF7} is a piece, {0x90, 60, 100} is not. `bytes` must not be empty.
  return bytes[0] == 0xF0 || bytes[0] == 0xF7 || bytes[0] < 0x80;
}

}  // namespace

std::unique_ptr<AlsaKeyboardClient> AlsaKeyboardClient::Open(const std::string &device, Receive receive, Pump pump) {
  std::unique_ptr<AlsaKeyboardClient> client(new AlsaKeyboardClient(std::move(receive), std::move(pump)));
  // On failure the destructor releases whatever Make had built so far.
  if (!client->Make(device))
    return nullptr;
  // Started last, as Run uses the ports, the coder and the pipe from its first line.
  client->mThread = std::thread(&AlsaKeyboardClient::Run, client.get());
  return client;
}

// The thread must end before the pipe, the coder and the sequencer go, since Run uses all three.
// mStopping is set before Wake, so the woken loop sees it. After a failed Make the members not yet
// built are still -1 or null and are skipped.
AlsaKeyboardClient::~AlsaKeyboardClient() {
  if (mThread.joinable()) {
    mStopping = true;
    Wake();
    mThread.join();
  }
  for (int fd : mWakePipe)
    if (fd >= 0)
      close(fd);
  if (mCoder)
    snd_midi_event_free(mCoder);
  if (mSeq)
    snd_seq_close(mSeq);
}

bool AlsaKeyboardClient::Make(const std::string &device) {
  // Non-blocking, so that reading an empty queue returns an error, which ends ReadEvents, instead
  // of holding up the thread.
  if (snd_seq_open(&mSeq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) {
    mSeq = nullptr;
    return false;
  }
  snd_seq_set_client_name(mSeq, device.c_str());
  mClient = snd_seq_client_id(mSeq);
  for (int port = 1; port <= kPorts; ++port) {
    const std::string name = device + " MIDI " + std::to_string(port);
    mPorts[port - 1] = snd_seq_create_simple_port(
        mSeq, name.c_str(),
        SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ | SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE |
            SND_SEQ_PORT_CAP_DUPLEX,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE | SND_SEQ_PORT_TYPE_PORT);
    if (mPorts[port - 1] < 0)
      return false;
  }
  if (mClient < 0 || snd_midi_event_new(kShortEventBytes, &mCoder) < 0)
    return false;
  // Turns running status off: a second note on the same channel is decoded with its status byte
  // too.
  snd_midi_event_no_status(mCoder, 1);
  // Non-blocking at both ends: the draining loop in Run stops once the pipe is empty, and Wake
  // never waits on a full one.
  return pipe2(mWakePipe.data(), O_CLOEXEC | O_NONBLOCK) == 0;
}

void AlsaKeyboardClient::Wake() {
  const char wake = 1;
  // Only an interrupted write is repeated. A full pipe needs no further byte, as those in it
  // already wake the thread.
  while (write(mWakePipe[1], &wake, 1) < 0 && errno == EINTR) {
  }
}

bool AlsaKeyboardClient::IsSubscribedBothWays(int port) const {
  if (port < 1 || port > kPorts)
    return false;
  snd_seq_query_subscribe_t *query = nullptr;
  snd_seq_query_subscribe_alloca(&query);
  const snd_seq_addr_t root{static_cast<unsigned char>(mClient), static_cast<unsigned char>(mPorts[port - 1])};
  snd_seq_query_subscribe_set_root(query, &root);
  for (const snd_seq_query_subs_type_t type : {SND_SEQ_QUERY_SUBS_READ, SND_SEQ_QUERY_SUBS_WRITE}) {
    snd_seq_query_subscribe_set_type(query, type);
    // Index 0 asks for the first subscriber, which is enough to know that there is one.
    snd_seq_query_subscribe_set_index(query, 0);
    if (snd_seq_query_port_subscribers(mSeq, query) < 0)
      return false;  // none subscribed that way
  }
  return true;
}

void AlsaKeyboardClient::Run() {
  const int count = snd_seq_poll_descriptors_count(mSeq, POLLIN);
  std::vector<pollfd> fds(static_cast<size_t>(count) + 1);
  snd_seq_poll_descriptors(mSeq, fds.data(), static_cast<unsigned>(count), POLLIN);
  fds.back() = pollfd{mWakePipe[0], POLLIN, 0};
  const Sender send = [this](int port, std::span<const uint8_t> bytes) { return SendEvent(port, bytes); };
  // Empty at first, so the thread sleeps until an event or Wake before it calls the pump for the
  // first time.
  std::optional<TimePoint> next;
  while (!mStopping) {
    int timeout = -1;
    if (next) {
      // Rounded up: 0.4 ms left becomes 1 ms, where 0 would make the loop spin until the time
      // came. A time already past gives a negative count, raised to 0 below.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - std::chrono::steady_clock::now());
      timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
      return;
    if (fds.back().revents != 0) {
      char drained[64];
      while (read(mWakePipe[0], drained, sizeof drained) > 0) {
      }
    }
    ReadEvents();
    next = mPump(send);
  }
}

void AlsaKeyboardClient::ReadEvents() {
  for (;;) {
    snd_seq_event_t *event = nullptr;
    const int result = snd_seq_event_input(mSeq, &event);
    // The queue overflowed and events were lost; reading goes on with what is still there.
    if (result == -ENOSPC)
      continue;
    if (result < 0 || !event)
      return;
    // The sequencer chose the port numbers, so the place in mPorts gives the number from 1 that
    // callers use.
    const auto port = std::find(mPorts.begin(), mPorts.end(), event->dest.port);
    if (port == mPorts.end())
      continue;
    const int number = static_cast<int>(port - mPorts.begin()) + 1;
    // SysEx passes by the coder, as it may be longer than `bytes`. The span points into the
    // event's own memory, so a receiver that keeps the data must copy it.
    if (event->type == SND_SEQ_EVENT_SYSEX) {
      mReceive(number, std::span(static_cast<const uint8_t *>(event->data.ext.ptr), event->data.ext.len));
      continue;
    }
    uint8_t bytes[kShortEventBytes];
    const long length = snd_midi_event_decode(mCoder, bytes, sizeof bytes, event);
    // An event with no MIDI form, such as a notice of a subscription, gives no length and is
    // skipped.
    if (length > 0)
      mReceive(number, std::span<const uint8_t>(bytes, static_cast<size_t>(length)));
  }
}

bool AlsaKeyboardClient::SendEvent(int port, std::span<const uint8_t> bytes) {
  if (bytes.empty() || port < 1 || port > kPorts)
    return true;  // nothing to send
  snd_seq_event_t event;
  snd_seq_ev_clear(&event);
  if (IsSysExPiece(bytes)) {
    snd_seq_ev_set_sysex(&event, static_cast<unsigned>(bytes.size()), const_cast<uint8_t *>(bytes.data()));
  } else {
    // Forgets any unfinished message, so that its bytes do not run into this one.
    snd_midi_event_reset_encode(mCoder);
    // An incomplete message such as {0x90, 60} is consumed without an error but leaves the type at
    // NONE.
    if (snd_midi_event_encode(mCoder, bytes.data(), static_cast<long>(bytes.size()), &event) <= 0 ||
        event.type == SND_SEQ_EVENT_NONE)
      return true;  // not a message the sequencer carries: dropped, as a device's driver drops it
  }
  snd_seq_ev_set_source(&event, mPorts[port - 1]);
  snd_seq_ev_set_subs(&event);
  // Delivered at once, past any queue, and below past the output buffer too, so the result tells
  // whether this very event was taken.
  snd_seq_ev_set_direct(&event);
  return snd_seq_event_output_direct(mSeq, &event) >= 0;
}

}  // namespace BV::Test
