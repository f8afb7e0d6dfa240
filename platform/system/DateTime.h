// System.DateTime: 100-nanosecond ticks from 0001-01-01 with a kind (unspecified, UTC, local), its fields, the
// arithmetic the application needs and the custom date-and-time patterns in the invariant culture.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system/TimeSpan.h"
#include "platform/system/Type.h"
#include "platform/system/ValueRules.h"

namespace System {

enum class DateTimeKind : int32_t { Unspecified = 0, Utc = 1, Local = 2 };
DRUNE_ENUM("System", DateTimeKind);

struct DateTime {
  DRUNE_STRUCT("System", DateTime);

  static constexpr int64_t MinTicks = 0;
  static constexpr int64_t MaxTicks = 3155378975999999999;  // 9999-12-31 23:59:59.9999999
  static constexpr int64_t UnixEpochTicks = 621355968000000000;

  int64_t ticks = 0;
  DateTimeKind kind = DateTimeKind::Unspecified;

  constexpr DateTime() = default;
  // ArgumentOutOfRangeException outside the range.
  explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  // ArgumentOutOfRangeException for fields that form no valid date or time.
  DateTime(int32_t year, int32_t month, int32_t day, int32_t hour = 0, int32_t minute = 0, int32_t second = 0,
           int32_t millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);

  static DateTime UtcNow();
  static bool IsLeapYear(int32_t year);
  // ArgumentOutOfRangeException for a month outside 1..12.
  static int32_t DaysInMonth(int32_t year, int32_t month);

  int64_t Ticks() const { return ticks; }
  DateTimeKind Kind() const { return kind; }
  int32_t Year() const;
  int32_t Month() const;
  int32_t Day() const;
  int32_t DayOfWeek() const;  // 0 Sunday .. 6 Saturday
  int32_t Hour() const { return static_cast<int32_t>((ticks / TimeSpan::TicksPerHour) % 24); }
  int32_t Minute() const { return static_cast<int32_t>((ticks / TimeSpan::TicksPerMinute) % 60); }
  int32_t Second() const { return static_cast<int32_t>((ticks / TimeSpan::TicksPerSecond) % 60); }

  // ArgumentOutOfRangeException when the result leaves the range.
  DateTime Add(const TimeSpan& span) const;
  DateTime AddMilliseconds(double value) const;
  TimeSpan Subtract(const DateTime& other) const { return TimeSpan::FromTicks(ticks - other.ticks); }

  // Equality is of the instant's ticks only, as the base library compares dates.
  bool operator==(const DateTime& other) const { return ticks == other.ticks; }
  int32_t GetHashCode() const { return IntegerHash(ticks); }

  // "yyyy-MM-dd HH:mm:ss" style custom patterns of the invariant culture: y..yyyyy, M..MMMM, d..dddd, h, hh, H,
  // HH, m, mm, s, ss, f..fffffff, F..FFFFFFF, t, tt, g, K, z..zzz, ':' and '/', quoted and escaped literals, and
  // '%' before a lone specifier. The offset of z and K is that of the local zone for a local or unspecified
  // date; K is empty for unspecified, "Z" for UTC. A one-letter pattern is a standard one: only "d", "D", "T",
  // "t", "s", "u", "o"/"O", "f", "F", "g", "G" are known; FormatException for any other single letter and for an
  // unterminated quote or a trailing backslash.
  std::string ToString(std::string_view pattern) const;
  // "MM/dd/yyyy HH:mm:ss", as the invariant culture writes a date.
  std::string ToString() const;
};

}  // namespace System
