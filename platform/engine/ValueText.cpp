// Number text of the value types: fixed-point, standard and custom numeric formats, rounded on exact values.
#include "platform/engine/ValueText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/system/AsciiText.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {
namespace {

// A decimal number 0.d1d2d3... times 10^scale; no leading or trailing zeros in `d`, empty for zero.
struct Digits {
  // Kept apart from the digits, so zero can still be negative: rounding and Trim leave it alone,
  // and WithSign then writes a value such as "-0.0".
  bool negative = false;
  std::string d;
  // Where the decimal point falls, counted from the start of `d`: 12.5 is "125" with scale 2, and
  // 0.05 is "5" with scale -1.
  int scale = 0;

  bool IsZero() const { return d.empty(); }

  // Restores the invariant after digits are built or rounded. Dropping a leading zero lowers the
  // scale, dropping a trailing one does not: "003125" with scale 1 becomes "3125" with scale -1,
  // still 0.03125.
  void Trim() {
    size_t lead = d.find_first_not_of('0');
    if (lead == std::string::npos) {
      d.clear();
      scale = 0;
      return;
    }
    d.erase(0, lead);
    scale -= static_cast<int>(lead);
    d.erase(d.find_last_not_of('0') + 1);
  }

  // Keeps `keep` leading digits, halves away from zero (the digits are exact, so a '5' at the cut is at least
  // half).
  void RoundAt(int keep) {
    if (d.empty() || keep >= static_cast<int>(d.size())) return;
    // The cut lies more than one place above the first digit, so the value is below a tenth of the
    // last kept unit and rounds to zero. A `keep` of 0 goes on, because the first digit can still
    // round up: 0.7 to no places becomes 1.
    if (keep < 0) {
      d.clear();
      scale = 0;
      return;
    }
    // Must be read before the resize, which drops the deciding digit.
    bool up = d[static_cast<size_t>(keep)] >= '5';
    d.resize(static_cast<size_t>(keep));
    if (up) {
      int i = keep - 1;
      // Carries through trailing nines. 9.96 cut to two digits turns "99" into "00"; the carry
      // then leaves the front, so a '1' goes in and the scale grows by one, giving 10.
      for (; i >= 0 && d[static_cast<size_t>(i)] == '9'; --i) d[static_cast<size_t>(i)] = '0';
      if (i < 0) {
        d.insert(d.begin(), '1');
        ++scale;
      } else {
        ++d[static_cast<size_t>(i)];
      }
    }
    Trim();
  }
  // Digits before the point number `scale`, so this many are kept in total. It may be negative for
  // small values, which RoundAt handles.
  void RoundToDecimals(int decimals) { RoundAt(scale + decimals); }
  void RoundToSignificant(int count) { RoundAt(count); }

  // The digit at 10^(scale - 1 - index) places, '0' outside the stored digits.
  char At(int index) const {
    return index >= 0 && index < static_cast<int>(d.size()) ? d[static_cast<size_t>(index)] : '0';
  }
};

// Being noreturn, it can end a switch branch in FormatStandard that has no value to return.
[[noreturn]] void BadFormat() { throw System::FormatException("Format specifier was invalid."); }

// Needs a finite value, since the text of NaN or infinity has no decimal point to find.
// FormatFixed and FormatSingle return their own text for those before calling it.
Digits ExactDigits(float value) {
  Digits out;
  out.negative = std::signbit(value);
  // 160 places hold every float's exact expansion (the smallest denormal needs 149).
  char buffer[512];
  // The largest float has 39 integer digits, so with the point and 160 places the text is about
  // 200 characters and fits the buffer.
  int n = std::snprintf(buffer, sizeof buffer, "%.160f", static_cast<double>(std::fabs(value)));
  std::string text(buffer, n > 0 ? static_cast<size_t>(n) : 0);
  size_t point = text.find('.');
  out.d = text.substr(0, point) + text.substr(point + 1);
  // Before trimming, the scale is the number of characters ahead of the point: "12.5000..." gives
  // the digits "125000..." and scale 2.
  out.scale = static_cast<int>(point);
  out.Trim();
  return out;
}

// The fewest significant digits that read back as the same float.
Digits ShortestDigits(float value) {
  Digits out;
  out.negative = std::signbit(value);
  // Zero has to be an empty digit string, and leaving here keeps the sign of -0.0.
  if (value == 0.0f) return out;
  char buffer[64];
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, static_cast<double>(std::fabs(value)));
    // Nine significant digits are enough to identify a float, so the loop ends there at the
    // latest. Shorter texts are accepted as soon as they parse back to the same value.
    if (std::strtof(buffer, nullptr) == std::fabs(value) || precision == 9) break;
  }
  std::string text(buffer);
  size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  out.d.clear();
  for (char c : mantissa) {
    if (c != '.') out.d += c;
  }
  // The printed form has one digit before the point, while Digits has none, hence the added one:
  // "1.5e+03" becomes "15" with scale 4.
  out.scale = std::atoi(text.c_str() + e + 1) + 1;
  out.Trim();
  return out;
}

