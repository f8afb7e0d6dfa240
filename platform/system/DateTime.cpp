// System.DateTime: civil fields from ticks, checked construction and arithmetic, and the invariant patterns.
#include "platform/system/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/system/Exception.h"

namespace System {
namespace {

// Keeps a moment as one count of 100-nanosecond ticks from 0001-01-01 and works out calendar
// fields on demand. Dividing by kTicksPerDay gives whole days, which CivilFromDays turns into
// year, month and day; DaysFromCivil goes the other way for the field constructor. The
// constructors and Add reject a count outside MinTicks to MaxTicks, and the day conversion relies
// on that range. ToString expands a one-letter pattern into a longer one and then walks it run by
// run, asking for the local zone only when an offset is to be written.
constexpr int64_t kTicksPerDay = TimeSpan::TicksPerDay;
constexpr const char* kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

[[noreturn]] void OutOfRange(const char* what) {
  throw ArgumentOutOfRangeException(std::string(what));
}

// Days from 0001-01-01 to the date (proleptic Gregorian).
int64_t DaysFromCivil(int32_t y, int32_t m, int32_t d) {
  // Counts the full years before y, with their leap days. For 2000-03-01, yy is 1999: 729635 + 499
  // - 19 + 4 = 730119, plus 59 for January and February, plus the leap day below, makes 730179.
  int64_t yy = y - 1;
  static constexpr int32_t before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  int64_t days = yy * 365 + yy / 4 - yy / 100 + yy / 400 + before[m - 1] + d - 1;
  // The table is for a common year, so the year's own leap day is added from March on.
  if (m > 2 && DateTime::IsLeapYear(y)) ++days;
  return days;
}

void CivilFromDays(int64_t days, int32_t& year, int32_t& month, int32_t& day) {
  // 400-, 100-, 4- and 1-year cycles from 0001-01-01.
  int64_t n400 = days / 146097;
  days %= 146097;
  int64_t n100 = days / 36524;
  // The last day of a 400-year cycle divides to 4, because the fourth century is one day longer.
  // Day 146096 must stay in that century to come out as 0400-12-31 rather than in year 401.
  if (n100 == 4) n100 = 3;
  // Subtracts instead of taking the remainder, which would lose the extra day after the cap above.
  days -= n100 * 36524;
  int64_t n4 = days / 1461;
  days %= 1461;
  int64_t n1 = days / 365;
  // The same cap for the 366th day of a leap year: 1460 / 365 is 4, yet the day belongs to the
  // fourth year.
  if (n1 == 4) n1 = 3;
  days -= n1 * 365;
  year = static_cast<int32_t>(n400 * 400 + n100 * 100 + n4 * 4 + n1 + 1);
  int32_t m = 1;
  while (true) {
    int32_t len = DateTime::DaysInMonth(year, m);
    if (days < len) break;
    days -= len;
    ++m;
  }
  month = m;
  day = static_cast<int32_t>(days) + 1;
}

// The local zone's offset from UTC, in seconds, at the instant given in UTC ticks.
int64_t LocalOffsetSeconds(int64_t utcTicks) {
  std::time_t t = static_cast<std::time_t>((utcTicks - DateTime::UnixEpochTicks) / TimeSpan::TicksPerSecond);
  std::tm tm{};
  // A failed lookup counts as UTC. tm_gmtoff is positive east of Greenwich and includes daylight
  // saving time.
  if (!localtime_r(&t, &tm)) return 0;
  return tm.tm_gmtoff;
}

// Width is a minimum for the digits alone: the sign comes before the zeros and is not counted, so
// -5 at width 2 gives "-05", and longer numbers are not cut.
void Pad(std::string& out, int64_t value, int width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (value < 0) out += '-';
  for (int i = static_cast<int>(digits.size()); i < width; ++i) out += '0';
  out += digits;
}

// Length of the run of equal characters starting at i, at least 1; i must lie inside the pattern.
size_t RepeatCount(std::string_view p, size_t i) {
  size_t n = 1;
  while (i + n < p.size() && p[i + n] == p[i]) ++n;
  return n;
}

void AppendOffset(std::string& out, int64_t seconds, size_t count) {
  out += seconds < 0 ? '-' : '+';
  // Splitting the absolute value keeps the sign out of the minutes: -12600 seconds gives 3 and 30,
  // written "-3", "-03" or "-03:30" for a count of 1, 2 or 3.
  int64_t a = seconds < 0 ? -seconds : seconds;
  int64_t hours = a / 3600, minutes = (a / 60) % 60;
  if (count == 1) {
    out += std::to_string(hours);
  } else {
    Pad(out, hours, 2);
    if (count >= 3) {
      out += ':';
      Pad(out, minutes, 2);
    }
  }
}

}  // namespace

DateTime::DateTime(int64_t t, DateTimeKind k) : ticks(t), kind(k) {
  if (t < MinTicks || t > MaxTicks) OutOfRange("Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
}

DateTime::DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                   int32_t millisecond, DateTimeKind k)
    : kind(k) {
  // The month test has to come before DaysInMonth, which would otherwise throw its own message for
  // a bad month.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    OutOfRange("Year, Month, and Day parameters describe an un-representable DateTime.");
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    OutOfRange("Hour, Minute, and Second parameters describe an un-representable DateTime.");
  if (millisecond < 0 || millisecond > 999) OutOfRange("Valid values are between 0 and 999, inclusive.");
  ticks = DaysFromCivil(year, month, day) * kTicksPerDay + hour * TimeSpan::TicksPerHour +
          minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond +
          millisecond * TimeSpan::TicksPerMillisecond;
}

DateTime DateTime::UtcNow() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  // 100 nanoseconds make one tick; the system clock counts from the Unix epoch, hence the offset
  // added below.
  int64_t hundredNs = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
  return DateTime(UnixEpochTicks + hundredNs, DateTimeKind::Utc);
}

