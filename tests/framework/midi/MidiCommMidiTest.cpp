/*
 * Runs the MIDI comm object against a simulated keyboard over real JACK ports, once for a request
 * and its answer and once for unplugging. A message leaves through the render port, the keyboard
 * answers, and the answer comes back through the capture port to a subscriber that the test thread
 * waits on. New connections may not carry at once, so the request test first proves both
 * directions with a note. Waits have a deadline, so a lost message fails the test instead of
 * hanging it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/ArrayBufferM.h"
#include "framework/midi/MidiCapturePort.h"
#include "framework/midi/MidiComm.h"
#include "framework/midi/MidiDeviceConnectionStatusChangedNotification.h"
#include "framework/midi/MidiDeviceStatusChecker.h"
#include "framework/midi/MidiRenderPort.h"
#include "framework/notification/NotificationCenterManager.h"
#include "framework/notification/NotificationClient.h"
#include "platform/thread/Clock.h"
#include "support/MidiDeviceLookup.h"
#include "support/SimulatedKeyboard.h"

namespace {

using namespace std::chrono_literals;
using BV::RCPtr;
using BV::Test::SimulatedKeyboard;
using Bytes = std::vector<uint8_t>;

constexpr auto kWait = 5s;  // only reached when a message is lost

// Collects the captured messages, for the test thread to wait on.
class Capture : public BV::LNotificationClient {
public:
  BVRESULT OnNotification(const RCPtr<BV::LNotificationDistributor> &,
                          const RCPtr<BV::LNotification> &notification) override {
    const auto data = RCPtr<BV::LMidiCaptureNotificationData>::DynamicCast(notification->mData);
    // The buffer holds signed chars; read as unsigned, a SysEx start is 0xF0 and not -16, and
    // compares equal to the expected bytes.
    const auto *bytes = reinterpret_cast<const uint8_t *>(data->mBytes.GetData());
    std::lock_guard lock(mMutex);
    mMessages.emplace_back(bytes, bytes + data->mBytes.GetCount());
    mArrived.notify_all();
    return S_OK;
  }
  bool WaitFor(size_t count) {
    std::unique_lock lock(mMutex);
    // The condition is checked before sleeping, so messages that came earlier count too. The count
    // runs from the capture's creation, as nothing is ever removed.
    return mArrived.wait_for(lock, kWait, [&] { return mMessages.size() >= count; });
  }
  std::vector<Bytes> Messages() {
    std::lock_guard lock(mMutex);
    return mMessages;
  }

private:
  std::mutex mMutex;
  std::condition_variable mArrived;
  std::vector<Bytes> mMessages;
};

class MidiCommOnJack : public ::testing::Test {
protected:
  void SetUp() override {
    FERROS_SKIP_WITHOUT_JACK();
    BV::Platform::SetMidiApiChoice(BV::Platform::MidiApiChoice::Jack);
    // A fatal failure here keeps the test body from running without a keyboard.
    ASSERT_TRUE(mKeyboard.Plug()) << "the keyboard's JACK client could not be opened";
  }
  // Called even when SetUp skipped or failed. The choice is not tied to the fixture, so it is put
  // back for the tests that follow.
  void TearDown() override { BV::Platform::SetMidiApiChoice(BV::Platform::MidiApiChoice::Automatic); }

  // Hands a note each way over the ports just opened until it has arrived, through a capture of its
  // own (BV::Test::WaitUntilConnectionsCarry says why a first message may not arrive).
  void ExpectConnectionsCarry(const RCPtr<BV::LMidiRenderPort> &out) {
    BV::ArrayBufferM<signed char, 4> note;
    for (uint8_t byte : BV::Test::kCarriedNote)
      note.AddItem(static_cast<signed char>(byte));
    EXPECT_TRUE(BV::Test::KeyboardGetsANote(
        mKeyboard, [&] { mComm->Send(RCPtr<BV::LRefCountedObject>(out), note, BV::Platform::MidiResend::kOnDoubt); }))
        << "no note reached the keyboard through the port just opened";
    // Separate from the test's own capture, which is created later and so does not hold the notes
    // that arrived here.
    RCPtr<Capture> capture(new Capture);
    capture->Subscribe(RCPtr<BV::LNotificationDistributor>(mComm), BV::kMidiDataCaptured);
    EXPECT_TRUE(BV::Test::NoteComesBack(mKeyboard, [&] { return !capture->Messages().empty(); }))
        << "no note came back through the port just opened";
    capture->UnsubscribeAll();
  }

  SimulatedKeyboard mKeyboard;
  RCPtr<BV::LMidiCommInterface> mComm = BV::LMidiCommInterface::Create();
};

TEST_F(MidiCommOnJack, APresetRequestIsAnsweredThroughTheKeyboardsSecondPorts) {
  RCPtr<BV::LMidiCapturePort> in;
  RCPtr<BV::LMidiRenderPort> out;
  ASSERT_EQ(mComm->OpenInputPort(u"MIDIIN2 (Ferros S Rev2)", in), S_OK);
  ASSERT_EQ(mComm->OpenOutputPort(u"MIDIOUT2 (Ferros S Rev2)", out), S_OK);
  // Both ports must be open by now, since the note travels out through one and back through the
  // other.
  ExpectConnectionsCarry(out);
  RCPtr<Capture> capture(new Capture);
  capture->Subscribe(RCPtr<BV::LNotificationDistributor>(mComm), BV::kMidiDataCaptured);

  const uint8_t maker[] = {FERROS_SYSEX_MAKER_ID};
  // Nine bytes: the start, three of the maker, the model, three more and the end. A full send
  // therefore returns 9.
  const Bytes request = {0xF0, maker[0], maker[1], maker[2], mKeyboard.ModelByte(), 0x02, 0x00, 0x01, 0xF7};
  // Set before the request goes out. The answer comes in three pieces, yet the capture must see
  // one whole message, which the comparison with PresetReply checks.
  mKeyboard.SetReplyFragments(3);
  BV::ArrayBufferM<signed char, 4> bytes;
  for (uint8_t byte : request)
    bytes.AddItem(static_cast<signed char>(byte));
  // Written is enough for a request: its answer proves it arrived.
  const int32_t sent = mComm->Send(RCPtr<BV::LRefCountedObject>(out), bytes);
  EXPECT_TRUE(sent == static_cast<int32_t>(request.size()) || sent == BV::kMidiSendUnproven) << sent;
  // Has to be fatal: front() on an empty list below would be undefined.
  ASSERT_TRUE(capture->WaitFor(1));
  EXPECT_EQ(capture->Messages().front(), mKeyboard.PresetReply());
  capture->UnsubscribeAll();
}

TEST_F(MidiCommOnJack, UnpluggingAndReplugging) {
  auto checker = BV::LMidiDeviceStatusChecker::Create(mComm);
  checker->SetInputDevices({u"MIDIIN2 (Ferros S Rev2)"});
  checker->SetOutputDevices({u"MIDIOUT2 (Ferros S Rev2)"});
  // Whether both checks find the keyboard `present` within a bounded while: the PipeWire daemon
  // tells the editor's client of the keyboard's ports, and of their going, a moment later.
  const auto found = [&](bool present) {
    // A steady clock, so that a change of the system time neither shortens nor stretches the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2 * BV::Platform::kTimeScale);
    bool both = false;
    // The checks come before the deadline, so they run at least once. Both directions must agree
    // in the same round: with one port gone and the other still listed, neither found(true) nor
    // found(false) holds.
    while (!(both = checker->CheckInputDevices() == present && checker->CheckOutputDevices() == present) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return both;
  };
  EXPECT_TRUE(found(true));
  mKeyboard.Unplug();
  // The keyboard must be seen to go before it is plugged in again; otherwise the last check could
  // pass on ports that had not yet vanished.
  EXPECT_TRUE(found(false));
  ASSERT_TRUE(mKeyboard.Plug());
  EXPECT_TRUE(found(true));
  BV::LNotificationCenterManager::GetInstance()->DispatchAll(false);
}

}  // namespace