Digits IntegerDigits(int64_t value) {
  Digits out;
  out.negative = value < 0;
  // Negating in unsigned arithmetic also works for the smallest int64_t, whose magnitude does not
  // fit the signed type.
  uint64_t magnitude = out.negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  out.d = std::to_string(magnitude);
  out.scale = static_cast<int>(out.d.size());
  // Trailing zeros leave `d` but stay in the scale: 1200 becomes "12" with scale 4.
  out.Trim();
  return out;
}

// "F" and "N": the integer part (grouped by three with ",") and `decimals` places.
std::string FixedBody(const Digits& n, int decimals, bool grouped) {
  // Expects `n` to be rounded to `decimals` already, because digits past the last place are simply
  // not read.
  std::string integer;
  for (int i = 0; i < n.scale; ++i) integer += n.At(i);
  if (integer.empty()) integer = "0";
  std::string out;
  for (size_t i = 0; i < integer.size(); ++i) {
    // A comma goes in where the number of digits still to come is a multiple of three: 1234567
    // gets one before index 1 and index 4, giving "1,234,567".
    if (grouped && i > 0 && (integer.size() - i) % 3 == 0) out += ',';
    out += integer[i];
  }
  if (decimals > 0) {
    out += '.';
    // The index is negative while a small value has zeros after the point, and At answers '0'
    // there. For 0.05 the scale is -1, so the places read are '0' and then '5'.
    for (int i = 0; i < decimals; ++i) out += n.At(n.scale + i);
  }
  return out;
}

// `minDigits` pads but does not cut: -5 with two digits gives "-05", and 123 stays "123".
std::string ExponentText(int exponent, int minDigits, bool alwaysSign) {
  std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
  while (static_cast<int>(digits.size()) < minDigits) digits.insert(digits.begin(), '0');
  if (exponent < 0) return "-" + digits;
  return alwaysSign ? "+" + digits : digits;
}

// "G": plain digits while the decimal exponent stays within `maxDigits` and above -5, else d.dddE+dd.
std::string GeneralBody(const Digits& n, int maxDigits, char expChar) {
  if (n.IsZero()) return "0";
  // The decimal exponent is scale - 1, so 0.0001 (scale -3) is still written plainly and 0.00001
  // (scale -4) becomes "1E-05".
  if (n.scale > maxDigits || n.scale < -3) {
    std::string out(1, n.d[0]);
    if (n.d.size() > 1) out += "." + n.d.substr(1);
    return out + expChar + ExponentText(n.scale - 1, 2, true);
  }
  if (n.scale <= 0) return "0." + std::string(static_cast<size_t>(-n.scale), '0') + n.d;
  std::string out;
  // At supplies the zeros that Trim removed, so "12" with scale 4 is written as "1200".
  for (int i = 0; i < n.scale; ++i) out += n.At(i);
  if (static_cast<int>(n.d.size()) > n.scale) out += "." + n.d.substr(static_cast<size_t>(n.scale));
  return out;
}

