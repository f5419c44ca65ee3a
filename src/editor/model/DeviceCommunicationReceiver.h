#pragma once

#include <cstdint>

#include "editor/model/ParamValues.h"

// Where the device communication hands the batches of values that arrive from a device (or
// that a loopback write posts back).
class DeviceCommunicationReceiver {
public:
  // Called on the device communication's delivery thread, or at once on the writer's thread for
  // a loopback.
  virtual void ReceiveParamValues(const BV::ParamValues &values) = 0;
  // Not used by the device communication of this system.
  virtual int32_t Receive2(intptr_t a, intptr_t b, intptr_t c) = 0;

protected:
  ~DeviceCommunicationReceiver() = default;
};
