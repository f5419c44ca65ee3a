#pragma once

namespace BV::Platform {

// The local date and time as the calendar shows it.
struct LocalDateTime {
  int year = 0;
  int month = 0;      // 1 to 12
  int dayOfWeek = 0;  // 0 Sunday to 6 Saturday
  int day = 0;        // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int milliseconds = 0;
};

// Now, in the local time zone.
LocalDateTime GetLocalDateTime();

}  // namespace BV::Platform
