/*
 * Opens MIDI ports by name, sends bytes through them and passes received messages to subscribers
 * on a separate thread. An open lists the devices, rejects an ambiguous name, then reuses a listed
 * port or creates one; mPortLock covers that whole sequence. Captured messages enter through
 * QueueCapturedData, which reserves their cost against a fixed bound, and leave through DoWork,
 * which distributes them and gives the cost back. Messages that do not fit are dropped and
 * reported once the queue has drained.
 */
#include "framework/midi/MidiComm.h"

#include <cwctype>
#include <map>
#include <string>
#include <utility>

#include "framework/core/DebugLog.h"
#include "platform/midi/MidiDevices.h"
#include "platform/midi/MidiEventRing.h"

namespace BV {
namespace {

// Jobs run at normal priority on a delivery thread that runs at the highest normal priority.
constexpr int kDeliveryThreadPriority = 2;
constexpr int kJobPriority = 0;
// A queued message's pool cell header and its job in the delivery thread's queue, rounded up.
constexpr size_t kQueuedMessageOverhead = 64;

// Works on one UTF-16 unit at a time, so the length never changes and offsets match those in the
// original text. The mapping follows the C locale in force.
std::u16string Lower(const WString &text) {
  std::u16string lower(text.GetChars());
  for (char16_t &c : lower)
    c = static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
  return lower;
}

bool EqualsIgnoringCase(const WString &a, const WString &b) { return Lower(a) == Lower(b); }

WString Wide(const std::string &utf8) { return WString(utf8.c_str()); }

std::vector<WString> UniqueNames(const std::vector<MidiDeviceInfo> &devices) {
  std::vector<WString> names;
  for (const MidiDeviceInfo &device : devices)
    names.push_back(Wide(device.name));
  return MakePortNamesUnique(names);
}

// Send's result for `length` bytes whose send came to `outcome`.
int32_t SendResult(MidiSendOutcome outcome, int32_t length) {
  switch (outcome) {
    case MidiSendOutcome::kProven: return length;
    case MidiSendOutcome::kUnproven: return kMidiSendUnproven;
    case MidiSendOutcome::kNotWritten: break;
  }
  return E_FAIL;
}

}  // namespace

// Counts first, because the first occurrence must already know how many numbers to write. {"A",
// "B", "A"} gives {"A (1)", "A (2)", "B"}, so an index into the result is not an index into the
// device list.
std::vector<WString> MakePortNamesUnique(const std::vector<WString> &names) {
  std::map<std::u16string, int> occurrences;
  for (const WString &name : names)
    ++occurrences[name.GetChars()];
  std::vector<WString> unique;
  std::map<std::u16string, bool> placed;
  for (const WString &name : names) {
    const int count = occurrences[name.GetChars()];
    if (count == 1) {
      unique.push_back(name);
      continue;
    }
    if (placed[name.GetChars()])
      continue;
    placed[name.GetChars()] = true;
    for (int i = 1; i <= count; ++i)
      unique.push_back(name + WString::Format(u" (%d)", i));
  }
  return unique;
}

DeviceNameMatch FindDeviceName(const std::vector<WString> &names, const WString &requested) {
  const std::u16string wanted = Lower(requested);
  DeviceNameMatch match;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::u16string name = Lower(names[i]);
    if (name.find(wanted) == std::u16string::npos)
      continue;
    // An equal name wins even after partial matches were counted: for "key" in {"Key 2", "Key"},
    // the first entry sets count 1 and index 0, then the second returns count 1 and index 1.
    if (name == wanted)
      return DeviceNameMatch{1, static_cast<int32_t>(i)};
    if (match.mCount++ == 0)
      match.mIndex = static_cast<int32_t>(i);
  }
  return match;
}

// "Key (2)" has 7 characters; with one digit the suffix is 4, text[4] is "(", and the result is
// base "Key" with instance 1. "Key (12)" fails the one-digit try and gives instance 11 on the
// second. "Key (0)" gives instance -1, which SelectDevice never reaches as it counts up from 0.
PortInstance ParsePortInstanceSuffix(const WString &name) {
  const std::u16string text(name.GetChars());
  for (size_t digits = 1; digits <= 2; ++digits) {
    const size_t suffix = digits + 3;  // " (" ... ")" with the character before "(" not examined
    if (text.size() < suffix || text[text.size() - suffix + 1] != u'(' || text.back() != u')')
      continue;
    int32_t number = 0;
    for (size_t i = text.size() - 1 - digits; i < text.size() - 1; ++i)
      number = number * 10 + (text[i] >= u'0' && text[i] <= u'9' ? text[i] - u'0' : 0);
    return PortInstance{name.Left(static_cast<uint32_t>(text.size() - suffix)), number - 1};
  }
  return PortInstance{name, 0};
}

