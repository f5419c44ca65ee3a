#include "support/SimulatedKeyboard.h"

#include <algorithm>
#include <cstdio>
#include <future>
#include <memory>
#include <stdexcept>

#include <jack/jack.h>
#include <jack/midiport.h>
#include <pthread.h>

#include "platform/midi/MidiThread.h"
#include "platform/thread/Clock.h"
#include "support/AlsaKeyboardClient.h"

namespace BV::Test {
namespace {

constexpr uint8_t kMaker[] = {FERROS_SYSEX_MAKER_ID};
static_assert(sizeof(kMaker) == 3, "the maker's SysEx id has three bytes");

constexpr uint8_t kSysExStart = 0xF0;
constexpr uint8_t kSysExEnd = 0xF7;
constexpr uint8_t kPresetRequest[] = {0x02, 0x00, 0x01};
constexpr uint8_t kPresetSend[] = {0x01, 0x01, 0x07};
constexpr uint8_t kPresetReply[] = {0x03, 0x01, 0x07};

// F0, the maker id, the model byte, then the three command bytes.
constexpr size_t kHeaderSize = 8;

bool HasHeader(const std::vector<uint8_t> &bytes, uint8_t model, const uint8_t (&command)[3]) {
  return bytes.size() >= kHeaderSize && bytes[0] == kSysExStart &&
         std::equal(std::begin(kMaker), std::end(kMaker), bytes.begin() + 1) && bytes[4] == model &&
         std::equal(std::begin(command), std::end(command), bytes.begin() + 5);
}

bool IsIdentityRequest(const std::vector<uint8_t> &bytes) {
  return bytes.size() == 6 && bytes[0] == kSysExStart && bytes[1] == 0x7E && bytes[3] == 0x06 &&
         bytes[4] == 0x01 && bytes[5] == kSysExEnd;
}

std::vector<uint8_t> BuildPresetReply(uint8_t model,
                                      const SimulatedKeyboard::Parameters &parameters) {
  std::vector<uint8_t> reply{kSysExStart};
  reply.insert(reply.end(), std::begin(kMaker), std::end(kMaker));
  reply.push_back(model);
  reply.insert(reply.end(), std::begin(kPresetReply), std::end(kPresetReply));
  reply.insert(reply.end(), parameters.begin(), parameters.end());
  reply.push_back(kSysExEnd);
  return reply;
}

std::vector<uint8_t> BuildIdentityReply(uint8_t model, const std::array<uint8_t, 4> &version) {
  std::vector<uint8_t> reply{kSysExStart, 0x7E, 0x7F, 0x06, 0x02};
  reply.insert(reply.end(), std::begin(kMaker), std::end(kMaker));
  reply.insert(reply.end(), {0x01, 0x00, model, 0x00});
  reply.insert(reply.end(), version.begin(), version.end());
  reply.push_back(kSysExEnd);
  return reply;
}

const char *PortName(bool input, int port) {
  static const char *const kNames[2][2] = {{"midi_out_1", "midi_out_2"},
                                           {"midi_in_1", "midi_in_2"}};
  return kNames[input ? 1 : 0][port - 1];
}

// The keyboard's client lives in the process of the MIDI layer under test, whose own client opens
// and closes ports on the MIDI layer's thread, often just before a test plugs or unplugs the
// keyboard. libjack does not take the two at the same moment: a client of the process closing
// while the other unregisters a port crashed in libjack's notification thread. So what the MIDI
// layer has queued finishes first; a real keyboard is a process of its own.
void LetTheMidiLayerFinish() {
  Platform::MidiThread::Instance().Run([] {}, Platform::kMidiAnswerLimit, "the MIDI layer");
}

}  // namespace

SimulatedKeyboard::SimulatedKeyboard(KeyboardModel model, KeyboardSystem system)
    : mModel(model), mSystem(system), mName(DeviceName(model)), mCloseLimit(10000 * Platform::kTimeScale) {
  for (size_t d = 0; d < kParameterCount; ++d)
    mParameters[d] = static_cast<uint8_t>(d & 0x7F);
  mVanisher = std::thread([this] { RunVanisher(); });
}

SimulatedKeyboard::~SimulatedKeyboard() {
  {
    std::lock_guard lock(mStateMutex);
    mStopping = true;
  }
  mChanged.notify_all();
  mVanisher.join();
  Unplug();
}

std::string SimulatedKeyboard::DeviceName(KeyboardModel model) {
  switch (model) {
    case KeyboardModel::S: return "Ferros S Rev2";
    case KeyboardModel::M: return "Ferros M Rev2";
    case KeyboardModel::L: return "Ferros L Rev2";
  }
  return {};
}

bool SimulatedKeyboard::Plug() {
  std::lock_guard clientLock(mClientMutex);
  if (mSystem == KeyboardSystem::Alsa)
    return PlugAlsa();
  if (mClient)
    return true;
  LetTheMidiLayerFinish();
  jack_status_t status;
  jack_client_t *client =
      jack_client_open(mName.c_str(), JackOptions(JackNoStartServer | JackUseExactName), &status);
  if (!client)
    return false;
  // Outputs first: their order within the direction is what names them, not the order between
  // the directions.
  for (int port = 1; port <= 2; ++port) {
    mOutputs[port - 1] = jack_port_register(client, PortName(false, port), JACK_DEFAULT_MIDI_TYPE,
                                            JackPortIsOutput, 0);
    mInputs[port - 1] = jack_port_register(client, PortName(true, port), JACK_DEFAULT_MIDI_TYPE,
                                           JackPortIsInput, 0);
  }
  bool registered = std::none_of(mOutputs.begin(), mOutputs.end(), [](auto *p) { return !p; }) &&
                    std::none_of(mInputs.begin(), mInputs.end(), [](auto *p) { return !p; });
  {
    std::lock_guard lock(mStateMutex);
    mOutgoing.clear();
    for (auto &pending : mPendingSysEx)
      pending.clear();
  }
  if (!registered || jack_set_process_callback(client, &SimulatedKeyboard::OnProcess, this) != 0 ||
      jack_activate(client) != 0) {
    jack_client_close(client);
    mInputs = {};
    mOutputs = {};
    return false;
  }
  mClient = client;
  {
    std::lock_guard lock(mStateMutex);
    mPlugged = true;
  }
  mChanged.notify_all();
  return true;
}

bool SimulatedKeyboard::PlugAlsa() {
  if (mAlsa)
    return true;
  {
    std::lock_guard lock(mStateMutex);
    mOutgoing.clear();
    for (auto &pending : mPendingSysEx)
      pending.clear();
  }
  mAlsa = AlsaKeyboardClient::Open(
      mName,
      [this](int port, std::span<const uint8_t> bytes) {
        std::lock_guard lock(mStateMutex);
        ReceiveEvent(port, std::vector<uint8_t>(bytes.begin(), bytes.end()));
      },
      [this](const AlsaKeyboardClient::Sender &send) { return SendDue(send); });
  if (!mAlsa)
    return false;
  {
    std::lock_guard lock(mStateMutex);
    mPlugged = true;
  }
  mChanged.notify_all();
  return true;
}

std::optional<int> SimulatedKeyboard::AlsaClient() const {
  std::lock_guard lock(mClientMutex);
  return mAlsa ? std::optional(mAlsa->Client()) : std::nullopt;
}

bool SimulatedKeyboard::IsSubscribedBothWays(int port) const {
  std::lock_guard lock(mClientMutex);
  return mAlsa && mAlsa->IsSubscribedBothWays(port);
}

void SimulatedKeyboard::Unplug() {
  std::lock_guard clientLock(mClientMutex);
  if (!mClient && !mAlsa)
    return;
  if (mAlsa) {
    mAlsa.reset();
  } else {
    LetTheMidiLayerFinish();
    CloseClient();
  }
  mClient = nullptr;
  mInputs = {};
  mOutputs = {};
  {
    std::lock_guard lock(mStateMutex);
    mPlugged = false;
    mOutgoing.clear();
  }
  mChanged.notify_all();
}

void SimulatedKeyboard::CloseClient() {
  // On a thread of its own, so that a close that cannot take libjack's lock is told, not waited
  // for. The process aborts then: the client, still active, would call this object after its end.
  auto closed = std::make_shared<std::promise<void>>();
  std::future<void> done = closed->get_future();
  std::thread closer([client = mClient, closed] {
    jack_client_close(client);  // deactivates first: no process callback runs after this
    closed->set_value();
  });
  if (done.wait_for(mCloseLimit) != std::future_status::ready) {
    const std::string line = "the simulated keyboard's JACK client did not close within " +
                             std::to_string(mCloseLimit.count()) +
                             " ms: another JACK call of this process holds libjack\n";
    std::fputs(line.c_str(), stderr);
    std::abort();
  }
  closer.join();
}

void SimulatedKeyboard::SetCloseLimit(std::chrono::milliseconds limit) {
  std::lock_guard lock(mClientMutex);
  mCloseLimit = limit;
}

bool SimulatedKeyboard::IsPlugged() const {
  std::lock_guard lock(mStateMutex);
  return mPlugged;
}

bool SimulatedKeyboard::WaitUntilPlugged(bool plugged, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mStateMutex);
  return mChanged.wait_for(lock, timeout * Platform::kTimeScale, [&] { return mPlugged == plugged; });
}

