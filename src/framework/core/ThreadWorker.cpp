/*
 * Stands between a job and its thread: an exception that escaped the thread's function would call
 * std::terminate and end the whole process, other workers included.
 */
#include "framework/core/ThreadWorker.h"

#include <exception>
#include <string>

#include "framework/core/DebugLog.h"

namespace BV {

int32_t RunThreadWorker(LThreadWorker &worker, const RCPtr<LRefCountedObject> &parameters) {
  try {
    return worker.DoWork(parameters);
  } catch (const std::exception &e) {
    DebugLog::Write(std::string("BV::LThreadWorker::DoWork : ") + e.what() + "\n");
  } catch (...) {
    DebugLog::Write("BV::LThreadWorker::DoWork : unknown exception\n");
  }
  return E_FAIL;
}

}  // namespace BV
