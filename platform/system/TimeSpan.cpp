// Time spans: construction, arithmetic, formatting and parsing in the invariant culture's patterns.
#include "platform/system/TimeSpan.h"

#include <cmath>
#include <limits>
#include <vector>

#include "platform/system/AsciiText.h"
#include "platform/system/Exception.h"

namespace System {

// Converts spans, held as one signed 64-bit count of ticks, to and from text, and does checked
// arithmetic on them. Formatting splits the count into a sign and parts, then writes a fixed
// layout for a standard letter or walks a compiled custom pattern. Parsing runs the other way: the
// text is read as separated numbers or matched against the same kind of compiled pattern, and both
// routes end in Combine, which checks the ranges and rebuilds the ticks. Badly shaped text raises
// FormatException, while well-shaped text with a part out of range raises OverflowException.
const TimeSpan TimeSpan::Zero{0};
const TimeSpan TimeSpan::MaxValue{std::numeric_limits<int64_t>::max()};
const TimeSpan TimeSpan::MinValue{std::numeric_limits<int64_t>::min()};

namespace {

constexpr const char* TooLong = "TimeSpan overflowed because the duration is too long.";
constexpr const char* BadText = "String was not recognized as a valid TimeSpan.";
constexpr const char* OutOfRange =
    "The TimeSpan could not be parsed because at least one of the numeric components is out of range or contains "
    "too many digits.";
constexpr const char* BadFormat = "Input string was not in a correct format.";
constexpr const char* BadSpecifier = "Format specifier was invalid.";
constexpr int64_t MaxDays = 10675199;

// Rounds to whole milliseconds, halves away from zero: half is added towards the value's sign and
// the cast then truncates. FromMilliseconds(1.5) gives 2 ms, -1.5 gives -2 ms, and
// FromSeconds(0.0004) gives zero.
TimeSpan Interval(double value, double scale) {
  // NaN needs its own test because it compares false with everything and would pass the range
  // check below.
  if (std::isnan(value)) throw ArgumentException("TimeSpan does not accept floating point Not-a-Number values.");
  double millis = value * scale + (value >= 0 ? 0.5 : -0.5);
  // Must precede the cast, since converting a double that does not fit an integer is undefined.
  // Infinities are caught here too.
  if (millis > static_cast<double>(TimeSpan::MaxMilliseconds) ||
      millis < -static_cast<double>(TimeSpan::MaxMilliseconds)) {
    throw OverflowException(TooLong);
  }
  return TimeSpan(static_cast<int64_t>(millis) * TimeSpan::TicksPerMillisecond);
}

int64_t MillisecondTicks(int64_t totalMillis) {
  if (totalMillis > TimeSpan::MaxMilliseconds || totalMillis < -TimeSpan::MaxMilliseconds) {
    throw ArgumentOutOfRangeException(TooLong);
  }
  return totalMillis * TimeSpan::TicksPerMillisecond;
}

// The magnitude of a span split into its parts; MinValue's magnitude does not fit in a signed count.
struct Parts {
  bool negative;
  uint64_t days;
  uint32_t hours, minutes, seconds, fraction;
};

Parts Split(int64_t ticks) {
  bool negative = ticks < 0;
  // Negating in unsigned arithmetic is defined for every input, MinValue included: -2^63 becomes
  // 2^63, where a signed negation would overflow.
  uint64_t m = negative ? 0 - static_cast<uint64_t>(ticks) : static_cast<uint64_t>(ticks);
  Parts p{};
  p.negative = negative;
  p.days = m / TimeSpan::TicksPerDay;
  m %= TimeSpan::TicksPerDay;
  p.hours = static_cast<uint32_t>(m / TimeSpan::TicksPerHour);
  m %= TimeSpan::TicksPerHour;
  p.minutes = static_cast<uint32_t>(m / TimeSpan::TicksPerMinute);
  m %= TimeSpan::TicksPerMinute;
  p.seconds = static_cast<uint32_t>(m / TimeSpan::TicksPerSecond);
  // What remains below a second, in ticks; the formatters write it as seven digits.
  p.fraction = static_cast<uint32_t>(m % TimeSpan::TicksPerSecond);
  return p;
}

// The width is a minimum: 5 at width 2 gives 05, while 123 at width 2 stays whole.
void Pad(std::string& out, uint64_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(static_cast<std::size_t>(width) - digits.size(), '0');
  out += digits;
}

// The seven fraction digits, cut to `count`, without trailing zeros when `trim`.
std::string Fraction(uint32_t fraction, int count, bool trim) {
  std::string digits;
  // Padding to seven comes first, so that leading zeros keep their place. A fraction of 1200 ticks
  // becomes 0001200; cut to four digits it is 0001, and trimmed at full length it is 00012. The
  // cut truncates and does not round.
  Pad(digits, fraction, 7);
  digits.resize(static_cast<std::size_t>(count));
  if (trim) {
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
  }
  return digits;
}

// One element of a custom pattern: a specifier letter with its run length, or literal text (kind 0).
struct Element {
  char kind;
  int count;
  std::string literal;
};

bool IsSpecifier(char c) { return c == 'd' || c == 'h' || c == 'm' || c == 's' || c == 'f' || c == 'F'; }

// Shared by formatting and parsing; the caller passes the message a malformed pattern is to raise.
// The whole pattern is compiled before any of it is applied.
std::vector<Element> Compile(std::string_view pattern, const char* error) {
  std::vector<Element> elements;
  std::size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    if (IsSpecifier(c)) {
      std::size_t j = i;
      while (j < pattern.size() && pattern[j] == c) ++j;
      int count = static_cast<int>(j - i);
      // The limits on run length are relied on later: Fraction cuts a seven-digit string to the
      // count, which must not exceed seven.
      int limit = c == 'd' ? 8 : (c == 'f' || c == 'F') ? 7 : 2;
      if (count > limit) throw FormatException(error);
      elements.push_back({c, count, {}});
      i = j;
    } else if (c == '\'' || c == '"') {
      // The text runs to the next quote of the same sort, so the other sort may stand inside it,
      // and a backslash there is plain text.
      std::size_t end = pattern.find(c, i + 1);
      if (end == std::string_view::npos) throw FormatException(error);
      elements.push_back({0, 0, std::string(pattern.substr(i + 1, end - i - 1))});
      i = end + 1;
    } else if (c == '\\') {
      if (i + 1 >= pattern.size()) throw FormatException(error);
      elements.push_back({0, 0, std::string(1, pattern[i + 1])});
      i += 2;
    } else if (c == '%') {
      // Only in front of a specifier, so that one letter can stand as a whole pattern.
      if (i + 1 >= pattern.size() || !IsSpecifier(pattern[i + 1])) throw FormatException(error);
      // Only the percent sign is passed over; the next round reads the letter and its run as
      // usual.
      ++i;
    } else {
      // Separators are not special here: a bare colon or dot is refused and has to be quoted or
      // escaped, as in hh\:mm.
      throw FormatException(error);
    }
  }
  return elements;
}

// The sign is not written: minus one hour under hh gives 01. A caller that needs the sign must add
// it.
std::string FormatCustom(int64_t ticks, std::string_view pattern) {
  Parts p = Split(ticks);
  std::string out;
  for (const Element& s : Compile(pattern, BadFormat)) {
    switch (s.kind) {
      case 'd': Pad(out, p.days, s.count); break;
      case 'h': Pad(out, p.hours, s.count); break;
      case 'm': Pad(out, p.minutes, s.count); break;
      case 's': Pad(out, p.seconds, s.count); break;
      case 'f': out += Fraction(p.fraction, s.count, false); break;
      // May add nothing at all, and a literal before it still stays: five whole seconds under s\.F
      // give "5." with the dot.
      case 'F': out += Fraction(p.fraction, s.count, true); break;
      default: out += s.literal; break;
    }
  }
  return out;
}

// Days appear only when not zero, and the fraction as all seven digits or not at all. One day, two
// hours and half a second give 1.02:00:00.5000000.
std::string FormatConstant(int64_t ticks) {
  Parts p = Split(ticks);
  std::string out = p.negative ? "-" : "";
  if (p.days != 0) {
    out += std::to_string(p.days);
    out += '.';
  }
  Pad(out, p.hours, 2);
  out += ':';
  Pad(out, p.minutes, 2);
  out += ':';
  Pad(out, p.seconds, 2);
  if (p.fraction != 0) {
    out += '.';
    Pad(out, p.fraction, 7);
  }
  return out;
}

// The invariant culture's general patterns: "[-][d:]h:mm:ss[.FFFFFFF]" and "[-]d:hh:mm:ss.fffffff".
std::string FormatGeneral(int64_t ticks, bool longForm) {
  Parts p = Split(ticks);
  std::string out = p.negative ? "-" : "";
  // One day, two hours and half a second come out as 1:2:00:00.5 in the short form and
  // 1:02:00:00.5000000 in the long one, which writes days and fraction even when they are zero.
  if (longForm || p.days != 0) {
    out += std::to_string(p.days);
    out += ':';
  }
  Pad(out, p.hours, longForm ? 2 : 1);
  out += ':';
  Pad(out, p.minutes, 2);
  out += ':';
  Pad(out, p.seconds, 2);
  if (longForm) {
    out += '.';
    Pad(out, p.fraction, 7);
  } else if (p.fraction != 0) {
    out += '.';
    out += Fraction(p.fraction, 7, true);
  }
  return out;
}

// ---- Parsing the standard forms: numbers separated by ':' and '.', matched against the layouts a form allows.

struct Number {
  uint64_t value = 0;
  // Kept beside the value because leading zeros matter in a fraction: 5 and 05 have the same value
  // but mean .5 and .05.
  std::size_t digits = 0;
};

// After a successful Tokenize there is exactly one more number than separators. The text
// 1.02:03:04.5 gives five numbers and the separators ".::." between them.
struct Scan {
  bool negative = false;
  std::vector<Number> numbers;
  std::string separators;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A run of digits; values beyond any component's range saturate (they are refused as out of range anyway).
Number ReadNumber(std::string_view s, std::size_t& i, std::size_t maxDigits = std::string_view::npos) {
  Number n;
  while (i < s.size() && IsDigit(s[i]) && n.digits < maxDigits) {
    // The guard keeps the value below 10^18, well inside 64 bits. Later digits are still counted
    // and consumed, so the scan goes on after the run.
    if (n.value < 100000000000000000ull) n.value = n.value * 10 + static_cast<uint64_t>(s[i] - '0');
    ++n.digits;
    ++i;
  }
  return n;
}

bool Tokenize(std::string_view text, Scan& scan) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    scan.negative = true;
    ++i;
  }
  for (;;) {
    Number n = ReadNumber(text, i);
    // Every number needs a digit, which refuses empty text, a lone minus, doubled separators and a
    // separator at either end. The scan may then be half filled, so it is of use only when the
    // result is true.
    if (n.digits == 0) return false;
    scan.numbers.push_back(n);
    if (i == text.size()) return true;
    if (text[i] != ':' && text[i] != '.') return false;
    scan.separators += text[i++];
  }
}