void SimulatedKeyboard::SetPresetReplyFault(PresetReplyFault fault) {
  std::lock_guard lock(mStateMutex);
  mFault = fault;
}

void SimulatedKeyboard::SetReplyDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(mStateMutex);
  mReplyDelay = delay;
}

void SimulatedKeyboard::SetReplyFragments(size_t count) {
  std::lock_guard lock(mStateMutex);
  mReplyFragments = std::max<size_t>(count, 1);
}

void SimulatedKeyboard::SetReplyPrelude(std::vector<std::vector<uint8_t>> events) {
  std::lock_guard lock(mStateMutex);
  mReplyPrelude = std::move(events);
}

void SimulatedKeyboard::SetComeBackAfter(std::optional<std::chrono::milliseconds> delay) {
  std::lock_guard lock(mStateMutex);
  mComeBackAfter = delay;
}

void SimulatedKeyboard::SetLateCycles(unsigned every, std::chrono::microseconds by) {
  mLateByMicroseconds = by.count();
  mLateEvery = every;
}

void SimulatedKeyboard::SetFirmwareVersion(const std::array<uint8_t, 4> &version) {
  std::lock_guard lock(mStateMutex);
  mFirmwareVersion = version;
}

SimulatedKeyboard::Parameters SimulatedKeyboard::GetParameters() const {
  std::lock_guard lock(mStateMutex);
  return mParameters;
}

