/*
 * Checks that the status checker reports a watched MIDI device once when it disappears and once
 * when it comes back. The fixture plugs one input and one output into a fake layer and has the
 * checker watch both by name. A check compares the devices present with the watched names, returns
 * whether they are all there, and posts any change to the application center. Changes subscribes
 * to that center and turns what arrives into short strings, but only when Drain dispatches the
 * queue, so a test calls a check first and Drain after it.
 */
#include "framework/midi/MidiDeviceStatusChecker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FakeMidiDeviceLayer.h"
#include "framework/midi/MidiDeviceConnectionStatusChangedNotification.h"
#include "framework/notification/NotificationCenterManager.h"
#include "framework/notification/NotificationClient.h"

namespace {

using BV::MidiDirection;
using BV::RCPtr;

// Records the presence changes posted to the application center.
class Changes : public BV::LNotificationClient {
public:
  static RCPtr<Changes> Create() {
    RCPtr<Changes> changes(new Changes);
    const auto center = RCPtr<BV::LNotificationDistributor>(BV::LNotificationCenterManager::GetApplicationCenter());
    changes->Subscribe(center, BV::kMidiInputDeviceConnectionStatusChanged);
    changes->Subscribe(center, BV::kMidiOutputDeviceConnectionStatusChanged);
    return changes;
  }

  BVRESULT OnNotification(const RCPtr<BV::LNotificationDistributor> &,
                          const RCPtr<BV::LNotification> &notification) override {
    // The payload travels as a general object and has to be cast back before its name and state
    // can be read.
    const auto data = RCPtr<BV::LMidiDeviceConnectionStatusChangedNotification>::DynamicCast(notification->mData);
    // The direction is taken from the notification ID. Only two names are subscribed, so whatever
    // is not the input one is an output change.
    const bool input = notification->mID == BV::NotificationNameToID(BV::kMidiInputDeviceConnectionStatusChanged);
    mSeen.push_back(std::string(input ? "in " : "out ") + data->mName.ToNarrowString().GetChars() +
                    (data->mGone ? " gone" : " back"));
    return S_OK;
  }

  // What was posted since the last call, once the application center is drained.
  std::vector<std::string> Drain() {
    // Dispatching calls OnNotification, which fills mSeen. Taking the list out afterwards leaves
    // it empty, so a change shows up in one Drain only.
    BV::LNotificationCenterManager::GetInstance()->DispatchAll(false);
    return std::exchange(mSeen, {});
  }

private:
  std::vector<std::string> mSeen;
};

class CheckerFixture : public ::testing::Test {
protected:
  // Both devices are plugged in before a check runs, so the tests start with everything present.
  // The keys are kept for unplugging.
  void SetUp() override {
    mIn = mLayer->AddDevice(MidiDirection::Input, "MIDIIN2 (Ferros S Rev2)");
    mOut = mLayer->AddDevice(MidiDirection::Output, "MIDIOUT2 (Ferros S Rev2)");
    mChecker->SetInputDevices({u"MIDIIN2 (Ferros S Rev2)"});
    mChecker->SetOutputDevices({u"MIDIOUT2 (Ferros S Rev2)"});
  }
  // The application center is not owned by the fixture, so the recorder has to leave it before the
  // next test adds its own.
  void TearDown() override { mChanges->UnsubscribeAll(); }

  // The order of these members matters: the comm object is built on the layer, and the checker on
  // the comm object.
  std::shared_ptr<FakeMidiDeviceLayer> mLayer = std::make_shared<FakeMidiDeviceLayer>();
  RCPtr<BV::LMidiCommInterface> mComm = BV::LMidiCommInterface::Create(mLayer);
  RCPtr<BV::LMidiDeviceStatusChecker> mChecker = BV::LMidiDeviceStatusChecker::Create(mComm);
  RCPtr<Changes> mChanges = Changes::Create();
  std::string mIn, mOut;
};

TEST_F(CheckerFixture, EachChangeIsPostedOnce) {
  EXPECT_TRUE(mChecker->CheckInputDevices());
  EXPECT_TRUE(mChecker->CheckOutputDevices());
  // Finding a device present on the first check is no change, so nothing is posted.
  EXPECT_TRUE(mChanges->Drain().empty());
  // The checks hold no port open.
  EXPECT_EQ(mLayer->OpenInputCount(), 0);

  mLayer->RemoveDevice(MidiDirection::Input, mIn);
  mLayer->RemoveDevice(MidiDirection::Output, mOut);
  EXPECT_FALSE(mChecker->CheckInputDevices());
  EXPECT_FALSE(mChecker->CheckOutputDevices());
  // Posted, not sent: nothing arrives before the queue is drained.
  EXPECT_EQ(mChanges->Drain(), (std::vector<std::string>{"in MIDIIN2 (Ferros S Rev2) gone",
                                                         "out MIDIOUT2 (Ferros S Rev2) gone"}));
  // The checks still return false while the devices are away, but the state is the same as last
  // time and is not posted again.
  EXPECT_FALSE(mChecker->CheckInputDevices());
  EXPECT_FALSE(mChecker->CheckOutputDevices());
  EXPECT_TRUE(mChanges->Drain().empty());

  mLayer->AddDevice(MidiDirection::Input, "MIDIIN2 (Ferros S Rev2)");
  mLayer->AddDevice(MidiDirection::Output, "MIDIOUT2 (Ferros S Rev2)");
  EXPECT_TRUE(mChecker->CheckInputDevices());
  EXPECT_TRUE(mChecker->CheckOutputDevices());
  EXPECT_EQ(mChanges->Drain(), (std::vector<std::string>{"in MIDIIN2 (Ferros S Rev2) back",
                                                         "out MIDIOUT2 (Ferros S Rev2) back"}));
}

// The first keyboard is still plugged in. With a second one of the same name the watched name no
// longer selects one device, so the check fails and posts the same change as an unplugged
// keyboard.
TEST_F(CheckerFixture, AnAmbiguousNameCountsAsGone) {
  mLayer->AddDevice(MidiDirection::Input, "MIDIIN2 (Ferros S Rev2)");
  EXPECT_FALSE(mChecker->CheckInputDevices());
  EXPECT_EQ(mChanges->Drain(), (std::vector<std::string>{"in MIDIIN2 (Ferros S Rev2) gone"}));
}

TEST(MidiDeviceStatusChecker, AnEmptyWatchListIsAllPresent) {
  auto checker = BV::LMidiDeviceStatusChecker::Create(
      BV::LMidiCommInterface::Create(std::make_shared<FakeMidiDeviceLayer>()));
  EXPECT_TRUE(checker->CheckInputDevices());
  EXPECT_TRUE(checker->CheckOutputDevices());
  // Without a comm object no device can be found, so a watched name counts as missing and the
  // check returns false instead of failing on the null pointer.
  auto orphan = BV::LMidiDeviceStatusChecker::Create(RCPtr<BV::LMidiCommInterface>());
  orphan->SetInputDevices({u"MIDIIN2 (Ferros S Rev2)"});
  EXPECT_FALSE(orphan->CheckInputDevices());
}

}  // namespace