std::string ScientificBody(Digits n, int decimals, char expChar) {
  // One digit stands before the point, hence decimals + 1. Rounding first lets a carry reach the
  // exponent: 999.9 with two decimals becomes "1" with scale 4 and prints as 1.00E+003.
  n.RoundToSignificant(decimals + 1);
  std::string out(1, n.At(0));
  if (decimals > 0) {
    out += '.';
    for (int i = 1; i <= decimals; ++i) out += n.At(i);
  }
  return out + expChar + ExponentText(n.IsZero() ? 0 : n.scale - 1, 3, true);
}

struct StandardFormat {
  char letter = 0;
  int precision = -1;  // none given
};

// Returning false means the text is to be read as a custom format, not that it is invalid. "F2" is
// standard; "0.00", "F2x" and "F100" are not, the last because it is longer than a letter and two
// digits.
bool ParseStandard(std::string_view format, StandardFormat& out) {
  if (format.empty()) {
    out.letter = 'G';
    return true;
  }
  char c = format[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  if (format.size() > 3) return false;
  int precision = -1;
  for (size_t i = 1; i < format.size(); ++i) {
    if (format[i] < '0' || format[i] > '9') return false;
    precision = (precision < 0 ? 0 : precision * 10) + (format[i] - '0');
  }
  out.letter = c;
  out.precision = precision;
  return true;
}

std::string WithSign(const Digits& n, std::string body) { return n.negative ? "-" + body : body; }

// The formats shared by floats and integers; `general` gives the G form.
template <class General>
std::string FormatStandard(Digits n, const StandardFormat& f, General general) {
  // Only the choice of format ignores case; the original letter still decides between 'e' and 'E'
  // in exponents.
  char upper = static_cast<char>(f.letter >= 'a' ? f.letter - 'a' + 'A' : f.letter);
  switch (upper) {
    case 'F':
    case 'N': {
      int decimals = f.precision < 0 ? 2 : f.precision;
      n.RoundToDecimals(decimals);
      return WithSign(n, FixedBody(n, decimals, upper == 'N'));
    }
    case 'E': {
      int decimals = f.precision < 0 ? 6 : f.precision;
      return WithSign(n, ScientificBody(n, decimals, f.letter == 'e' ? 'e' : 'E'));
    }
    case 'P': {
      int decimals = f.precision < 0 ? 2 : f.precision;
      // Multiplies by 100 by moving the point, which is exact, and does so before rounding so that
      // the decimals apply to the percentage: 0.5 becomes "50.00 %".
      if (!n.IsZero()) n.scale += 2;
      n.RoundToDecimals(decimals);
      return WithSign(n, FixedBody(n, decimals, true) + " %");
    }
    case 'C': {
      int decimals = f.precision < 0 ? 2 : f.precision;
      n.RoundToDecimals(decimals);
      // The two escaped bytes are the UTF-8 form of the currency sign. Negative amounts go in
      // parentheses instead of taking a minus.
      std::string body = "\xC2\xA4" + FixedBody(n, decimals, true);
      return n.negative ? "(" + body + ")" : body;
    }
    case 'G':
    case 'R':
      // `general` receives the digits unrounded, because floats and integers choose their digits
      // differently.
      return general(n, f, f.letter == 'g' || f.letter == 'r' ? 'e' : 'E');
    default:
      BadFormat();
  }
}

// ---- Custom formats ----

// Splits at ';' outside quotes and escapes.
std::vector<std::string_view> SplitSections(std::string_view format) {
  std::vector<std::string_view> out;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '\\') {
      // Skips the escaped character, so "\;" does not end a section.
      ++i;
    } else if (c == ';') {
      out.push_back(format.substr(start, i - start));
      start = i + 1;
    }
  }
  // The last section is added even when empty, so the result has at least one element and
  // FormatCustom can read index 0.
  out.push_back(format.substr(start));
  return out;
}