// Counts the status byte itself: 0x90 gives 3, 0xC0 gives 2 and 0xF8 gives 1. Values below 0x80
// also give 1, so a caller has to tell data bytes from status bytes beforehand, as Send does.
int32_t GetShortMessageLength(uint8_t status) {
  if (status >= 0x80 && status <= 0xBF)
    return 3;
  if (status >= 0xE0 && status <= 0xEF)
    return 3;
  if (status >= 0xC0 && status <= 0xDF)
    return 2;
  switch (status) {
    case 0xF2:
      return 3;
    case 0xF1:
    case 0xF3:
    case 0xF4:
    case 0xF5:
      return 2;
    default:
      return 1;
  }
}

bool DeviceNameEndsWith(const WString &device, const WString &base) {
  const std::u16string name = Lower(device);
  const std::u16string wanted = Lower(base);
  const size_t at = name.find(wanted);
  // Only the first occurrence counts: "Midi Midi" does not end with "midi" here, because the match
  // at 0 stops at 4 and the name has 9 characters.
  return at != std::u16string::npos && at + wanted.size() == name.size();
}

bool SelectDevice(const std::vector<MidiDeviceInfo> &devices, const WString &requested, MidiDeviceInfo &selected) {
  const PortInstance wanted = ParsePortInstanceSuffix(requested);
  int32_t qualifying = 0;
  for (const MidiDeviceInfo &device : devices) {
    if (!DeviceNameEndsWith(Wide(device.name), wanted.mBaseName))
      continue;
    // The counter goes up for qualifying devices only. With devices "Key", "Pad", "Key", the
    // request "Key (2)" wants instance 1: the first "Key" raises the counter to 1, "Pad" is
    // skipped and the last one is selected. Plain "Key" takes the first. `selected` is left
    // untouched when the result is false.
    if (qualifying++ == wanted.mInstance) {
      selected = device;
      return true;
    }
  }
  return false;
}

RCPtr<LMidiComm> LMidiComm::Create(std::shared_ptr<MidiDeviceLayer> layer) {
  return RCPtr<LMidiComm>(new LMidiComm(std::move(layer)));
}

LMidiComm::LMidiComm(std::shared_ptr<MidiDeviceLayer> layer)
    : mLayer(std::move(layer)), mPool(LThreadPool::Create(1, kDeliveryThreadPriority)) {}

// Shuts the pool down while the members that DoWork uses still exist.
LMidiComm::~LMidiComm() { mPool->Shutdown(); }

BVRESULT LMidiComm::ListNames(MidiDirection direction, std::vector<WString> &names,
                              std::vector<MidiDeviceInfo> &devices) {
  const bool complete = mLayer->List(direction, devices);
  // The names are built even from an incomplete listing; the open operations and IsPortListed
  // ignore the result and work with whatever devices were found.
  names = UniqueNames(devices);
  return complete ? S_OK : E_FAIL;
}

bool LMidiComm::IsPortListed(MidiDirection direction, const WString &name) {
  std::vector<WString> names;
  std::vector<MidiDeviceInfo> devices;
  ListNames(direction, names, devices);
  // Judged on the numbered names: two devices called "Key" are listed as "Key (1)" and "Key (2)",
  // so "Key" matches both and is ambiguous, while "Key (2)" equals one entry and is not.
  const bool ambiguous = FindDeviceName(names, name).mCount >= 2;
  {
    // Keyboards that appear together never change a presence (an ambiguous name counts as absent),
    // so no open would tell of them.
    MutexLock lock(&mPortLock);
    NoteAmbiguity(direction, name, devices, ambiguous);
  }
  MidiDeviceInfo selected;
  return !ambiguous && SelectDevice(devices, name, selected);
}

BVRESULT LMidiComm::ListInputNames(std::vector<WString> &names) {
  std::vector<MidiDeviceInfo> devices;
  return ListNames(MidiDirection::Input, names, devices);
}

BVRESULT LMidiComm::ListOutputNames(std::vector<WString> &names) {
  std::vector<MidiDeviceInfo> devices;
  return ListNames(MidiDirection::Output, names, devices);
}

// The caller must hold mPortLock, which guards mAmbiguities. Once a name is no longer ambiguous
// its entry is erased, so that the same set of ports is reported again if the ambiguity returns.
void LMidiComm::NoteAmbiguity(MidiDirection direction, const WString &requested,
                              const std::vector<MidiDeviceInfo> &devices, bool ambiguous) {
  const auto key = std::make_pair(direction, Lower(requested));
  if (!ambiguous) {
    mAmbiguities.erase(key);
    return;
  }
  // The devices whose own names contain the requested one: those the numbered list names matched.
  std::vector<std::string> ports;
  for (const MidiDeviceInfo &device : devices)
    if (Lower(Wide(device.name)).find(key.second) != std::u16string::npos)
      ports.push_back(device.port);
  // A name not told of before gets an empty list here, so its first non-empty set of ports differs
  // and is reported.
  std::vector<std::string> &told = mAmbiguities[key];
  if (ports == told)
    return;
  told = ports;
  Platform::ReportAmbiguousMidiDevice(direction, requested.ToNarrowString().GetChars(), ports);
}