// Scales the digits to seven places: 5 becomes 5,000,000 ticks and 05 becomes 500,000. More than
// seven digits are refused, not rounded.
uint64_t FractionTicks(const Number& f) {
  if (f.digits > 7) throw OverflowException(OutOfRange);
  uint64_t v = f.value;
  for (std::size_t k = f.digits; k < 7; ++k) v *= 10;
  return v;
}

TimeSpan Combine(bool negative, uint64_t days, uint64_t hours, uint64_t minutes, uint64_t seconds, uint64_t fraction) {
  // Parts do not carry into each other, so 24 hours is refused rather than read as a day. The cap
  // on days also keeps the unsigned sum below from wrapping.
  if (days > MaxDays || hours > 23 || minutes > 59 || seconds > 59) throw OverflowException(OutOfRange);
  uint64_t m = days * TimeSpan::TicksPerDay + hours * TimeSpan::TicksPerHour + minutes * TimeSpan::TicksPerMinute +
               seconds * TimeSpan::TicksPerSecond + fraction;
  // The negative side reaches one tick further, so the text of MinValue can be parsed back.
  uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
  if (m > limit) throw OverflowException(OutOfRange);
  return TimeSpan(negative ? static_cast<int64_t>(0 - m) : static_cast<int64_t>(m));
}