struct CustomLayout {
  int intPlaces = 0;
  // Index of the first '0' among the integer places, -1 if there is none. From there on a digit is
  // required, even where the place is '#'.
  int firstIntZero = -1;
  int fracPlaces = 0;
  // Index of the last '0' among the fraction places, -1 if there is none. Trailing zeros are kept
  // up to this place and dropped after it.
  int lastFracZero = -1;
  bool grouped = false;
  // Commas directly before the point or at the end of the integer places; each one divides the
  // value by a thousand.
  int scalingCommas = 0;
  int percents = 0;
  int permilles = 0;
  bool scientific = false;
};

// The exponent marker at `i` ("E0", "E+00", "e-0"): its length, 0 when it is a plain letter.
size_t ExponentMarker(std::string_view s, size_t i, bool& alwaysSign, int& zeros) {
  size_t j = i + 1;
  alwaysSign = false;
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
    // A '-' in the marker is accepted but asks for no plus sign, so "E-0" shows a sign for
    // negative exponents only.
    alwaysSign = s[j] == '+';
    ++j;
  }
  zeros = 0;
  while (j < s.size() && s[j] == '0') {
    ++zeros;
    ++j;
  }
  return zeros > 0 ? j - i : 0;
}

// Skips quotes, escapes and exponent markers in the same way as the writing loop in FormatCustom.
// The two must agree, or the counted places would not match the places written.
CustomLayout ScanLayout(std::string_view s) {
  CustomLayout layout;
  bool afterPoint = false;
  int pendingCommas = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\'' || c == '"') {
      size_t end = s.find(c, i + 1);
      i = end == std::string_view::npos ? s.size() : end;
      continue;
    }
    if (c == '\\') {
      ++i;
      continue;
    }
    if (c == '0' || c == '#') {
      if (!afterPoint) {
        // A comma's meaning depends on what follows. Another integer place makes it grouping, as
        // in "#,##0"; otherwise it stays pending and counts as scaling, as in "0,,".
        if (pendingCommas > 0 && layout.intPlaces > 0) layout.grouped = true;
        pendingCommas = 0;
        if (c == '0' && layout.firstIntZero < 0) layout.firstIntZero = layout.intPlaces;
        ++layout.intPlaces;
      } else {
        if (c == '0') layout.lastFracZero = layout.fracPlaces;
        ++layout.fracPlaces;
      }
    } else if (c == '.') {
      if (!afterPoint) {
        layout.scalingCommas += pendingCommas;
        pendingCommas = 0;
        afterPoint = true;
      }
    } else if (c == ',') {
      if (!afterPoint && layout.intPlaces > 0) ++pendingCommas;
    } else if (c == '%') {
      ++layout.percents;
    } else if (s.substr(i).starts_with("\xE2\x80\xB0")) {
      ++layout.permilles;
      // The per mille sign takes three bytes in UTF-8; the loop's own increment covers the third.
      i += 2;
    } else if (c == 'E' || c == 'e') {
      bool sign = false;
      int zeros = 0;
      size_t length = ExponentMarker(s, i, sign, zeros);
      if (length > 0) {
        layout.scientific = true;
        // Steps over the marker's zeros, which would otherwise be counted as digit places.
        i += length - 1;
      }
    }
  }
  if (!afterPoint) layout.scalingCommas += pendingCommas;
  return layout;
}

