/*
 * Keeps MIDI devices, open connections and sent messages in memory, so tests can drive the
 * editor's MIDI code without hardware. A device is added to the list for its direction, and
 * opening hands out a connection if the key is found there. A fed message goes on the caller's
 * thread into the callback stored with the connection, while a sent one ends up in a log.
 * Connections hold a plain pointer to the layer and lock its mutex even in their destructors, so
 * the layer must outlive them.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "framework/midi/MidiDeviceLayer.h"

// A device layer without a MIDI system: devices are names the test adds and removes; Feed plays
// the MIDI system's receiving thread, Sent records what the editor wrote, Resends how each send
// was to treat a doubt. Every send comes to the outcome set (proven unless set otherwise).
class FakeMidiDeviceLayer : public BV::MidiDeviceLayer {
public:
  // Adds a device and returns its key (unique, so equal names stay apart).
  std::string AddDevice(BV::MidiDirection direction, const std::string &name) {
    std::lock_guard lock(mMutex);
    // The counter serves both directions and does not go back on removal: a first device "Synth"
    // gets "Synth#1", a second one of that name "Synth#2".
    const std::string key = name + "#" + std::to_string(mNextKey++);
    Devices(direction).push_back(BV::MidiDeviceInfo{name, BV::Platform::MidiApi::None, key});
    return key;
  }
  // Adds a device again under the key it had, as a keyboard plugged in again gets its port back.
  void PlugBack(BV::MidiDirection direction, const std::string &name, const std::string &key) {
    std::lock_guard lock(mMutex);
    // A connection opened under this key before the removal reports itself alive again from here
    // on, since IsAlive looks the key up at each call.
    Devices(direction).push_back(BV::MidiDeviceInfo{name, BV::Platform::MidiApi::None, key});
  }
  void RemoveDevice(BV::MidiDirection direction, const std::string &key) {
    std::lock_guard lock(mMutex);
    // Open connections stay in mInputs and in the output count; they just turn dead, because their
    // key is no longer found. An unknown key changes nothing.
    std::erase_if(Devices(direction), [&](const BV::MidiDeviceInfo &device) { return device.port == key; });
  }
  void SetListingFails(bool fails) { mListingFails = fails; }
  void SetSendOutcome(BV::MidiSendOutcome outcome) { mSendOutcome = outcome; }

  // Delivers a message to every open connection of the input device `key`.
  void Feed(const std::string &key, std::vector<uint8_t> message, uint32_t timeMs = 0) {
    // The matching inputs are gathered under the lock but called after its release: mMutex is not
    // recursive, so a callback that used the layer would otherwise deadlock. The shared pointers
    // keep the callbacks alive should a connection close in between.
    std::vector<std::shared_ptr<Input>> inputs;
    {
      std::lock_guard lock(mMutex);
      for (const auto &input : mInputs)
        if (input->mKey == key)
          inputs.push_back(input);
    }
    for (const auto &input : inputs)
      input->mCallback(std::span<const uint8_t>(message), timeMs);
  }
  int OpenInputCount() {
    std::lock_guard lock(mMutex);
    return static_cast<int>(mInputs.size());
  }
  int OpenOutputCount() {
    std::lock_guard lock(mMutex);
    return mOpenOutputs;
  }
  std::vector<std::pair<std::string, std::vector<uint8_t>>> Sent() {
    std::lock_guard lock(mMutex);
    return mSent;
  }
  std::vector<BV::MidiResend> Resends() {
    std::lock_guard lock(mMutex);
    return mResends;
  }

  bool List(BV::MidiDirection direction, std::vector<BV::MidiDeviceInfo> &devices) override {
    std::lock_guard lock(mMutex);
    const auto &listed = Devices(direction);
    if (mListingFails) {
      // A failing listing still hands over up to one device, so the caller sees an incomplete list
      // together with the false: three devices give one, none gives none. The min keeps the range
      // inside an empty list.
      devices.assign(listed.begin(), listed.begin() + std::min<size_t>(1, listed.size()));
      return false;
    }
    devices = listed;
    return true;
  }

  std::unique_ptr<BV::MidiInputConnection> OpenInput(const BV::MidiDeviceInfo &device,
                                                     BV::MidiReceiveCallback callback) override {
    std::lock_guard lock(mMutex);
    if (!Has(mInputDevices, device.port))
      return nullptr;
    // Shared between the layer, where Feed looks for it, and the connection, whose destructor
    // takes it out again.
    auto input = std::make_shared<Input>(Input{device.port, std::move(callback)});
    mInputs.push_back(input);
    return std::make_unique<InputConnection>(this, input);
  }

  std::unique_ptr<BV::MidiOutputConnection> OpenOutput(const BV::MidiDeviceInfo &device) override {
    std::lock_guard lock(mMutex);
    if (!Has(mOutputDevices, device.port))
      return nullptr;
    ++mOpenOutputs;
    return std::make_unique<OutputConnection>(this, device.port);
  }

private:
  struct Input {
    std::string mKey;
    BV::MidiReceiveCallback mCallback;
  };

  class InputConnection : public BV::MidiInputConnection {
  public:
    InputConnection(FakeMidiDeviceLayer *layer, std::shared_ptr<Input> input) : mLayer(layer), mInput(input) {}
    ~InputConnection() override {
      std::lock_guard lock(mLayer->mMutex);
      // Compares pointers, not keys, so a second connection to the same device stays open.
      std::erase(mLayer->mInputs, mInput);
    }
    bool IsAlive() const override {
      std::lock_guard lock(mLayer->mMutex);
      return Has(mLayer->mInputDevices, mInput->mKey);
    }

  private:
    FakeMidiDeviceLayer *mLayer;
    std::shared_ptr<Input> mInput;
  };

  class OutputConnection : public BV::MidiOutputConnection {
  public:
    OutputConnection(FakeMidiDeviceLayer *layer, std::string key) : mLayer(layer), mKey(std::move(key)) {}
    ~OutputConnection() override {
      std::lock_guard lock(mLayer->mMutex);
      --mLayer->mOpenOutputs;
    }
    bool IsAlive() const override {
      std::lock_guard lock(mLayer->mMutex);
      return Has(mLayer->mOutputDevices, mKey);
    }
    BV::MidiSendOutcome Send(std::span<const uint8_t> message, BV::MidiResend resend) override {
      std::lock_guard lock(mLayer->mMutex);
      const BV::MidiSendOutcome outcome = mLayer->mSendOutcome;
      // A send that is set to fail, or whose device is gone, leaves nothing in the logs. Otherwise
      // mSent and mResends each grow by one, so equal indexes belong to the same send.
      if (outcome == BV::MidiSendOutcome::kNotWritten || !Has(mLayer->mOutputDevices, mKey))
        return BV::MidiSendOutcome::kNotWritten;
      mLayer->mSent.emplace_back(mKey, std::vector<uint8_t>(message.begin(), message.end()));
      mLayer->mResends.push_back(resend);
      return outcome;
    }

  private:
    FakeMidiDeviceLayer *mLayer;
    std::string mKey;
  };

  static bool Has(const std::vector<BV::MidiDeviceInfo> &devices, const std::string &key) {
    return std::any_of(devices.begin(), devices.end(), [&](const auto &device) { return device.port == key; });
  }
  // Takes no lock itself: the callers already hold mMutex.
  std::vector<BV::MidiDeviceInfo> &Devices(BV::MidiDirection direction) {
    return direction == BV::MidiDirection::Input ? mInputDevices : mOutputDevices;
  }

  mutable std::mutex mMutex;
  int mNextKey = 1;
  bool mListingFails = false;
  BV::MidiSendOutcome mSendOutcome = BV::MidiSendOutcome::kProven;
  std::vector<BV::MidiDeviceInfo> mInputDevices;
  std::vector<BV::MidiDeviceInfo> mOutputDevices;
  std::vector<std::shared_ptr<Input>> mInputs;
  int mOpenOutputs = 0;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> mSent;
  std::vector<BV::MidiResend> mResends;
};