// Which layouts a parse accepts, by the separators between the numbers.
enum Layouts : unsigned {
  DaysOnly = 1u << 0,        // d
  HourMinute = 1u << 1,      // h:m
  Hms = 1u << 2,             // h:m:s
  DotDayHm = 1u << 3,        // d.h:m
  DotDayHms = 1u << 4,       // d.h:m:s
  HmsFraction = 1u << 5,     // h:m:s.f
  DotDayHmsF = 1u << 6,      // d.h:m:s.f
  ColonDayHms = 1u << 7,     // d:h:m:s
  ColonDayHmsF = 1u << 8,    // d:h:m:s.f
};

// The string of separators alone picks the layout, so at most one line below can match: "6" is six
// days, "1:30" is hours and minutes, and "1:2:3:4" starts with days. A layout the caller did not
// allow falls through to the exception at the end.
TimeSpan ParseStandard(std::string_view text, unsigned layouts) {
  Scan scan;
  if (!Tokenize(TrimAscii(text), scan)) throw FormatException(BadText);
  const std::vector<Number>& n = scan.numbers;
  const std::string& sep = scan.separators;
  // Indexes without a check; a matched separator string guarantees the numbers, being one shorter
  // than their list.
  auto v = [&](std::size_t k) { return n[k].value; };
  bool neg = scan.negative;
  if (sep.empty() && (layouts & DaysOnly)) return Combine(neg, v(0), 0, 0, 0, 0);
  if (sep == ":" && (layouts & HourMinute)) return Combine(neg, 0, v(0), v(1), 0, 0);
  if (sep == "::" && (layouts & Hms)) return Combine(neg, 0, v(0), v(1), v(2), 0);
  if (sep == ".:" && (layouts & DotDayHm)) return Combine(neg, v(0), v(1), v(2), 0, 0);
  if (sep == ".::" && (layouts & DotDayHms)) return Combine(neg, v(0), v(1), v(2), v(3), 0);
  if (sep == "::." && (layouts & HmsFraction)) return Combine(neg, 0, v(0), v(1), v(2), FractionTicks(n[3]));
  if (sep == ".::." && (layouts & DotDayHmsF)) return Combine(neg, v(0), v(1), v(2), v(3), FractionTicks(n[4]));
  if (sep == ":::" && (layouts & ColonDayHms)) return Combine(neg, v(0), v(1), v(2), v(3), 0);
  if (sep == ":::." && (layouts & ColonDayHmsF)) return Combine(neg, v(0), v(1), v(2), v(3), FractionTicks(n[4]));
  throw FormatException(BadText);
}