bool DateTime::IsLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t DateTime::DaysInMonth(int32_t year, int32_t month) {
  static constexpr int32_t lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) OutOfRange("Month must be between one and twelve.");
  return month == 2 && IsLeapYear(year) ? 29 : lengths[month - 1];
}

int32_t DateTime::Year() const {
  int32_t y, m, d;
  CivilFromDays(ticks / kTicksPerDay, y, m, d);
  return y;
}
int32_t DateTime::Month() const {
  int32_t y, m, d;
  CivilFromDays(ticks / kTicksPerDay, y, m, d);
  return m;
}
int32_t DateTime::Day() const {
  int32_t y, m, d;
  CivilFromDays(ticks / kTicksPerDay, y, m, d);
  return d;
}
// 0001-01-01 was a Monday.
int32_t DateTime::DayOfWeek() const { return static_cast<int32_t>((ticks / kTicksPerDay + 1) % 7); }

DateTime DateTime::Add(const TimeSpan& span) const {
  int64_t t = span.Ticks();
  // Compares by subtraction, because ticks + t could overflow before a test on the sum was
  // reached.
  if ((t > 0 && ticks > MaxTicks - t) || (t < 0 && ticks < MinTicks - t))
    OutOfRange("The added or subtracted value results in an un-representable DateTime.");
  return DateTime(ticks + t, kind);
}

DateTime DateTime::AddMilliseconds(double value) const {
  const double rounded = std::round(value);
  // Written as a negated <= so that NaN, which fails every ordering test, throws as well. The
  // check must precede the cast to int64_t, which is undefined for NaN and for values out of
  // range.
  if (!(std::fabs(rounded) <= static_cast<double>(MaxTicks / TimeSpan::TicksPerMillisecond)))
    OutOfRange("Value to add was out of range.");
  return Add(TimeSpan::FromTicks(static_cast<int64_t>(rounded) * TimeSpan::TicksPerMillisecond));
}

std::string DateTime::ToString() const { return ToString("MM/dd/yyyy HH:mm:ss"); }

