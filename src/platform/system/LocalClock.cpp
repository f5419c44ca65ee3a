/*
 * Reads the real-time clock once and splits it into local calendar fields, so all fields describe
 * the same instant.
 */
#include "platform/system/LocalClock.h"

#include <time.h>

namespace BV::Platform {

LocalDateTime GetLocalDateTime() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  // tm counts years from 1900 and months from 0.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_wday, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec,  int(now.tv_nsec / 1000000)};
}

}  // namespace BV::Platform