BVRESULT LMidiComm::OpenInputPort(const WString &name, RCPtr<LMidiCapturePort> &port) {
  MutexLock lock(&mPortLock);
  port = RCPtr<LMidiCapturePort>();
  std::vector<WString> names;
  std::vector<MidiDeviceInfo> devices;
  ListNames(MidiDirection::Input, names, devices);
  const DeviceNameMatch match = FindDeviceName(names, name);
  NoteAmbiguity(MidiDirection::Input, name, devices, match.mCount >= 2);
  if (match.mCount >= 2)
    return E_INVALIDARG;
  if (match.mCount == 1) {
    for (uint32_t i = 0; i < mCapturePorts.GetCount(); ++i) {
      const RCPtr<LMidiCapturePort> &open = mCapturePorts.ElementAt(i);
      if (!EqualsIgnoringCase(open->GetRequestedName(), name))
        continue;
      // A port whose device stopped answering is reopened in place, so those who already hold it
      // share the new connection. If that fails it stays in the list, and the caller gets a null
      // port.
      if (!open->IsAlive() && open->Open() != S_OK)
        return E_FAIL;
      port = open;
      return S_OK;
    }
  }
  // Also reached when no listed name matched: with a single device "Key", the request "Key (1)" is
  // not found in the list, yet SelectDevice reads it as base "Key", instance 0, and opens it.
  RCPtr<LMidiCapturePort> created = LMidiCapturePort::Create(name, this);
  if (!created || created->Open() != S_OK)
    return E_FAIL;
  mCapturePorts.AddItem(created);
  // Accounts for the reference the list now holds. RemoveCapturePort takes this back together with
  // the item, so the two must stay paired.
  created->AdjustSelfReferenceCount(1);
  port = created;
  return S_OK;
}

BVRESULT LMidiComm::OpenOutputPort(const WString &name, RCPtr<LMidiRenderPort> &port) {
  MutexLock lock(&mPortLock);
  port = RCPtr<LMidiRenderPort>();
  std::vector<WString> names;
  std::vector<MidiDeviceInfo> devices;
  ListNames(MidiDirection::Output, names, devices);
  const DeviceNameMatch match = FindDeviceName(names, name);
  NoteAmbiguity(MidiDirection::Output, name, devices, match.mCount >= 2);
  if (match.mCount >= 2)
    return E_INVALIDARG;
  // An open port is found under the list entry it was opened for: the device's own name is
  // the same for equal devices, which the list numbers.
  const WString listed = match.mCount == 1 ? names[static_cast<size_t>(match.mIndex)] : WString();
  // Comparing list entries lets different requests share a port: if "Pad Key" is the only device,
  // "key" and "pad key" both resolve to it. OpenInputPort compares the requested names instead.
  if (match.mCount == 1) {
    for (uint32_t i = 0; i < mRenderPorts.GetCount(); ++i) {
      const RCPtr<LMidiRenderPort> &open = mRenderPorts.ElementAt(i);
      if (!EqualsIgnoringCase(open->GetListedName(), listed))
        continue;
      if (!open->IsAlive() && open->Open() != S_OK)
        return E_FAIL;
      port = open;
      return S_OK;
    }
  }
  RCPtr<LMidiRenderPort> created = LMidiRenderPort::Create(name, this);
  if (!created || created->Open() != S_OK)
    return E_FAIL;
  created->SetListedName(listed);
  mRenderPorts.AddItem(created);
  created->AdjustSelfReferenceCount(1);
  port = created;
  return S_OK;
}

// The pointer is only compared until it is found, so an unlisted port is never dereferenced and
// yields E_FAIL. The self reference count is lowered while the array still holds the port.
BVRESULT LMidiComm::RemoveCapturePort(LMidiCapturePort *port) {
  MutexLock lock(&mPortLock);
  for (uint32_t i = 0; i < mCapturePorts.GetCount(); ++i) {
    if (mCapturePorts.ElementAt(i).Get() != port)
      continue;
    RCPtr<LMidiCapturePort> removed;
    port->AdjustSelfReferenceCount(-1);
    mCapturePorts.RemoveItem(i, removed);
    return S_OK;
  }
  return E_FAIL;
}

