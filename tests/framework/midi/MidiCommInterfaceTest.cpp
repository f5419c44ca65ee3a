/*
 * Checks the way of captured MIDI messages from a fake device to the editor's subscribers:
 * assembly of SysEx, order, filters, unsubscribing during delivery and the bound on waiting
 * messages. A fed message enters the comm object on the test's thread and reaches the recorders on
 * another one, so a test cannot look at the result straight away. It subscribes first, feeds its
 * messages, feeds a marker last and then waits for that marker in each recorder. The recorders
 * share one mutex and one list that shows in which order they were called.
 */
#include "framework/midi/MidiCommInterface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FakeMidiDeviceLayer.h"
#include "framework/midi/MidiCapturePort.h"
#include "framework/midi/MidiComm.h"
#include "framework/notification/NotificationClient.h"

namespace {

using BV::MidiDirection;
using BV::RCPtr;

// A real-time status is a whole message in one byte and may come inside a SysEx, so it passes
// without disturbing what is being collected.
constexpr uint8_t kMarker = 0xFE;  // active sensing: marks the end of what a test fed

// Records every captured message it receives.
class Recorder : public BV::LNotificationClient {
public:
  struct Received {
    std::vector<uint8_t> bytes;
    uint32_t timeStamp;
    std::u16string portName;
    // Kept to compare identity, not to be followed: it holds no reference, so the notification may
    // be gone by the time a test looks.
    const BV::LNotification *notification;
    std::thread::id thread;
  };

  static RCPtr<Recorder> Create() { return RCPtr<Recorder>(new Recorder); }

  BVRESULT OnNotification(const RCPtr<BV::LNotificationDistributor> &sender,
                          const RCPtr<BV::LNotification> &notification) override {
    // The cast relies on the recorder being subscribed to kMidiDataCaptured alone, whose
    // notifications carry this type of data.
    const auto data = RCPtr<BV::LMidiCaptureNotificationData>::DynamicCast(notification->mData);
    const auto *bytes = reinterpret_cast<const uint8_t *>(data->mBytes.GetData());
    {
      std::lock_guard lock(mMutex);
      mReceived.push_back(Received{std::vector<uint8_t>(bytes, bytes + data->mBytes.GetCount()), data->mTimeStamp,
                                   data->mPortName.GetChars(), notification.Get(), std::this_thread::get_id()});
      mOrder.push_back(this);
    }
    mChanged.notify_all();
    // Runs after the lock is released, so a handler may block or unsubscribe without holding up
    // the other recorders or the test. The message is already recorded by then.
    if (mOnReceive)
      mOnReceive(sender);
    return S_OK;
  }

  // What arrived before the marker; fails when the marker does not come.
  std::vector<Received> UntilMarker() {
    std::unique_lock lock(mMutex);
    // The marker must be the last message received, so a test feeds nothing between Mark and this
    // wait; a later message would hide the marker until the time runs out.
    const bool marked = mChanged.wait_for(lock, std::chrono::seconds(10), [&] {
      return !mReceived.empty() && mReceived.back().bytes == std::vector<uint8_t>{kMarker};
    });
    EXPECT_TRUE(marked);
    // With the marker there, {note, marker} gives {note}; after a timeout everything received is
    // returned. The clear below lets the next round start empty.
    std::vector<Received> received(mReceived.begin(), mReceived.end() - (marked ? 1 : 0));
    mReceived.clear();
    return received;
  }

  // To be set before the first Feed, as the delivery thread reads it without a lock.
  std::function<void(const RCPtr<BV::LNotificationDistributor> &)> mOnReceive;
  // Static because it also guards mOrder, which all recorders append to; each recorder's condition
  // variable waits on this same mutex.
  static inline std::mutex mMutex;
  static inline std::vector<const Recorder *> mOrder;

private:
  std::condition_variable mChanged;
  std::vector<Received> mReceived;
};

class RefuseAll : public BV::LIMidiFilter {
public:
  bool Accept(const signed char *, uint32_t) override { return false; }
};

class MidiCaptureFixture : public ::testing::Test {
protected:
  void SetUp() override {
    // The device has to exist before the port is opened, since the port is looked up by name.
    mKey = mLayer->AddDevice(MidiDirection::Input, "MIDIIN2 (Ferros S Rev2)");
    ASSERT_EQ(mComm->OpenInputPort(u"MIDIIN2 (Ferros S Rev2)", mPort), S_OK);
    std::lock_guard lock(Recorder::mMutex);
    // The list is static and would otherwise still hold the calls of the test before.
    Recorder::mOrder.clear();
  }
  void TearDown() override {
    for (auto &recorder : mRecorders)
      recorder->UnsubscribeAll();
  }
  RCPtr<Recorder> Subscribe() {
    auto recorder = Recorder::Create();
    recorder->Subscribe(RCPtr<BV::LNotificationDistributor>(mComm), BV::kMidiDataCaptured);
    mRecorders.push_back(recorder);
    return recorder;
  }
  void Feed(std::vector<uint8_t> message, uint32_t timeMs = 0) { mLayer->Feed(mKey, std::move(message), timeMs); }
  void Mark() { Feed({kMarker}); }

