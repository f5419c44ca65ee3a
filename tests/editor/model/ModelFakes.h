/*
 * Stands in for both sides of a root module: the listener that hears about parameter changes and
 * the link that would talk to a device. A test passes the recorder's callback with the recorder as
 * user data, and the communication, to the root's Initialize. It then acts on modules and compares
 * the change list and the call strings with what it expects. Result fields and the hook are plain
 * members, so a test sets them before the action they should affect.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "editor/model/DeviceCommunicationBase.h"
#include "editor/model/ParamLayout.h"
#include "editor/model/RootModule.h"
#include "support/ThrowText.h"
#include "support/VariantBuilders.h"

namespace ModelTest {

using BV::Test::Byte;

// Records what the root module reports through its change callback.
struct ChangeRecorder {
  struct Change {
    int32_t id;
    BV::Variant qualifier;
    BV::Variant value;
    int32_t flag;
    uint32_t count;  // the number of elements of the change array
  };

  // Casts the user data back unchecked, so the callback must be registered together with a
  // ChangeRecorder. It reads element 0 without a check, so the array must not be empty; further
  // elements show up only in the stored count.
  static int32_t Callback(void *userData, const BV::Array<BV::ParamValue> &changes, int32_t flag) {
    auto *recorder = static_cast<ChangeRecorder *>(userData);
    const BV::ParamValue &change = changes.ElementAt(0);
    recorder->mChanges.push_back({change.mId, change.mQualifier, change.mValue, flag, changes.GetCount()});
    if (recorder->mOnChange)
      recorder->mOnChange(change.mId);
    return 0;
  }

  std::vector<Change> mChanges;
  // Called with the id of each change, after it is recorded.
  void (*mOnChange)(int32_t id) = nullptr;
};

// A device communication that records the calls the root module and the modules make on it.
class RecordingCommunication : public LDeviceCommunicationBase {
public:
  static BV::RCPtr<RecordingCommunication> Create() {
    return BV::RCPtr<RecordingCommunication>(new RecordingCommunication);
  }

  int32_t GetInterfaceVersion() const override { return 1; }
  void SetDeliveryEnabled(bool enabled) override {
    // Logged before the base runs, so a call the base makes on this object is listed after this
    // one.
    mCalls.push_back(enabled ? "SetDeliveryEnabled(true)" : "SetDeliveryEnabled(false)");
    LDeviceCommunicationBase::SetDeliveryEnabled(enabled);
  }
  void Start() override { mCalls.push_back("Start"); }
  int32_t ConnectDevice(const BV::Variant &device) override {
    mCalls.push_back("ConnectDevice(" + std::to_string(device.GetInt32()) + ")");
    return mConnectResult;
  }
  int32_t DisconnectDevice() override {
    mCalls.push_back("DisconnectDevice");
    return 0;
  }
  int32_t RequestParamRanges(const BV::ParamRanges &ranges) override {
    int32_t first = 0;
    int32_t count = 0;
    // Just the first range is spelled out, after the number of ranges: one range of 133 ids from 0
    // gives "RequestParamRanges(1: 0,133)".
    ranges.GetRange(0, first, count);
    mCalls.push_back("RequestParamRanges(" + std::to_string(ranges.GetListCount()) + ": " + std::to_string(first) +
                     "," + std::to_string(count) + ")");
    return 0;
  }
  int32_t RequestParamValuesFor(const BV::ParamDescriptor &descriptor) override {
    // The qualifier appears as its type code, not its value.
    mCalls.push_back("RequestParamValuesFor(" + std::to_string(descriptor.mId) + "," +
                     std::to_string(descriptor.mQualifier.GetType()) + ")");
    return 0;
  }
  int32_t SetParamValue(const BV::ParamDescriptor &descriptor, const BV::Variant &value) override {
    // Loopback writes go to the base unlogged, and mSetResult does not affect their result.
    if (descriptor.mId == BV::ParamLayout::kLoopbackId)
      return LDeviceCommunicationBase::SetParamValue(descriptor, value);
    mCalls.push_back("SetParamValue(" + std::to_string(descriptor.mId) + "," + std::to_string(value.GetInt32()) +
                     ")");
    return mSetResult;
  }

  std::vector<std::string> mCalls;
  int32_t mConnectResult = 0;
  int32_t mSetResult = 0;

protected:
  RecordingCommunication() = default;
  ~RecordingCommunication() override = default;
};

}  // namespace ModelTest