// Works on the render list as RemoveCapturePort does on the capture list.
BVRESULT LMidiComm::RemoveRenderPort(LMidiRenderPort *port) {
  MutexLock lock(&mPortLock);
  for (uint32_t i = 0; i < mRenderPorts.GetCount(); ++i) {
    if (mRenderPorts.ElementAt(i).Get() != port)
      continue;
    RCPtr<LMidiRenderPort> removed;
    port->AdjustSelfReferenceCount(-1);
    mRenderPorts.RemoveItem(i, removed);
    return S_OK;
  }
  return E_FAIL;
}

int32_t LMidiComm::Send(const RCPtr<LRefCountedObject> &port, const RCPtr<LIBuffer> &bytes) {
  if (!bytes)
    return E_INVALIDARG;
  return Send(port, static_cast<const uint8_t *>(bytes->GetData()), bytes->GetSize());
}

int32_t LMidiComm::Send(const RCPtr<LRefCountedObject> &port, const IArray<signed char> &bytes, MidiResend resend) {
  return Send(port, reinterpret_cast<const uint8_t *>(bytes.GetData()), bytes.GetCount(), resend);
}

int32_t LMidiComm::Send(const RCPtr<LRefCountedObject> &port, const uint8_t *bytes, uint32_t length,
                        MidiResend resend) {
  // The cast gives null for anything but an output port, a capture port included, and the call
  // then ends in E_INVALIDARG.
  const RCPtr<LMidiRenderPort> render = RCPtr<LMidiRenderPort>::DynamicCast(port);
  if (!render || !bytes || length == 0)
    return E_INVALIDARG;
  const uint8_t status = bytes[0];
  if (status >= 0x80 && status != 0xF0 && status != 0xF7) {
    const int32_t needed = GetShortMessageLength(status);
    // A short message missing its data bytes would reach the device as a different message.
    if (length < static_cast<uint32_t>(needed))
      return E_INVALIDARG;
    // Bytes after the short message are not sent: 0x90 0x3C 0x40 0x00 sends three bytes and
    // returns 3 when proven, while 0x90 0x3C alone was refused above.
    return SendResult(render->Send(std::span(bytes, static_cast<size_t>(needed)), resend), needed);
  }
  // Data that starts with 0xF0, 0xF7 or a byte below 0x80 goes out at its full length, with no
  // check of its contents.
  return SendResult(render->Send(std::span(bytes, length), resend), static_cast<int32_t>(length));
}

// Must give the same value when a message is queued and when it is delivered, or mQueuedBytes
// drifts; the bytes therefore must not change in between.
size_t LMidiComm::Cost(const LMidiCaptureNotificationData &data) {
  return sizeof data + data.mBytes.GetCount() + kQueuedMessageOverhead;
}

bool LMidiComm::QueueCapturedData(const RCPtr<LMidiCaptureNotificationData> &data) {
  const size_t cost = Cost(*data);
  // The cost is added only where it fits, so that no reader sees more than the bound.
  size_t queued = mQueuedBytes.load(std::memory_order_relaxed);
  // A failed exchange reloads `queued`, so the bound is checked again against the current total.
  // The limit is 1048576: with 1048376 queued, a cost of 200 still fits and 201 is refused.
  do {
    if (queued + cost > kMaxQueuedBytes) {
      mLost.store(true, std::memory_order_relaxed);
      return false;
    }
  } while (!mQueuedBytes.compare_exchange_weak(queued, queued + cost, std::memory_order_relaxed));
  // Queued only after the cost was added, so that DoWork can never subtract it first and wrap the
  // unsigned total.
  mPool->Queue(RCPtr<LThreadWorker>(this), RCPtr<LRefCountedObject>(data), kJobPriority);
  return true;
}

int32_t LMidiComm::DoWork(const RCPtr<LRefCountedObject> &parameters) {
  const auto data = RCPtr<LMidiCaptureNotificationData>::DynamicCast(parameters);
  DistributeCapturedData(data);
  const size_t cost = Cost(*data);
  // fetch_sub returns the total before the subtraction, so equality means this was the last
  // waiting message. A total of 500 with cost 200 leaves 300 and the loss flag untouched; a total
  // of 200 empties the queue, and the flag is then cleared and acted on.
  if (mQueuedBytes.fetch_sub(cost, std::memory_order_relaxed) == cost && mLost.exchange(false))
    ReportLostCaptures();
  return 0;
}

// Runs on the delivery thread and takes the port lock to walk the list. TakeLost resets each
// port's count, so a loss is told once; ports with none are passed over.
void LMidiComm::ReportLostCaptures() {
  MutexLock lock(&mPortLock);
  for (uint32_t i = 0; i < mCapturePorts.GetCount(); ++i) {
    LMidiCapturePort &port = *mCapturePorts.ElementAt(i);
    if (const uint64_t lost = port.TakeLost())
      Platform::ReportLostMidiEvents(lost, port.GetRequestedName().ToNarrowString().GetChars());
  }
}

}  // namespace BV
