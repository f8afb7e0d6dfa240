// TimeUtil: epoch milliseconds and seconds, dates to and from them, and date texts in the invariant culture.
#pragma once

#include <cstdint>
#include <string>

#include "platform/system/DateTime.h"
#include "platform/system/TimeSpan.h"

class TimeUtil {
public:
  TimeUtil() = delete;

  static constexpr int32_t OneDaySecond = 86400000;
  static constexpr int32_t Halfhour = 1800000;
  static const System::DateTime Jan1St1970;

  static int64_t Milliseconds();
  static int64_t Seconds();
  // The local zone's offset from UTC now (TZ decides).
  static System::TimeSpan LocalTimeZoneOffset();

  // The kind is not looked at.
  static int64_t DateToMilliseconds(const System::DateTime& date);
  static System::DateTime MillisecondsToDate(int64_t milliseconds);
  static int64_t EndMillseconds(int64_t milliseconds);

  // ArgumentOutOfRangeException for fields that form no date; the date argument is not used.
  static System::DateTime ChangeDateTime(const System::DateTime& date, int32_t year, int32_t month, int32_t day,
                                         int32_t hour, int32_t minute, int32_t second);
  static System::DateTime ChangeDateTime(const System::DateTime& date, int32_t hour, int32_t minute, int32_t second);

  static std::string Format(const System::DateTime& date, const std::string& pattern);
  static std::string Format(const System::TimeSpan& span, const std::string& pattern);
  static std::string Format(int64_t milliseconds, const std::string& pattern);
  static std::string FormatLocalTime(int64_t milliseconds, const std::string& pattern);
};
