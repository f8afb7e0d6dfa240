// TimeUtil: everything measured from 1970-01-01 00:00:00 UTC.
#include "app/TimeUtil.h"

#include <ctime>

using System::DateTime;
using System::DateTimeKind;
using System::TimeSpan;

// Converts between tick-based dates, epoch milliseconds and pattern texts, with this origin as the
// common zero point. The Format overloads form a chain: milliseconds become a span, the span is
// added to the origin, and the resulting date is written out. FormatLocalTime enters the same
// chain after shifting the span by the local zone's offset.
const DateTime TimeUtil::Jan1St1970 = DateTime(DateTime::UnixEpochTicks, DateTimeKind::Utc);

int64_t TimeUtil::Milliseconds() { return DateToMilliseconds(DateTime::UtcNow()); }

int64_t TimeUtil::Seconds() {
  return (DateTime::UtcNow().ticks - DateTime::UnixEpochTicks) / TimeSpan::TicksPerSecond;
}

TimeSpan TimeUtil::LocalTimeZoneOffset() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  if (!localtime_r(&now, &tm)) return TimeSpan::Zero;
  // tm_gmtoff counts seconds east of UTC, daylight saving included, so a zone two hours ahead
  // gives 7200 and a positive span.
  return TimeSpan::FromTicks(static_cast<int64_t>(tm.tm_gmtoff) * TimeSpan::TicksPerSecond);
}

int64_t TimeUtil::DateToMilliseconds(const DateTime& date) {
  // Division truncates toward zero, for dates before 1970 too.
  return (date.ticks - DateTime::UnixEpochTicks) / TimeSpan::TicksPerMillisecond;
}

DateTime TimeUtil::MillisecondsToDate(int64_t milliseconds) {
  DateTime date = Jan1St1970.AddMilliseconds(static_cast<double>(milliseconds));
  date.kind = DateTimeKind::Utc;
  return date;
}

int64_t TimeUtil::EndMillseconds(int64_t milliseconds) { return DateToMilliseconds(MillisecondsToDate(milliseconds)); }

DateTime TimeUtil::ChangeDateTime(const DateTime&, int32_t year, int32_t month, int32_t day, int32_t hour,
                                  int32_t minute, int32_t second) {
  return DateTime(year, month, day, hour, minute, second, 0, DateTimeKind::Unspecified);
}

// Keeps the calendar day and replaces the time of day; milliseconds become 0 and the date's kind
// is dropped.
DateTime TimeUtil::ChangeDateTime(const DateTime& date, int32_t hour, int32_t minute, int32_t second) {
  return DateTime(date.Year(), date.Month(), date.Day(), hour, minute, second, 0, DateTimeKind::Unspecified);
}

std::string TimeUtil::Format(const DateTime& date, const std::string& pattern) { return date.ToString(pattern); }

std::string TimeUtil::Format(const TimeSpan& span, const std::string& pattern) {
  return Format(Jan1St1970.Add(span), pattern);
}

std::string TimeUtil::Format(int64_t milliseconds, const std::string& pattern) {
  return Format(TimeSpan::FromTicks(milliseconds * TimeSpan::TicksPerMillisecond), pattern);
}

std::string TimeUtil::FormatLocalTime(int64_t milliseconds, const std::string& pattern) {
  TimeSpan span = TimeSpan::FromTicks(milliseconds * TimeSpan::TicksPerMillisecond);
  // The date itself is moved, since Format knows no zone: with an offset of two hours, 0
  // milliseconds is written as 02:00 on 1970-01-01.
  return Format(span.Add(LocalTimeZoneOffset()), pattern);
}