constexpr unsigned AnyLayout = DaysOnly | HourMinute | Hms | DotDayHm | DotDayHms | HmsFraction | DotDayHmsF |
                               ColonDayHms | ColonDayHmsF;

TimeSpan ParseCustom(std::string_view text, std::string_view pattern, bool negative) {
  std::vector<Element> elements = Compile(pattern, BadSpecifier);
  uint64_t days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
  std::size_t i = 0;
  for (const Element& s : elements) {
    if (s.kind == 0) {
      // The index never passes the end of the text, so substr cannot throw; a text that is too
      // short simply compares unequal.
      if (text.substr(i, s.literal.size()) != s.literal) throw FormatException(BadText);
      i += s.literal.size();
      continue;
    }
    // Days take up to eight digits and at least the run's count; hours, minutes and seconds one or two (two
    // exactly for a doubled letter); 'f' exactly its count, 'F' up to it.
    std::size_t count = static_cast<std::size_t>(s.count);
    // Reading is greedy with no backtracking. Under hmm the text 130 fails, because h takes 13 and
    // leaves one digit for mm; under hhmm, 0130 gives 1 and 30.
    std::size_t least = s.kind == 'F' ? 0 : (s.kind == 'f' || s.kind == 'd') ? count : count == 2 ? 2 : 1;
    std::size_t most = s.kind == 'd' ? 8 : (s.kind == 'f' || s.kind == 'F') ? count : 2;
    Number n = ReadNumber(text, i, most);
    if (n.digits < least) throw FormatException(BadText);
    switch (s.kind) {
      case 'd': days = n.value; break;
      case 'h': hours = n.value; break;
      case 'm': minutes = n.value; break;
      case 's': seconds = n.value; break;
      // Both fraction letters land here, literals having been handled above. The digits are scaled
      // to seven places, so 25 under ff is 2,500,000 ticks, and F without digits gives zero.
      default: {
        uint64_t f = n.value;
        for (std::size_t k = n.digits; k < 7; ++k) f *= 10;
        fraction = f;
        break;
      }
    }
  }
  // The pattern has to use up the whole text. The sign comes from the argument alone: a minus
  // matched as a literal does not make the span negative.
  if (i != text.size()) throw FormatException(BadText);
  return Combine(negative, days, hours, minutes, seconds, fraction);
}

