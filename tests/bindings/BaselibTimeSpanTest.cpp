// System.TimeSpan through a real runtime: construction, rounding, limits, arithmetic, text, parsing, sharing.
#include <gtest/gtest.h>

#include "tests/bindings/BaselibValueFixture.h"

namespace BaselibTest {
namespace {

// Script text carries these tests: an expression goes in and its printed result is compared.
// Numbers therefore appear as JavaScript prints them, and a tick count beyond 2^53 may show
// rounded digits although the span itself holds all 64 bits.
class BaselibTimeSpanTest : public BaselibValueFixture {
protected:
  void SetUp() override {
    BaselibValueFixture::SetUp();
    // A global var outlives the script that declares it, so T is still there in the separate
    // scripts that the tests run later.
    Run("var T = System.TimeSpan;");
  }
};

// The constructors sum their parts before checking the range, so parts may be negative or
// oversized: 25 hours minus 30 minutes is 1.00:30:00. The From functions taking fractional units
// round to a whole millisecond, halves away from zero, so 0.5 ms gives 10000 ticks, 0.4 ms gives
// 0, and 1.0004 s becomes 1000 ms. FromTicks does no such rounding.
TEST_F(BaselibTimeSpanTest, ConstructorsAndUnitRounding) {
  // Each row pairs an expression with its expected text, where a leading "error: " marks a throw.
  // The limit rows sit one unit apart: 256204778 h 48 min 5 s is 922337203685 s, or
  // 9223372036850000000 ticks, which still fits 64 bits, while one more second does not.
  // Constructors report overflow as ArgumentOutOfRangeException, the From functions as
  // OverflowException.
  const Case cases[] = {
      {"new T()", "error: arguments not match."},
      {"new T(1, 2)", "error: arguments not match."},
      {"new T(1, 2, 3).Ticks", "37230000000"},
      {"new T(1, 0, 0, 0).Ticks === T.TicksPerDay", "true"},
      {"T.TicksPerDay", "864000000000"},
      {"new T(1, 2, 3, 4, 5).ToString()", "1.02:03:04.0050000"},
      {"new T(25, -30, 0).ToString()", "1.00:30:00"},
      {"new T(12345).Ticks", "12345"},
      // Totals beyond the whole seconds / milliseconds a span holds.
      {"new T(256204778, 48, 5).Ticks", "9223372036850000000"},
      {"new T(256204778, 48, 6)", "error: ArgumentOutOfRangeException: TimeSpan overflowed because the duration is "
                                  "too long."},
      {"new T(10675199, 2, 48, 5, 478)", "error: ArgumentOutOfRangeException: TimeSpan overflowed because the "
                                         "duration is too long."},
      {"new T(-10675199, -2, -48, -5, -477).Ticks", "-9223372036854770000"},
      {"T.FromMilliseconds(0.4).Ticks", "0"},
      {"T.FromMilliseconds(0.5).Ticks", "10000"},
      {"T.FromMilliseconds(-0.5).Ticks", "-10000"},
      {"T.FromMilliseconds(-0.4).Ticks", "0"},
      {"T.FromSeconds(1.0004).Ticks", "10000000"},
      {"T.FromMinutes(-90).Ticks", "-54000000000"},
      {"T.FromHours(1.5).TotalMinutes", "90"},
      {"T.FromDays(10675199).Days", "10675199"},
      {"T.FromDays(10675200)", "error: OverflowException: TimeSpan overflowed because the duration is too long."},
      {"T.FromDays(-10675200)", "error: OverflowException: TimeSpan overflowed because the duration is too long."},
      {"T.FromDays(NaN)",
       "error: ArgumentException: TimeSpan does not accept floating point Not-a-Number values."},
      {"T.FromSeconds(Infinity)", "error: OverflowException: TimeSpan overflowed because the duration is too long."},
      {"T.FromTicks(7).Ticks", "7"},
      {"T.FromTicks('7')", "error: arguments not match."},
  };
  Check(cases);
}

// Components all carry the sign of the span, so minus 90 minutes reads as -1 hour and -30 minutes.
// Arithmetic has to stay in 64-bit integers: MinValue plus MaxValue must give -1, whereas doubles
// would round both to 2^63 in size and give 0. The range has one more negative value than positive
// ones, which is why Negate and Duration throw for MinValue alone.
TEST_F(BaselibTimeSpanTest, ComponentsLimitsAndArithmetic) {
  // MaxValue.Ticks equals Math.pow(2, 63) because 2^63 - 1 has no exact double and rounds up on
  // its way to script. TotalMilliseconds at both limits is expected without its fraction,
  // 922337203685477 rather than 922337203685477.5807.
  const Case cases[] = {
      {"[T.FromMinutes(-90).Hours, T.FromMinutes(-90).Minutes, T.FromMinutes(-90).ToString()].join()",
       "-1,-30,-01:30:00"},
      {"(function (t) { return [t.Days, t.Hours, t.Minutes, t.Seconds, t.Milliseconds].join(); })"
       "(new T(-1, -2, -3, -4, -5))",
       "-1,-2,-3,-4,-5"},
      {"T.MaxValue.Days", "10675199"},
      {"T.MaxValue.ToString()", "10675199.02:48:05.4775807"},
      {"T.MinValue.ToString()", "-10675199.02:48:05.4775808"},
      {"T.MaxValue.Ticks === Math.pow(2, 63)", "true"},
      {"T.MaxValue.TotalMilliseconds", "922337203685477"},
      {"T.MinValue.TotalMilliseconds", "-922337203685477"},
      {"T.FromMilliseconds(1500).TotalSeconds", "1.5"},
      {"T.FromHours(36).TotalDays", "1.5"},
      {"T.FromSeconds(1).Add(T.FromSeconds(2)).Ticks", "30000000"},
      {"T.FromSeconds(1).Subtract(T.FromSeconds(2)).Ticks", "-10000000"},
      {"T.MaxValue.Add(T.FromTicks(1))", "error: OverflowException: TimeSpan overflowed because the duration is too "
                                         "long."},
      {"T.MinValue.Subtract(T.FromTicks(1))", "error: OverflowException: TimeSpan overflowed because the duration "
                                              "is too long."},
      {"T.MinValue.Add(T.MaxValue).Ticks", "-1"},
      {"T.MinValue.Negate()",
       "error: OverflowException: Negating the minimum value of a twos complement number is invalid."},
      {"T.MinValue.Duration()",
       "error: OverflowException: The duration cannot be returned for TimeSpan.MinValue because the absolute value "
       "of TimeSpan.MinValue exceeds the value of TimeSpan.MaxValue."},
      {"T.MaxValue.Negate().Ticks === -T.MaxValue.Ticks", "true"},
      {"T.FromTicks(-5).Duration().Ticks", "5"},
      {"T.FromTicks(5).Negate().Ticks", "-5"},
      // Value semantics: nothing changes the span a script object carries.
      {"(function () { var a = T.FromTicks(9); a.Add(T.FromTicks(1)); a.Negate(); return a.Ticks; })()", "9"},
  };
  Check(cases);
}

// Equals and CompareTo treat a foreign value differently: Equals(5) is just false, while
// CompareTo(5) throws ArgumentException. CompareTo(null) gives 1, since any span sorts after null.
// The static Compare instead takes null or undefined as a zero span, so Compare(null, T.Zero) is 0
// even though T.Zero.Equals(null) is false.
TEST_F(BaselibTimeSpanTest, ComparisonAndEquality) {
  // Two failures must stay distinct. A number fails argument matching, giving "arguments not
  // match.", whereas a plain {} gets through matching and fails only when its native span is
  // looked up, giving the zero pointer exception. Calling Negate with {} as its receiver ends in
  // that same exception.
  const Case cases[] = {
      {"T.FromSeconds(1).Equals(T.FromMilliseconds(1000))", "true"},
      {"T.FromSeconds(1).Equals(T.FromMilliseconds(1001))", "false"},
      {"T.FromSeconds(1).Equals(5)", "false"},
      {"T.Zero.Equals(null)", "false"},
      {"T.Zero.Equals(0)", "false"},
      {"T.FromSeconds(1).CompareTo(null)", "1"},
      {"T.FromSeconds(1).CompareTo(T.FromSeconds(2))", "-1"},
      {"T.FromSeconds(2).CompareTo(T.FromSeconds(2))", "0"},
      {"T.FromSeconds(3).CompareTo(T.FromSeconds(2))", "1"},
      {"T.FromSeconds(1).CompareTo(5)", "error: ArgumentException: Object must be of type TimeSpan."},
      {"T.FromSeconds(1).CompareTo('00:00:01')", "error: ArgumentException: Object must be of type TimeSpan."},
      {"T.Compare(null, T.Zero)", "0"},
      {"T.Compare(T.MinValue, T.MaxValue)", "-1"},
      {"T.Compare(T.MaxValue, undefined)", "1"},
      {"T.Compare(5, T.Zero)", "error: arguments not match."},
      {"T.Equals(T.FromTicks(3), T.FromTicks(3))", "true"},
      {"T.Equals(T.FromTicks(3), null)", "false"},
      {"T.Compare({}, T.Zero)", "error: Exception: [quick_struct] Zero pointer exception. (Type: System.TimeSpan)"},
      {"T.prototype.Negate.call({})", "error: Exception: [quick_struct] Zero pointer exception. (Type: "
                                      "System.TimeSpan)"},
      {"T.Zero.GetType().FullName", "System.TimeSpan"},
      {"T.Zero.GetType() === T.TypeOf()", "true"},
      {"T.Zero instanceof System.Object", "true"},
  };
  Check(cases);
}

// A null or empty format means the same as 'c'. A lone letter is read as a standard format, so 'd'
// is refused while '%d' selects the custom day field. In custom patterns each separator must be
// escaped or quoted, hence 'hh:mm' fails, as do an unclosed quote and a trailing backslash. Field
// widths are capped too: three h, nine d or eight f are errors.
TEST_F(BaselibTimeSpanTest, StandardAndCustomFormats) {
  // Each value brings out one trait: a has every component with small digits that show padding, n
  // is negative, z is zero, and w has a 600 ms fraction whose trailing zeros F must drop and f
  // must keep.
  Run("var a = new T(1, 2, 3, 4, 5), n = T.FromMinutes(-90), z = T.Zero, w = new T(0, 3, 4, 5, 600);");
  // Backslashes are unescaped twice, by C++ and then by JavaScript, so four in this source reach
  // the formatter as one. With F only digits vanish, not literals: zero under s, an escaped dot
  // and FF prints "0." with the dot left in place.
  const Case cases[] = {
      {"z.ToString()", "00:00:00"},
      {"z.ToString(null)", "00:00:00"},
      {"z.ToString('')", "00:00:00"},
      {"a.ToString('c') + ' ' + a.ToString('t') + ' ' + a.ToString('T')",
       "1.02:03:04.0050000 1.02:03:04.0050000 1.02:03:04.0050000"},
      {"a.ToString('g')", "1:2:03:04.005"},
      {"a.ToString('G')", "1:02:03:04.0050000"},
      {"n.ToString('g')", "-1:30:00"},
      {"n.ToString('G')", "-0:01:30:00.0000000"},
      {"z.ToString('g')", "0:00:00"},
      {"T.MinValue.ToString('G')", "-10675199:02:48:05.4775808"},
      {"a.ToString('x')", "error: FormatException: Input string was not in a correct format."},
      {"a.ToString('d')", "error: FormatException: Input string was not in a correct format."},
      {"a.ToString('%d')", "1"},
      {"a.ToString('dddd\\\\.hh\\\\:mm')", "0001.02:03"},
      {"w.ToString('h\\\\:m\\\\:s')", "3:4:5"},
      {"w.ToString('hh\\':\\'mm\\':\\'ss\\'.\\'fff')", "03:04:05.600"},
      {"w.ToString('s\"s\"FFFFFFF')", "5s6"},
      {"w.ToString('s\\\\.ff')", "5.60"},
      {"z.ToString('s\\\\.FF')", "0."},
      // Custom patterns carry no sign.
      {"n.ToString('hh\\\\:mm')", "01:30"},
      {"a.ToString('hhh')", "error: FormatException: Input string was not in a correct format."},
      {"a.ToString('ddddddddd')", "error: FormatException: Input string was not in a correct format."},
      {"a.ToString('ffffffff')", "error: FormatException: Input string was not in a correct format."},
      {"a.ToString('hh:mm')", "error: FormatException: Input string was not in a correct format."},
      {"a.ToString('hh\\'mm')", "error: FormatException: Input string was not in a correct format."},
      {"a.ToString('hh\\\\')", "error: FormatException: Input string was not in a correct format."},
      {"a.ToString('%%')", "error: FormatException: Input string was not in a correct format."},
      {"a.ToString(1)", "error: arguments not match."},
      {"a.ToString('c', null)", "error: arguments not match."},
      {"a.ToString('c', {})", "error: arguments not match."},
  };
  Check(cases);
}

// The number of parts decides their meaning: '7' is days, '10:20' hours and minutes, and four
// colon-separated numbers start with days. Outer white space is skipped, but none may follow the
// minus sign. Text of the wrong shape gives FormatException; a good shape with a component out of
// range, such as hour 25, minute 60 or an eighth fraction digit, gives OverflowException.
TEST_F(BaselibTimeSpanTest, ParseAndParseExact) {
  // The first row adds up as 86400 + 7200 + 180 + 4 = 93784 s plus 5 ms, which is 937840050000
  // ticks. The text ending in 5808 is valid only with a minus sign, so the sign must be applied
  // before the range check. A second argument to Parse is refused even when it is null.
  const Case cases[] = {
      {"T.Parse('1.02:03:04.005').Ticks", "937840050000"},
      {"T.Parse('  -1.02:03:04.005\\t').Ticks", "-937840050000"},
      {"T.Parse('7').Ticks === 7 * T.TicksPerDay", "true"},
      {"T.Parse('10:20').ToString()", "10:20:00"},
      {"T.Parse('10:20:30').ToString()", "10:20:30"},
      {"T.Parse('3.10:20').ToString()", "3.10:20:00"},
      {"T.Parse('10:20:30.5').Ticks", "372305000000"},
      {"T.Parse('1:02:03:04').ToString()", "1.02:03:04"},
      {"T.Parse('1:02:03:04.0050000').Ticks", "937840050000"},
      {"T.Parse('10675199.02:48:05.4775807').Ticks === T.MaxValue.Ticks", "true"},
      {"T.Parse('-10675199.02:48:05.4775808').ToString()", "-10675199.02:48:05.4775808"},
      {"T.Parse('10675199.02:48:05.4775808')", "error: OverflowException: The TimeSpan could not be parsed because "
                                               "at least one of the numeric components is out of range or contains "
                                               "too many digits."},
      {"T.Parse('25:00')", "error: OverflowException: The TimeSpan could not be parsed because at least one of the "
                           "numeric components is out of range or contains too many digits."},
      {"T.Parse('10:60')", "error: OverflowException: The TimeSpan could not be parsed because at least one of the "
                           "numeric components is out of range or contains too many digits."},
      {"T.Parse('10676000')", "error: OverflowException: The TimeSpan could not be parsed because at least one of "
                              "the numeric components is out of range or contains too many digits."},
      {"T.Parse('1:00:00.12345678')", "error: OverflowException: The TimeSpan could not be parsed because at least "
                                      "one of the numeric components is out of range or contains too many digits."},
      {"T.Parse('abc')", "error: FormatException: String was not recognized as a valid TimeSpan."},
      {"T.Parse('')", "error: FormatException: String was not recognized as a valid TimeSpan."},
      {"T.Parse('1.2')", "error: FormatException: String was not recognized as a valid TimeSpan."},
      {"T.Parse('1:2:3:4:5')", "error: FormatException: String was not recognized as a valid TimeSpan."},
      {"T.Parse('- 1:00')", "error: FormatException: String was not recognized as a valid TimeSpan."},
      {"T.Parse('1:00:')", "error: FormatException: String was not recognized as a valid TimeSpan."},
      {"T.Parse(null)", "error: ArgumentNullException: String reference not set to an instance of a String."},
      {"T.Parse('1:00', null)", "error: arguments not match."},
      {"T.Parse('1:00', {})", "error: arguments not match."},
      {"T.Parse(5)", "error: arguments not match."},
      {"T.ParseExact('1.02:03:04', 'c', null)", "error: arguments not match."},
      {"T.ParseExact('1:00', 'c')", "error: arguments not match."},
  };
  Check(cases);
  // The argument-null error names its parameter on its second line.
  EXPECT_EQ(EvalText("(function () { try { T.Parse(null); } catch (e) { return e.message.split('\\n')[1]; } })()"),
            "Parameter name: s");
}

// Equality by value extends to script identity: while a span's object is alive, any route to the
// same tick count, be it constructor, From function or Parse, returns that very object, so ===
// works on spans.
TEST_F(BaselibTimeSpanTest, EqualSpansShareOneScriptObject) {
  const Case cases[] = {
      {"T.Zero === T.FromTicks(0)", "true"},
      {"T.FromSeconds(1) === T.FromMilliseconds(1000)", "true"},
      {"new T(1, 2, 3) === new T(1, 2, 3)", "true"},
      {"new T(1, 2, 3) === T.Parse('01:02:03')", "true"},
      {"T.FromSeconds(1) === T.FromSeconds(2)", "false"},
      {"T.MaxValue === T.MaxValue", "true"},
  };
  Check(cases);
  // Once collected, an equal span gets a new object (the old one's properties are gone with it).
  Run("var keep = T.FromTicks(42); keep.mark = 1;");
  // The property is found through a fresh FromTicks call, which proves that the call handed back
  // the object held by keep.
  EXPECT_EQ(Value("T.FromTicks(42).mark"), "1");
  // The global is the strong reference that holds the object. Without clearing it first, the
  // collection below could not free the object and mark would still read 1.
  Run("keep = undefined;");
  Collect();
  // An undefined mark shows that the lookup for live spans does not itself keep objects alive.
  // Code that stores properties on a span must therefore hold on to that span.
  EXPECT_EQ(Value("T.FromTicks(42).mark"), "undefined");
}

}  // namespace
}  // namespace BaselibTest
