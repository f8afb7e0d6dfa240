// Time spans read by one exact format (standard or custom), with styles, and text round trips.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/system/Exception.h"
#include "platform/system/TimeSpan.h"

namespace {

using System::TimeSpan;
using System::TimeSpanStyles;

// The span's ticks as text, or the error's type name and message.
std::string Exact(const char* input, const char* format, TimeSpanStyles styles = TimeSpanStyles::None) {
  // Values and errors both come back as text, so one table column can expect either.
  try {
    // A null pointer becomes an empty optional, not an empty string: the two give different errors
    // for the format, and building a std::string from a null pointer is undefined.
    std::optional<std::string> in = input ? std::optional<std::string>(input) : std::nullopt;
    std::optional<std::string> fmt = format ? std::optional<std::string>(format) : std::nullopt;
    // A tick is 100 nanoseconds, so one second is 10,000,000 ticks.
    return std::to_string(TimeSpan::ParseExact(in, fmt, nullptr, styles).ticks);
  } catch (const System::Exception& e) {
    return std::string(e.TypeName()) + ": " + e.Message();
  }
}

TEST(TimeSpanTest, ParseExactByStandardAndCustomFormats) {
  // Three errors are told apart: text that does not fit the format, a component that fits but is
  // too large, and a format that is itself malformed.
  const std::string bad = "FormatException: String was not recognized as a valid TimeSpan.";
  const std::string range =
      "OverflowException: The TimeSpan could not be parsed because at least one of the numeric components is out "
      "of range or contains too many digits.";
  const std::string spec = "FormatException: Format specifier was invalid.";
  struct Row {
    const char* input;
    const char* format;
    TimeSpanStyles styles;
    std::string expected;
  };
  // AssumeNegative negates text read by a custom pattern, which is how 01:30 becomes -54000000000.
  const TimeSpanStyles none = TimeSpanStyles::None, neg = TimeSpanStyles::AssumeNegative;
  // One day, 2 hours, 3 minutes and 4.005 seconds are 93784.005 seconds, hence 937840050000 ticks.
  // Doubled letters fix the digit count: hh refuses "1" and ddd wants "003". Lower-case ff needs
  // both fraction digits, while FF takes none to two. Hour 24 matches %h but exceeds 23, so it is
  // a range error instead of a mismatch. A literal such as the colon must be escaped or quoted.
  const Row rows[] = {
      {"1.02:03:04.0050000", "c", none, "937840050000"},
      {"-01:30:00", "c", none, "-54000000000"},
      {"01:30", "c", none, bad},  // the constant form needs seconds
      {"1:02:03:04", "c", none, bad},
      {"1:2:03:04.005", "g", none, "937840050000"},
      {"2:03:04", "g", none, "73840000000"},
      {"1.02:03:04", "g", none, bad},
      {"1:02:03:04.0050000", "G", none, "937840050000"},
      {"1:02:03:04", "G", none, bad},
      {"01:30", "hh\\:mm", none, "54000000000"},
      {"01:30", "hh\\:mm", neg, "-54000000000"},
      {"-01:30", "hh\\:mm", none, bad},  // custom patterns carry no sign
      {"1:30", "hh\\:mm", none, bad},
      {"1:30", "h\\:mm", none, "54000000000"},
      {"12", "%h", none, "432000000000"},
      {"24", "%h", none, range},
      {"3 days", "d' days'", none, "2592000000000"},
      {"03", "ddd", none, bad},
      {"003", "ddd", none, "2592000000000"},
      {"5.25", "s\\.ff", none, "52500000"},
      {"5.2", "s\\.ff", none, bad},
      {"5.", "s\\.FF", none, "50000000"},
      {"5.123", "s\\.FF", none, bad},
      {"01:30", "hh\\:mm", static_cast<TimeSpanStyles>(2),
       "ArgumentException: An undefined TimeSpanStyles value is being used.\nParameter name: styles"},
      {"01:30", "x", none, spec},
      {"01:30", "", none, spec},
      {"01:30", "hh:mm", none, spec},
      {"01:30", "hhh", none, spec},
      {"01:30", nullptr, none, "ArgumentNullException: Value cannot be null.\nParameter name: format"},
      {nullptr, "c", none, "ArgumentNullException: String reference not set to an instance of a String.\nParameter name: input"},
  };
  for (const Row& r : rows) {
    // Streaming a null character pointer is undefined, so the failure message names null instead.
    EXPECT_EQ(Exact(r.input, r.format, r.styles), r.expected) << (r.input ? r.input : "null") << " / "
                                                             << (r.format ? r.format : "null");
  }
}

TEST(TimeSpanTest, EveryStandardFormatReadsBack) {
  // The samples sit on edges: 9999999 is one tick short of a second, 863999999999 one tick short
  // of a day, and -864000000001 one tick beyond a negative day. The two extremes check that
  // nothing overflows on the way out or back.
  const int64_t samples[] = {0, 1, -1, 9999999, 10000000, -54000000000, 937840050000, TimeSpan::MaxValue.ticks,
                             TimeSpan::MinValue.ticks, 863999999999, -864000000001};
  for (int64_t t : samples) {
    TimeSpan span(t);
    for (const char* f : {"c", "g", "G"}) {
      std::string text = span.ToString(std::string(f));
      // The general parser must recognise the text unaided, while ParseExact must accept it under
      // the same format that printed it.
      EXPECT_EQ(TimeSpan::Parse(text).ticks, t) << f << " " << text;
      EXPECT_EQ(TimeSpan::ParseExact(text, std::string(f), nullptr).ticks, t) << f << " " << text;
    }
  }
}

}  // namespace