// The result refers into the caller's optional, so it is valid only as long as that argument is.
const std::string& Require(const std::optional<std::string>& text, const char* paramName) {
  if (!text) throw ArgumentNullException("String reference not set to an instance of a String.", paramName);
  return *text;
}

}  // namespace

TimeSpan::TimeSpan(int32_t hours, int32_t minutes, int32_t seconds) {
  // Widened before multiplying, so 32-bit inputs cannot overflow. Parts may exceed their usual
  // range or differ in sign: 1 hour and -30 minutes make half an hour.
  int64_t total = int64_t{hours} * 3600 + int64_t{minutes} * 60 + seconds;
  if (total > MaxSeconds || total < -MaxSeconds) throw ArgumentOutOfRangeException(TooLong);
  ticks = total * TicksPerSecond;
}

TimeSpan::TimeSpan(int32_t days, int32_t hours, int32_t minutes, int32_t seconds)
    : TimeSpan(days, hours, minutes, seconds, 0) {}

TimeSpan::TimeSpan(int32_t days, int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds) {
  // Even the largest day count comes to about 1.9 * 10^17 milliseconds, which fits 64 bits, so the
  // range needs checking only once, on the total.
  int64_t total =
      (int64_t{days} * 86400 + int64_t{hours} * 3600 + int64_t{minutes} * 60 + seconds) * 1000 + milliseconds;
  ticks = MillisecondTicks(total);
}

TimeSpan TimeSpan::FromDays(double value) { return Interval(value, 86400000); }
TimeSpan TimeSpan::FromHours(double value) { return Interval(value, 3600000); }
TimeSpan TimeSpan::FromMinutes(double value) { return Interval(value, 60000); }
TimeSpan TimeSpan::FromSeconds(double value) { return Interval(value, 1000); }
TimeSpan TimeSpan::FromMilliseconds(double value) { return Interval(value, 1); }

double TimeSpan::TotalMilliseconds() const {
  double ms = static_cast<double>(ticks) * 0.0001;
  // Extreme spans are clamped to the bound instead of throwing.
  if (ms > static_cast<double>(MaxMilliseconds)) return static_cast<double>(MaxMilliseconds);
  if (ms < -static_cast<double>(MaxMilliseconds)) return -static_cast<double>(MaxMilliseconds);
  return ms;
}

TimeSpan TimeSpan::Add(const TimeSpan& ts) const {
  int64_t r;
  // The builtin reports overflow without the undefined behaviour of a signed sum, and the result
  // is used only when it fits.
  if (__builtin_add_overflow(ticks, ts.ticks, &r)) throw OverflowException(TooLong);
  return TimeSpan(r);
}

