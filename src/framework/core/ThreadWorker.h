#pragma once

#include <cstdint>

#include "framework/core/RefCountedObject.h"

namespace BV {

// Work that a threader runs on its own thread.
class LThreadWorker : public virtual LRefCountedObject {
public:
  virtual int32_t DoWork(const RCPtr<LRefCountedObject> &parameters) = 0;

protected:
  ~LThreadWorker() override = default;
};

// Runs the worker's DoWork on a threader's thread. An exception that leaves DoWork is reported on
// the debug log and answered with E_FAIL, so that the threader goes on serving jobs.
int32_t RunThreadWorker(LThreadWorker &worker, const RCPtr<LRefCountedObject> &parameters);

}  // namespace BV