void SimulatedKeyboard::SetParameters(const Parameters &parameters) {
  std::lock_guard lock(mStateMutex);
  mParameters = parameters;
}

std::vector<uint8_t> SimulatedKeyboard::PresetReply() const {
  std::lock_guard lock(mStateMutex);
  return BuildPresetReply(ModelByte(), mParameters);
}

std::vector<uint8_t> SimulatedKeyboard::IdentityReply() const {
  std::lock_guard lock(mStateMutex);
  return BuildIdentityReply(ModelByte(), mFirmwareVersion);
}

void SimulatedKeyboard::Send(int port, std::vector<uint8_t> bytes) {
  if (port != 1 && port != 2)
    throw std::invalid_argument("the keyboard has outputs 1 and 2");
  {
    std::lock_guard lock(mStateMutex);
    mOutgoing.push_back({std::chrono::steady_clock::now(), port, std::move(bytes)});
  }
  if (mSystem == KeyboardSystem::Alsa) {
    // The client's thread sends what is due once woken; a JACK cycle finds it by itself.
    std::lock_guard clientLock(mClientMutex);
    if (mAlsa)
      mAlsa->Wake();
  }
}

std::vector<SimulatedKeyboard::Message> SimulatedKeyboard::Received() const {
  std::lock_guard lock(mStateMutex);
  return mReceived;
}

bool SimulatedKeyboard::WaitForReceived(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mStateMutex);
  return mChanged.wait_for(lock, timeout * Platform::kTimeScale, [&] { return mReceived.size() >= count; });
}

void SimulatedKeyboard::ClearReceived() {
  std::lock_guard lock(mStateMutex);
  mReceived.clear();
}

int SimulatedKeyboard::OnProcess(jack_nframes_t frames, void *self) {
  // libjack cancels this thread as the client closes, at any moment (jackd's thread takes it
  // asynchronously), a late cycle's sleep included: held off while the cycle's work runs, it comes
  // once that is done, not inside the handler below, which would stop its unwinding.
  int cancelState = 0;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancelState);
  try {
    static_cast<SimulatedKeyboard *>(self)->Process(frames);
  } catch (...) {
    // Nothing may leave the JACK thread; a lost cycle shows up as a missing message in the test.
  }
  pthread_setcancelstate(cancelState, nullptr);
  return 0;
}