std::string FormatCustom(Digits n, std::string_view format) {
  std::vector<std::string_view> sections = SplitSections(format);
  std::string_view s = sections[0];
  bool signInSection = false;
  // An empty section does not count, so the first one is used instead. A section picked for
  // negatives or zero brings its own sign text, and no minus is added later.
  if (n.IsZero() && sections.size() > 2 && !sections[2].empty()) {
    s = sections[2];
    signInSection = true;
  } else if (n.negative && !n.IsZero() && sections.size() > 1 && !sections[1].empty()) {
    s = sections[1];
    signInSection = true;
  }
  CustomLayout layout = ScanLayout(s);

  int exponent = 0;
  // Percent, per mille and scaling commas just move the point: 1234567 with "0,," goes from scale
  // 7 to scale 1 and prints as "1".
  if (!n.IsZero()) n.scale += 2 * layout.percents + 3 * layout.permilles - 3 * layout.scalingCommas;
  if (layout.scientific) {
    int intDigits = layout.intPlaces > 0 ? layout.intPlaces : 1;
    if (!n.IsZero()) {
      // Puts as many digits before the point as there are integer places. 1234 with "0.00E+00"
      // gets exponent 3 and scale 1, then rounds to 1.23.
      exponent = n.scale - intDigits;
      n.scale = intDigits;
      n.RoundToDecimals(layout.fracPlaces);
      // Rounding carried into a new digit, as when 9.99 becomes 10.0 with one decimal. The point
      // moves back and the exponent takes the extra power of ten.
      if (n.scale > intDigits) {
        ++exponent;
        --n.scale;
      }
    }
  } else {
    n.RoundToDecimals(layout.fracPlaces);
  }

  std::string integer;
  for (int i = 0; i < n.scale; ++i) integer += n.At(i);
  // Places from the first '0' to the point must be filled: "#,##0" needs one digit and "#00#"
  // needs three.
  int minInt = layout.firstIntZero < 0 ? 0 : layout.intPlaces - layout.firstIntZero;
  while (static_cast<int>(integer.size()) < minInt) integer.insert(integer.begin(), '0');
  std::string fraction;
  for (int i = 0; i < layout.fracPlaces; ++i) fraction += n.At(n.scale + i);
  size_t minFrac = static_cast<size_t>(layout.lastFracZero + 1);
  while (fraction.size() > minFrac && fraction.back() == '0') fraction.pop_back();

  std::string out;
  int intSeen = 0;
  size_t fracSeen = 0;
  bool afterPoint = false;
  bool integerWritten = false;
  int total = static_cast<int>(integer.size());
  auto writeInteger = [&](int from, int to) {
    for (int k = from; k < to; ++k) {
      out += integer[static_cast<size_t>(k)];
      // Grouping counts the digits remaining in the whole number, so commas fall correctly even
      // when the digits are written one place at a time.
      if (layout.grouped && k < total - 1 && (total - 1 - k) % 3 == 0) out += ',';
    }
  };
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\'' || c == '"') {
      size_t end = s.find(c, i + 1);
      size_t stop = end == std::string_view::npos ? s.size() : end;
      out.append(s.substr(i + 1, stop - i - 1));
      i = stop;
    } else if (c == '\\') {
      if (i + 1 < s.size()) out += s[++i];
    } else if ((c == '0' || c == '#') && !afterPoint) {
      if (intSeen == 0) {
        // Digits beyond the number of places are written at the first one: 1234 with "0-0" writes
        // "12" ahead of the first place and gives "123-4".
        writeInteger(0, total - layout.intPlaces);
        integerWritten = true;
      }
      int k = total - layout.intPlaces + intSeen;
      // A negative index means the number has fewer digits than places, and the unused '#' writes
      // nothing.
      if (k >= 0) writeInteger(k, k + 1);
      ++intSeen;
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
      // With no integer place before the point, the integer digits still have to appear: 12.5 with
      // ".00" gives "12.50".
      if (!integerWritten) {
        writeInteger(0, total);
        integerWritten = true;
      }
      // The point is left out when no fraction digit survived, so 3 with "0.##" is "3".
      if (!fraction.empty()) out += '.';
    } else if ((c == '0' || c == '#') && afterPoint) {
      if (fracSeen < fraction.size()) out += fraction[fracSeen];
      ++fracSeen;
    } else if (c == ',') {
      // Grouping and scaling were read by the layout scan.
    } else if (c == 'E' || c == 'e') {
      bool alwaysSign = false;
      int zeros = 0;
      size_t length = ExponentMarker(s, i, alwaysSign, zeros);
      if (length > 0) {
        out += c;
        out += ExponentText(exponent, zeros, alwaysSign);
        i += length - 1;
      } else {
        out += c;
      }
    } else {
      out += c;
    }
  }
  // Tested after rounding, so a negative value that became zero has no minus here. The sign goes
  // ahead of literal text too.
  if (n.negative && !n.IsZero() && !signInSection) out.insert(out.begin(), '-');
  return out;
}

}  // namespace