  // Declared before mComm, whose initializer uses it.
  std::shared_ptr<FakeMidiDeviceLayer> mLayer = std::make_shared<FakeMidiDeviceLayer>();
  RCPtr<BV::LMidiCommInterface> mComm = BV::LMidiCommInterface::Create(mLayer);
  std::string mKey;
  RCPtr<BV::LMidiCapturePort> mPort;
  std::vector<RCPtr<Recorder>> mRecorders;
};

std::vector<std::vector<uint8_t>> BytesOf(const std::vector<Recorder::Received> &received) {
  std::vector<std::vector<uint8_t>> bytes;
  for (const auto &r : received)
    bytes.push_back(r.bytes);
  return bytes;
}

TEST_F(MidiCaptureFixture, MessagesReachTheSubscriberInOrderOnTheDeliveryThread) {
  auto recorder = Subscribe();
  // The five messages cover three, two and one byte, a system common message and a SysEx. Each has
  // a time stamp of its own, so a mix-up would show.
  Feed({0x90, 0x3C, 0x64}, 17);
  Feed({0xC5, 0x10}, 18);
  Feed({0xF1, 0x23}, 19);
  Feed({0xF8}, 20);
  Feed({0xF0, 0x01, 0x02, 0xF7}, 21);
  Mark();
  const auto received = recorder->UntilMarker();
  ASSERT_EQ(received.size(), 5u);
  EXPECT_EQ(BytesOf(received), (std::vector<std::vector<uint8_t>>{
                                   {0x90, 0x3C, 0x64}, {0xC5, 0x10}, {0xF1, 0x23}, {0xF8}, {0xF0, 0x01, 0x02, 0xF7}}));
  EXPECT_EQ(received[0].timeStamp, 17u);
  EXPECT_EQ(received[3].timeStamp, 20u);
  EXPECT_EQ(received[4].timeStamp, 0u);  // SysEx carries no time stamp
  EXPECT_EQ(received[0].portName, u"MIDIIN2 (Ferros S Rev2)");
  // Feed calls the layer's callback on this thread, so a different id proves that the message was
  // handed over.
  for (const auto &r : received)
    EXPECT_NE(r.thread, std::this_thread::get_id());
}

TEST_F(MidiCaptureFixture, SysExIsCollectedSoundly) {
  auto recorder = Subscribe();
  struct Case {
    const char *what;
    std::vector<std::vector<uint8_t>> fed;
    std::vector<std::vector<uint8_t>> delivered;
  } cases[] = {
      {"in pieces", {{0xF0, 0x01}, {0x02, 0x03}, {0x04, 0xF7}}, {{0xF0, 0x01, 0x02, 0x03, 0x04, 0xF7}}},
      {"a new start drops the unfinished one", {{0xF0, 0x01}, {0xF0, 0x02, 0xF7}}, {{0xF0, 0x02, 0xF7}}},
      {"real-time inside it", {{0xF0, 0x01}, {0xF8}, {0x02, 0xF7}}, {{0xF8}, {0xF0, 0x01, 0x02, 0xF7}}},
      {"another status ends it unfinished", {{0xF0, 0x01}, {0x90, 0x3C, 0x64}, {0x02, 0xF7}}, {{0x90, 0x3C, 0x64}}},
      {"a piece without a start", {{0x01, 0x02, 0xF7}}, {}},
  };
  // One recorder serves all cases: UntilMarker empties it, and each case ends its feed with 0xF7,
  // so no unfinished SysEx reaches the next one. In the real-time case 0xF8 is delivered at once
  // while F0 01 still waits for 02 F7, which is why it comes out first.
  for (const Case &c : cases) {
    for (const auto &message : c.fed)
      Feed(message);
    Mark();
    EXPECT_EQ(BytesOf(recorder->UntilMarker()), c.delivered) << c.what;
  }
}

TEST_F(MidiCaptureFixture, AnEndlessSysExIsDroppedAtItsCap) {
  auto recorder = Subscribe();
  const uint32_t cap = BV::MidiMessageAssembler::kMaxSysExLength;
  // One byte short of the cap, so the two bytes fed next would make cap + 1, while the single 0xF7
  // appended later makes exactly cap.
  std::vector<uint8_t> start(cap - 1, 0x11);
  start[0] = 0xF0;
  Feed(start);
  Feed({0x22, 0xF7});  // one byte too many: dropped
  Feed({0x33, 0xF7});  // nothing pending any more
  start.push_back(0xF7);
  Feed(start);  // exactly at the cap: delivered
  Mark();
  const auto received = recorder->UntilMarker();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].bytes.size(), cap);
}