void SimulatedKeyboard::Process(jack_nframes_t frames) {
  const unsigned lateEvery = mLateEvery;
  if (lateEvery != 0 && ++mCycle % lateEvery == 0)
    std::this_thread::sleep_for(std::chrono::microseconds(mLateByMicroseconds));
  ReadInput(1, frames);
  ReadInput(2, frames);
  WriteOutput(frames);
}

void SimulatedKeyboard::ReadInput(int port, jack_nframes_t frames) {
  void *buffer = jack_port_get_buffer(mInputs[port - 1], frames);
  const uint32_t count = jack_midi_get_event_count(buffer);
  for (uint32_t i = 0; i < count; ++i) {
    jack_midi_event_t event;
    if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0)
      continue;
    std::lock_guard lock(mStateMutex);
    ReceiveEvent(port, std::vector<uint8_t>(event.buffer, event.buffer + event.size));
  }
}

void SimulatedKeyboard::ReceiveEvent(int port, std::vector<uint8_t> bytes) {
  if (bytes.empty())
    return;
  auto &pending = mPendingSysEx[port - 1];
  if (bytes[0] == kSysExStart) {
    pending = std::move(bytes);  // a new SysEx drops one that never ended
  } else if (!pending.empty() && (bytes[0] < 0x80 || bytes[0] == kSysExEnd)) {
    pending.insert(pending.end(), bytes.begin(), bytes.end());  // the next piece of a SysEx
  } else {
    OnMessage(port, std::move(bytes));
    return;
  }
  if (pending.back() == kSysExEnd) {
    OnMessage(port, std::move(pending));
    pending.clear();
  }
}

void SimulatedKeyboard::WriteOutput(jack_nframes_t frames) {
  void *buffers[2];
  for (int port = 1; port <= 2; ++port) {
    buffers[port - 1] = jack_port_get_buffer(mOutputs[port - 1], frames);
    jack_midi_clear_buffer(buffers[port - 1]);
  }
  std::lock_guard lock(mStateMutex);
  const auto now = std::chrono::steady_clock::now();
  std::array<size_t, 2> written{};
  while (!mOutgoing.empty() && mOutgoing.front().due <= now) {
    const Outgoing &out = mOutgoing.front();
    // The rest goes in the next cycle once the port's buffer is full, or once the cycle's events
    // would fill kCycleBudget: PipeWire's libjack hands a cycle's events on in a buffer of its own,
    // where each takes a header of up to kEventOverhead bytes, and loses the whole cycle's events
    // when they do not fit, while its JACK buffer takes them.
    const size_t cost = out.bytes.size() + kEventOverhead;
    if ((written[out.port - 1] != 0 && written[out.port - 1] + cost > kCycleBudget) ||
        jack_midi_event_write(buffers[out.port - 1], 0, out.bytes.data(), out.bytes.size()) != 0)
      break;
    written[out.port - 1] += cost;
    mOutgoing.pop_front();
  }
  if (mFloodEvent.empty())
    return;
  // Asking the buffer for its room first keeps libjack from reporting each full buffer. The flood
  // keeps to the cycle's budget as well, or PipeWire's libjack would lose all of the cycle's events.
  void *buffer = buffers[mFloodPort - 1];
  size_t &used = written[mFloodPort - 1];
  const size_t cost = mFloodEvent.size() + kEventOverhead;
  while ((used == 0 || used + cost <= kCycleBudget) && jack_midi_max_event_size(buffer) >= mFloodEvent.size() &&
         jack_midi_event_write(buffer, 0, mFloodEvent.data(), mFloodEvent.size()) == 0) {
    used += cost;
    ++mFlooded;
  }
}

void SimulatedKeyboard::StartFlood(int port, std::vector<uint8_t> event) {
  std::lock_guard lock(mStateMutex);
  mFloodPort = port;
  mFloodEvent = std::move(event);
  mFlooded = 0;
}

uint64_t SimulatedKeyboard::StopFlood() {
  std::lock_guard lock(mStateMutex);
  mFloodEvent.clear();
  return mFlooded;
}

