// Text and string hashing of host values under the base library's rules.
#include "platform/system/ValueRules.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace System {

namespace {

// Turns host numbers, truth values and strings into text or a hash, without shared state.
// FormatFloat takes the shortest digits and the decimal exponent from std::to_chars and lays them
// out itself; FormatSingle and FormatDouble pass their own type and the exponent at which plain
// digits stop. NaN and the infinities leave first, as their text has no exponent to parse.
template <class F>
std::string FormatFloat(F v, int plainDigits) {
  if (std::isnan(v)) {
    return "NaN";
  }
  if (std::isinf(v)) {
    return v < 0 ? "-Infinity" : "Infinity";
  }
  // Shortest round-trip digits in scientific form: [-]d[.ddd]e(+|-)xx.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific);
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  std::string out;
  if (!text.empty() && text.front() == '-') {
    out += '-';
    text.remove_prefix(1);
  }
  std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') {
      digits += c;
    }
  }
  int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  if (exponent >= plainDigits || exponent < -4) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += exponent < 0 ? "E-" : "E+";
    int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) {
      out += '0';
    }
    out += std::to_string(magnitude);
    return out;
  }
  if (exponent < 0) {
    out += "0.";
    // 1.2e-4 has exponent -4 and digits "12": three zeros go in, giving 0.00012.
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
    return out;
  }
  // 1200 has digits "12" and four integer digits, so two zeros are added; 12.5 has "125" and two,
  // so the point falls inside.
  const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= integerDigits) {
    out += digits;
    out.append(integerDigits - digits.size(), '0');
  } else {
    out.append(digits, 0, integerDigits);
    out += '.';
    out.append(digits, integerDigits);
  }
  return out;
}

}  // namespace

int32_t StringHash(std::string_view text) noexcept {
  uint32_t h = 2166136261u;
  for (char c : text) {
    // The cast stops bytes from 0x80 up from sign-extending where char is signed; h is unsigned so
    // that the product wraps.
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return static_cast<int32_t>(h);
}

std::string FormatInt64(int64_t v) {
  // The longest result, -9223372036854775808, has 20 characters, so the call cannot run out of
  // room.
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

std::string FormatUInt64(uint64_t v) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

std::string FormatBool(bool v) { return v ? "True" : "False"; }

std::string FormatSingle(float v) { return FormatFloat(v, 7); }

std::string FormatDouble(double v) { return FormatFloat(v, 15); }

}  // namespace System