std::string FormatFixed(float value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (decimals < 0) decimals = 0;
  if (decimals > 99) decimals = 99;
  Digits n = ExactDigits(value);
  n.RoundToDecimals(decimals);
  return WithSign(n, FixedBody(n, decimals, false));
}

std::string FormatSingle(float value, std::string_view format) {
  StandardFormat f;
  bool standard = ParseStandard(format, f);
  if (standard) {
    char upper = static_cast<char>(f.letter >= 'a' ? f.letter - 'a' + 'A' : f.letter);
    // The letter is checked before the value, so an unsupported one throws for NaN and infinity as
    // well.
    if (upper != 'F' && upper != 'N' && upper != 'E' && upper != 'P' && upper != 'C' && upper != 'G' &&
        upper != 'R') {
      BadFormat();
    }
  }
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (!standard) {
    // Custom formats read the float to seven significant digits first, as the base library does.
    Digits n = ExactDigits(value);
    // Hides the float's binary tail: 0.1f is exactly 0.100000001490116..., which becomes 0.1.
    n.RoundToSignificant(7);
    return FormatCustom(n, format);
  }
  return FormatStandard(ExactDigits(value), f, [value](Digits n, const StandardFormat& g, char expChar) {
    // A precision of zero counts as none given. The exact digits passed in are then replaced by
    // the shortest ones.
    bool shortest = g.precision <= 0 || g.letter == 'R' || g.letter == 'r';
    if (shortest) {
      n = ShortestDigits(value);
      // Plain digits go up to nine integer places: 1e8 prints as "100000000" and 1e9 as "1E+09".
      return WithSign(n, GeneralBody(n, std::max(static_cast<int>(n.d.size()), 9), expChar));
    }
    n.RoundToSignificant(g.precision);
    return WithSign(n, GeneralBody(n, g.precision, expChar));
  });
}

std::string FormatInteger(int64_t value, std::string_view format, int bits) {
  StandardFormat f;
  if (!ParseStandard(format, f)) return FormatCustom(IntegerDigits(value), format);
  char upper = static_cast<char>(f.letter >= 'a' ? f.letter - 'a' + 'A' : f.letter);
  if (upper == 'D') {
    std::string digits = IntegerDigits(value).d;
    if (digits.empty()) digits = "0";
    while (static_cast<int>(digits.size()) < f.precision) digits.insert(digits.begin(), '0');
    return value < 0 ? "-" + digits : digits;
  }
  if (upper == 'X') {
    uint64_t bitsValue = static_cast<uint64_t>(value);
    // Drops the sign extension above the type's width, so -1 with 32 bits gives eight F digits,
    // not sixteen. Shifting by 64 would be undefined, hence the test.
    if (bits < 64) bitsValue &= (uint64_t{1} << bits) - 1;
    const char* alphabet = f.letter == 'x' ? System::kHexDigitsLower : System::kHexDigitsUpper;
    std::string digits;
    // Runs at least once, so zero still yields a digit.
    do {
      digits.insert(digits.begin(), alphabet[bitsValue & 0xf]);
      bitsValue >>= 4;
    } while (bitsValue != 0);
    while (static_cast<int>(digits.size()) < f.precision) digits.insert(digits.begin(), '0');
    return digits;
  }
  return FormatStandard(IntegerDigits(value), f, [](Digits n, const StandardFormat& g, char expChar) {
    // Using the number's own scale as the limit rules out the exponent form. With a precision it
    // can appear: 12345 as "G2" is "1.2E+04".
    if (g.precision <= 0) return WithSign(n, GeneralBody(n, std::max(n.scale, 1), expChar));
    n.RoundToSignificant(g.precision);
    return WithSign(n, GeneralBody(n, g.precision, expChar));
  });
}

}  // namespace HalvaneEngine
