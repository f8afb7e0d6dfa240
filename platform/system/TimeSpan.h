// System.TimeSpan: a signed 64-bit count of 100-nanosecond ticks with unit conversions, checked arithmetic,
// the standard and custom text formats and their parsers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system/Any.h"
#include "platform/system/IFormatProvider.h"
#include "platform/system/Type.h"
#include "platform/system/ValueRules.h"

namespace System {

enum class TimeSpanStyles : int32_t { None = 0, AssumeNegative = 1 };
DRUNE_ENUM("System.Globalization", TimeSpanStyles);

struct TimeSpan {
  DRUNE_STRUCT("System", TimeSpan);

  static constexpr int64_t TicksPerMillisecond = 10000;
  static constexpr int64_t TicksPerSecond = 10000000;
  static constexpr int64_t TicksPerMinute = 600000000;
  static constexpr int64_t TicksPerHour = 36000000000;
  static constexpr int64_t TicksPerDay = 864000000000;
  // The whole milliseconds and seconds a span can hold.
  static constexpr int64_t MaxMilliseconds = 922337203685477;
  static constexpr int64_t MaxSeconds = 922337203685;

  static const TimeSpan Zero;
  static const TimeSpan MaxValue;
  static const TimeSpan MinValue;

  int64_t ticks = 0;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t t) : ticks(t) {}
  // Components need not lie in their natural ranges; a total beyond the span's range raises
  // ArgumentOutOfRangeException.
  TimeSpan(int32_t hours, int32_t minutes, int32_t seconds);
  TimeSpan(int32_t days, int32_t hours, int32_t minutes, int32_t seconds);
  TimeSpan(int32_t days, int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds);

  bool operator==(const TimeSpan& o) const { return ticks == o.ticks; }
  int32_t GetHashCode() const { return IntegerHash(ticks); }

  // ---- Statics.
  static int32_t Compare(const TimeSpan& a, const TimeSpan& b) { return a.ticks < b.ticks ? -1 : a.ticks > b.ticks; }
  static bool Equals(const TimeSpan& a, const TimeSpan& b) { return a.ticks == b.ticks; }
  // Rounded to a whole millisecond, half away from zero. NaN: ArgumentException; beyond the range:
  // OverflowException.
  static TimeSpan FromDays(double value);
  static TimeSpan FromHours(double value);
  static TimeSpan FromMinutes(double value);
  static TimeSpan FromSeconds(double value);
  static TimeSpan FromMilliseconds(double value);
  static TimeSpan FromTicks(int64_t value) { return TimeSpan(value); }
  // The constant and the invariant general forms, white space around them allowed. Null: ArgumentNullException;
  // malformed: FormatException; a component out of range: OverflowException.
  static TimeSpan Parse(const std::optional<std::string>& s);
  static TimeSpan Parse(const std::optional<std::string>& input, const IFormatProvider* provider);
  // By one standard specifier or custom pattern; AssumeNegative negates what a custom pattern reads.
  static TimeSpan ParseExact(const std::optional<std::string>& input, const std::optional<std::string>& format,
                             const IFormatProvider* provider, TimeSpanStyles styles = TimeSpanStyles::None);

  // ---- Components (truncated toward zero) and totals.
  int64_t Ticks() const { return ticks; }
  int32_t Days() const { return static_cast<int32_t>(ticks / TicksPerDay); }
  int32_t Hours() const { return static_cast<int32_t>((ticks / TicksPerHour) % 24); }
  int32_t Minutes() const { return static_cast<int32_t>((ticks / TicksPerMinute) % 60); }
  int32_t Seconds() const { return static_cast<int32_t>((ticks / TicksPerSecond) % 60); }
  int32_t Milliseconds() const { return static_cast<int32_t>((ticks / TicksPerMillisecond) % 1000); }
  double TotalDays() const { return static_cast<double>(ticks) * (1.0 / TicksPerDay); }
  double TotalHours() const { return static_cast<double>(ticks) * (1.0 / TicksPerHour); }
  double TotalMinutes() const { return static_cast<double>(ticks) * (1.0 / TicksPerMinute); }
  double TotalSeconds() const { return static_cast<double>(ticks) * 1e-7; }
  double TotalMilliseconds() const;

  // ---- Arithmetic: OverflowException instead of wrapping.
  TimeSpan Add(const TimeSpan& ts) const;
  TimeSpan Subtract(const TimeSpan& ts) const;
  TimeSpan Negate() const;
  TimeSpan Duration() const;

  // A span compares with null (1) and spans; anything else: ArgumentException.
  int32_t CompareTo(const Any& value) const;
  bool Equals(const Any& value) const { return value.Is<TimeSpan>() && value.As<TimeSpan>().ticks == ticks; }

  // The constant format "[-][d.]hh:mm:ss[.fffffff]".
  std::string ToString() const;
  // Null or empty: the constant format; "c", "t", "T", "g", "G" or a custom pattern. FormatException otherwise.
  std::string ToString(const std::optional<std::string>& format) const;
  std::string ToString(const std::optional<std::string>& format, const IFormatProvider* provider) const;
};

}  // namespace System