TEST_F(MidiCaptureFixture, FiltersAndSubscriberOrder) {
  auto first = Subscribe();
  auto refusing = Subscribe();
  auto last = Subscribe();
  // The filter belongs to one subscriber, named by its pointer; the other two go on receiving.
  mComm->SetFilter(refusing.Get(), RCPtr<BV::LIMidiFilter>(new RefuseAll));
  RCPtr<BV::LIMidiFilter> filter;
  mComm->GetFilter(filter, refusing.Get());
  EXPECT_TRUE(filter);
  Feed({0x90, 0x3C, 0x64});
  Mark();
  const auto fromFirst = first->UntilMarker();
  const auto fromLast = last->UntilMarker();
  ASSERT_EQ(fromFirst.size(), 1u);
  ASSERT_EQ(fromLast.size(), 1u);
  // Both subscribers are handed the same notification object, not a copy each.
  EXPECT_EQ(fromFirst[0].notification, fromLast[0].notification);
  {
    std::lock_guard lock(Recorder::mMutex);
    ASSERT_GE(Recorder::mOrder.size(), 2u);
    // The latest subscriber is called first. The refusing one subscribed between these two, so its
    // absence here shows that the filter held.
    EXPECT_EQ(Recorder::mOrder[0], last.Get());
    EXPECT_EQ(Recorder::mOrder[1], first.Get());
  }
  // Removing the filter lets the subscriber receive again.
  mComm->SetFilter(refusing.Get(), RCPtr<BV::LIMidiFilter>());
  mComm->GetFilter(filter, refusing.Get());
  EXPECT_FALSE(filter);
  Feed({0xC5, 0x10});
  Mark();
  // Neither the first note nor the first marker got past the filter, so this is all the recorder
  // has ever received.
  EXPECT_EQ(BytesOf(refusing->UntilMarker()), (std::vector<std::vector<uint8_t>>{{0xC5, 0x10}}));
}

TEST_F(MidiCaptureFixture, ASubscriberLeavingInItsHandlerSkipsNobody) {
  auto first = Subscribe();
  auto leaving = Subscribe();
  auto last = Subscribe();
  // Captures a plain pointer, as a counted one stored in the recorder's own member would keep it
  // alive for good; mRecorders holds the reference meanwhile.
  leaving->mOnReceive = [leaving = leaving.Get()](const RCPtr<BV::LNotificationDistributor> &sender) {
    leaving->Unsubscribe(sender, BV::kMidiDataCaptured);
  };
  Feed({0x90, 0x3C, 0x64});
  Mark();
  EXPECT_EQ(first->UntilMarker().size(), 1u);
  EXPECT_EQ(last->UntilMarker().size(), 1u);
  std::lock_guard lock(Recorder::mMutex);
  // first, leaving, last for the message; then first and last for the marker.
  EXPECT_EQ(Recorder::mOrder.size(), 5u);
}

// A subscriber holds the delivery thread up while the device floods the port: the messages that
// wait keep to their bound, what finds no room is dropped and counted, the loss is told in one
// line once the delivery has caught up, and what comes after is delivered again.
TEST_F(MidiCaptureFixture, AFloodWhileTheDeliveryIsHeldUpTakesBoundedMemory) {
  auto recorder = Subscribe();
  std::promise<void> release;
  // Shared because the handler waits on it again for each message; once the promise is set, those
  // waits return at once.
  std::shared_future<void> released = release.get_future().share();
  recorder->mOnReceive = [released](const RCPtr<BV::LNotificationDistributor> &) { released.wait(); };
  const std::vector<uint8_t> note = {0x90, 0x3C, 0x64};
  const auto comm = RCPtr<BV::LMidiComm>::DynamicCast(mComm);
  // Built with the same port name and bytes as the fed notes, so that Cost comes out the same for
  // both.
  const auto sample = BV::LMidiCaptureNotificationData::Create(u"MIDIIN2 (Ferros S Rev2)", nullptr);
  sample->Append(note);
  // Held or waiting, this many notes fit; the first is held up in its delivery.
  const size_t fit = BV::LMidiComm::kMaxQueuedBytes / BV::LMidiComm::Cost(*sample);
  constexpr size_t kLost = 1000;

  for (size_t i = 0; i < fit + kLost; ++i)
    Feed(note);
  // The note held in the handler still counts here, so the total is that of all the notes that
  // fit. The division above rounds down: with room for 100 and a cost of 30, three fit and 90 are
  // in use.
  EXPECT_EQ(comm->GetQueuedBytes(), fit * BV::LMidiComm::Cost(*sample));
  // Has to start before the release, because the line about the loss is written once the delivery
  // catches up.
  testing::internal::CaptureStderr();
  release.set_value();
  // Polls for up to 1000 times 10 ms, which is 10 seconds. The marker follows only after that, so
  // that it finds room in the queue.
  for (int i = 0; i < 1000 && comm->GetQueuedBytes() != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  Mark();
  EXPECT_EQ(recorder->UntilMarker().size(), fit);
  // Comparing the whole output also proves that the loss is told once and not per message.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "MIDI: " + std::to_string(kLost) +
                " events to the editor's port \"MIDIIN2 (Ferros S Rev2)\" were lost: they came faster than the "
                "editor took them\n");
}

TEST(MidiCapture, WithoutSubscribersNothingIsDelivered) {
  auto comm = BV::LMidiCommInterface::Create(std::make_shared<FakeMidiDeviceLayer>());
  EXPECT_EQ(comm->DistributeCapturedData(BV::LMidiCaptureNotificationData::Create(u"x", nullptr)), S_FALSE);
}

}  // namespace