std::string DateTime::ToString(std::string_view pattern) const {
  // A single letter names a whole pattern. To use one specifier on its own, put '%' before it: "d"
  // writes the full date, "%d" only the day number.
  if (pattern.size() == 1) {
    switch (pattern[0]) {
      case 'd': return ToString("MM/dd/yyyy");
      case 'D': return ToString("dddd, dd MMMM yyyy");
      case 'T': return ToString("HH:mm:ss");
      case 't': return ToString("HH:mm");
      case 's': return ToString("yyyy'-'MM'-'dd'T'HH':'mm':'ss");
      // The Z is quoted text: the ticks are written as they stand, with no conversion to UTC.
      case 'u': return ToString("yyyy'-'MM'-'dd HH':'mm':'ss'Z'");
      case 'o':
      case 'O': return ToString("yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK");
      case 'f': return ToString("dddd, dd MMMM yyyy HH:mm");
      case 'F': return ToString("dddd, dd MMMM yyyy HH:mm:ss");
      case 'g': return ToString("MM/dd/yyyy HH:mm");
      case 'G': return ToString("MM/dd/yyyy HH:mm:ss");
      default: throw FormatException("Input string was not in a correct format.");
    }
  }
  int32_t year, month, day;
  CivilFromDays(ticks / kTicksPerDay, year, month, day);
  // Any kind other than Utc is taken as local time.
  auto offset = [&]() -> int64_t {
    if (kind == DateTimeKind::Utc) return 0;
    // The local time's offset: found by the instant this wall time is in UTC, adjusted once.
    int64_t guess = LocalOffsetSeconds(ticks);
    // At a steady +2 hours, 12:00 is first looked up as 12:00 UTC, then again as 10:00 UTC, the
    // true instant. The second lookup matters near a clock change.
    return LocalOffsetSeconds(ticks - guess * TimeSpan::TicksPerSecond);
  };
  std::string out;
  // Each case must advance i itself, or the loop would not end.
  for (size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    const size_t n = RepeatCount(pattern, i);
    switch (c) {
      case 'y':
        // For 2005, "y" gives "5" and "yy" gives "05"; three or more letters write the whole year,
        // zero-padded to the run's length.
        if (n <= 2) Pad(out, year % 100, static_cast<int>(n));
        else Pad(out, year, static_cast<int>(n));
        i += n;
        break;
      case 'M':
        if (n <= 2) Pad(out, month, static_cast<int>(n));
        else if (n == 3) out += std::string_view(kMonthNames[month - 1]).substr(0, 3);
        else out += kMonthNames[month - 1];
        i += n;
        break;
      case 'd':
        if (n <= 2) Pad(out, day, static_cast<int>(n));
        else if (n == 3) out += std::string_view(kDayNames[DayOfWeek()]).substr(0, 3);
        else out += kDayNames[DayOfWeek()];
        i += n;
        break;
      case 'h': {
        int32_t h = Hour() % 12;
        // Hours 0 and 12 both show as 12.
        Pad(out, h == 0 ? 12 : h, n >= 2 ? 2 : 1);
        i += n;
        break;
      }
      case 'H': Pad(out, Hour(), n >= 2 ? 2 : 1); i += n; break;
      case 'm': Pad(out, Minute(), n >= 2 ? 2 : 1); i += n; break;
      case 's': Pad(out, Second(), n >= 2 ? 2 : 1); i += n; break;
      case 'f':
      case 'F': {
        if (n > 7) throw FormatException("Input string was not in a correct format.");
        int64_t fraction = ticks % TimeSpan::TicksPerSecond;
        // Cuts rather than rounds: a fraction of 1234567 ticks under "fff" is divided four times
        // and gives 123.
        for (size_t k = n; k < 7; ++k) fraction /= 10;
        std::string digits;
        Pad(digits, fraction, static_cast<int>(n));
        if (c == 'F') {
          while (!digits.empty() && digits.back() == '0') digits.pop_back();
          // A trailing '.' before an all-zero F group goes too, as the base library writes it.
          if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
        }
        out += digits;
        i += n;
        break;
      }
      case 't':
        out += n == 1 ? (Hour() < 12 ? "A" : "P") : (Hour() < 12 ? "AM" : "PM");
        i += n;
        break;
      case 'g': out += "A.D."; i += n; break;
      case 'K':
        if (kind == DateTimeKind::Utc) out += 'Z';
        else if (kind == DateTimeKind::Local) AppendOffset(out, offset(), 3);
        // Takes one K at a time, unlike the run-based specifiers; an unspecified kind writes
        // nothing.
        i += 1;
        break;
      case 'z': AppendOffset(out, offset(), n > 3 ? 3 : n); i += n; break;
      case ':': out += ':'; ++i; break;
      case '/': out += '/'; ++i; break;
      case '\'':
      case '"': {
        size_t j = i + 1;
        while (j < pattern.size() && pattern[j] != c) {
          // A backslash makes the next character literal, so an escaped quote does not close the
          // text. The other kind of quote needs no escape.
          if (pattern[j] == '\\' && j + 1 < pattern.size()) ++j;
          out += pattern[j++];
        }
        if (j >= pattern.size()) throw FormatException("Cannot find a matching quote character for the character '" + std::string(1, c) + "'.");
        i = j + 1;
        break;
      }
      case '\\':
        if (i + 1 >= pattern.size()) throw FormatException("Input string was not in a correct format.");
        out += pattern[i + 1];
        i += 2;
        break;
      case '%':
        if (i + 1 >= pattern.size() || pattern[i + 1] == '%') throw FormatException("Input string was not in a correct format.");
        ++i;  // the next specifier stands alone
        break;
      // Anything that is not a specifier is copied, so '-' or 'T' in a longer pattern needs no
      // quotes.
      default: out += c; ++i; break;
    }
  }
  return out;
}

}  // namespace System