std::optional<std::chrono::steady_clock::time_point> SimulatedKeyboard::SendDue(
    const std::function<bool(int port, std::span<const uint8_t> bytes)> &send) {
  std::lock_guard lock(mStateMutex);
  const auto now = std::chrono::steady_clock::now();
  while (!mOutgoing.empty() && mOutgoing.front().due <= now) {
    const Outgoing &out = mOutgoing.front();
    if (!send(out.port, out.bytes))
      return now + std::chrono::milliseconds(1);  // the reader's queue is full: the rest goes soon
    mOutgoing.pop_front();
  }
  if (mOutgoing.empty())
    return std::nullopt;
  return mOutgoing.front().due;
}

void SimulatedKeyboard::OnMessage(int port, std::vector<uint8_t> bytes) {
  if (port == 2)
    HandleProtocol(bytes);
  mReceived.push_back({port, std::move(bytes)});
  mChanged.notify_all();
}

void SimulatedKeyboard::HandleProtocol(const std::vector<uint8_t> &bytes) {
  if (bytes.size() == kPresetMessageSize && HasHeader(bytes, ModelByte(), kPresetSend) &&
      bytes.back() == kSysExEnd) {
    std::copy_n(bytes.begin() + kHeaderSize, kParameterCount, mParameters.begin());
    return;
  }
  const bool identity = IsIdentityRequest(bytes);
  const bool preset = bytes.size() == kHeaderSize + 1 &&
                      HasHeader(bytes, ModelByte(), kPresetRequest) && bytes.back() == kSysExEnd;
  if (!identity && !preset)
    return;
  if (mFault == PresetReplyFault::Vanish)
    mVanishRequested = true;
  else if (mFault == PresetReplyFault::Silent)
    return;
  else if (identity)
    ScheduleReply(BuildIdentityReply(ModelByte(), mFirmwareVersion));
  else
    ScheduleReply(FaultyPresetReply());
}

std::vector<uint8_t> SimulatedKeyboard::FaultyPresetReply() const {
  std::vector<uint8_t> reply = BuildPresetReply(ModelByte(), mParameters);
  switch (mFault) {
    case PresetReplyFault::Short: reply.erase(reply.end() - 2); break;
    case PresetReplyFault::Long: reply.insert(reply.end() - 1, mParameters.back()); break;
    case PresetReplyFault::OtherMaker:
      reply[1] = static_cast<uint8_t>((reply[1] + 1) & 0x7F);
      break;
    case PresetReplyFault::OtherModel:
      reply[4] =
          static_cast<uint8_t>(mModel == KeyboardModel::S ? KeyboardModel::M : KeyboardModel::S);
      break;
    case PresetReplyFault::OtherCommand: std::copy_n(kPresetSend, 3, reply.begin() + 5); break;
    case PresetReplyFault::None:
    case PresetReplyFault::Silent:
    case PresetReplyFault::Vanish: break;
  }
  return reply;
}

void SimulatedKeyboard::ScheduleReply(std::vector<uint8_t> bytes) {
  const auto due = std::chrono::steady_clock::now() + mReplyDelay;
  for (const std::vector<uint8_t> &event : mReplyPrelude)
    mOutgoing.push_back({due, 2, event});
  const size_t pieces = std::min(mReplyFragments, bytes.size());
  size_t start = 0;
  for (size_t i = 0; i < pieces; ++i) {
    const size_t end = bytes.size() * (i + 1) / pieces;
    mOutgoing.push_back({due, 2, std::vector<uint8_t>(bytes.begin() + start, bytes.begin() + end)});
    start = end;
  }
}

void SimulatedKeyboard::RunVanisher() {
  std::unique_lock lock(mStateMutex);
  for (;;) {
    mChanged.wait(lock, [&] { return mStopping || mVanishRequested; });
    if (mStopping)
      return;
    mVanishRequested = false;
    const auto comeBack = mComeBackAfter;
    lock.unlock();
    Unplug();
    lock.lock();
    if (!comeBack)
      continue;
    if (mChanged.wait_for(lock, *comeBack, [&] { return mStopping; }))
      return;
    lock.unlock();
    Plug();
    lock.lock();
  }
}

}  // namespace BV::Test
