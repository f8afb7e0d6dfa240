// Number text as the engine's value types print them: fixed-point ("F1", "F2", ...) and numeric format strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace HalvaneEngine {

// The float's exact value rounded to `decimals` places, halves away from zero (the base library's rule, which
// differs from printf's on exact ties such as 0.25 to one place); "NaN", "Infinity", "-Infinity"; a negative
// value that rounds to zero keeps its sign ("-0.0").
std::string FormatFixed(float value, int decimals);

// A float as the base library's single-precision ToString(format) with the invariant culture. An empty format
// is "G": the shortest digits that read back as the same float. Standard formats are a letter with an optional
// precision of up to two digits: F (fixed, 2 places by default), N (fixed with "," groups), E (exponent of at
// least three digits, 6 places), G (significant digits, exponent form "E+dd" beyond the precision or below
// 1e-4), R (as G), P (times 100 with " %"), C (with the currency sign "¤"). Anything else is a custom format:
// "0" and "#" digit places, ".", "," groups (and thousands scaling before the point), "%", "E+0"-style
// exponents, quoted or escaped literals and ';' sections for positive, negative and zero values. Rounding is on
// the exact binary value, halves away from zero. D and X, and an unknown letter with a precision, throw
// FormatException "Format specifier was invalid.".
std::string FormatSingle(float value, std::string_view format);

// An integer as the base library's integral ToString(format): the float formats above (G without a precision
// writes every digit), and also D (at least `precision` digits) and X (hexadecimal of the value's `bits` low
// bits, upper or lower case as the letter). An empty format is "G".
std::string FormatInteger(int64_t value, std::string_view format, int bits = 64);

}  // namespace HalvaneEngine