TimeSpan TimeSpan::Subtract(const TimeSpan& ts) const {
  int64_t r;
  if (__builtin_sub_overflow(ticks, ts.ticks, &r)) throw OverflowException(TooLong);
  return TimeSpan(r);
}

TimeSpan TimeSpan::Negate() const {
  // The minimum, -2^63, has no positive counterpart in 64 bits, so it is refused before the
  // negation.
  if (ticks == MinValue.ticks) throw OverflowException("Negating the minimum value of a twos complement number is invalid.");
  return TimeSpan(-ticks);
}

TimeSpan TimeSpan::Duration() const {
  if (ticks == MinValue.ticks) {
    throw OverflowException(
        "The duration cannot be returned for TimeSpan.MinValue because the absolute value of TimeSpan.MinValue "
        "exceeds the value of TimeSpan.MaxValue.");
  }
  return TimeSpan(ticks < 0 ? -ticks : ticks);
}

int32_t TimeSpan::CompareTo(const Any& value) const {
  // Null sorts before every span.
  if (value.IsNull()) return 1;
  if (!value.Is<TimeSpan>()) throw ArgumentException("Object must be of type TimeSpan.");
  return Compare(*this, value.As<TimeSpan>());
}

std::string TimeSpan::ToString() const { return FormatConstant(ticks); }

std::string TimeSpan::ToString(const std::optional<std::string>& format) const { return ToString(format, nullptr); }

std::string TimeSpan::ToString(const std::optional<std::string>& format, const IFormatProvider*) const {
  if (!format || format->empty()) return FormatConstant(ticks);
  // A single character is taken as a standard letter, so a lone custom specifier needs the percent
  // sign: d throws, while %d writes the days.
  if (format->size() == 1) {
    switch ((*format)[0]) {
      case 'c':
      case 't':
      case 'T': return FormatConstant(ticks);
      case 'g': return FormatGeneral(ticks, false);
      case 'G': return FormatGeneral(ticks, true);
      default: throw FormatException(BadFormat);
    }
  }
  return FormatCustom(ticks, *format);
}

TimeSpan TimeSpan::Parse(const std::optional<std::string>& s) { return ParseStandard(Require(s, "s"), AnyLayout); }

TimeSpan TimeSpan::Parse(const std::optional<std::string>& input, const IFormatProvider*) {
  return ParseStandard(Require(input, "input"), AnyLayout);
}

TimeSpan TimeSpan::ParseExact(const std::optional<std::string>& input, const std::optional<std::string>& format,
                              const IFormatProvider*, TimeSpanStyles styles) {
  // Checked before the texts, so a bad style is reported even when the input is null. The style
  // affects custom patterns only; the standard letters take the sign from the text.
  if (styles != TimeSpanStyles::None && styles != TimeSpanStyles::AssumeNegative) {
    throw ArgumentException("An undefined TimeSpanStyles value is being used.", "styles");
  }
  const std::string& text = Require(input, "input");
  if (!format) throw ArgumentNullException("Value cannot be null.", "format");
  if (format->empty()) throw FormatException(BadSpecifier);
  if (format->size() == 1) {
    switch ((*format)[0]) {
      case 'c':
      case 't':
      // Seconds are required here: 1:30 is accepted by Parse but not by this form.
      case 'T': return ParseStandard(text, Hms | DotDayHms | HmsFraction | DotDayHmsF);
      case 'g': return ParseStandard(text, Hms | HmsFraction | ColonDayHms | ColonDayHmsF);
      // Nothing is optional but the minus: days and a fraction must both be present, as in
      // 0:01:30:00.0.
      case 'G': return ParseStandard(text, ColonDayHmsF);
      default: throw FormatException(BadSpecifier);
    }
  }
  return ParseCustom(text, *format, styles == TimeSpanStyles::AssumeNegative);
}

}  // namespace System
