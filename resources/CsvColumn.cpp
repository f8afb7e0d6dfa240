// CsvColumn's cell conversions.
#include "resources/CsvColumn.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "platform/system/AsciiText.h"

namespace {

// Turns the text of a table cell into a number for a column's conversion. Two strict parsers trim
// the text and return nothing unless all the rest fits the number's syntax and range; the public
// conversions replace that failure with zero. A bad cell therefore never throws, and cannot be
// told from a cell that really holds 0.
std::optional<int32_t> ParseInt32(std::string_view text) {
  text = System::TrimAscii(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Allows one more than INT32_MAX so that "-2147483648" survives until the sign is applied; the
    // later range check rejects the positive form. Stopping here also keeps long digit strings
    // from overflowing the 64-bit value.
    if (value > static_cast<int64_t>(INT32_MAX) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::optional<float> ParseSingle(std::string_view text) {
  text = System::TrimAscii(text);
  if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
  if (text == "Infinity" || text == "+Infinity") return std::numeric_limits<float>::infinity();
  if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
  // Rebuilt as plain C syntax: sign, integer digits (group separators dropped once a digit was seen), point,
  // fraction, exponent. Anything else fails.
  std::string plain;
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
  size_t digits = 0;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      plain += text[i];
      ++digits;
    } else if (text[i] == ',' && digits > 0) {
      // Commas are skipped wherever they follow a digit, without checking groups of three:
      // "1,234.5" is 1234.5 and "1,2" is 12.
      continue;
    } else {
      break;
    }
  }
  if (i < text.size() && text[i] == '.') {
    plain += text[i++];
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      plain += text[i];
      ++digits;
    }
  }
  // Counts digits on both sides of the point, so ".5" and "5." pass while "." and a lone sign
  // fail.
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    plain += text[i++];
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
    size_t exponentDigits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      plain += text[i];
      ++exponentDigits;
    }
    if (exponentDigits == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  float value = std::strtof(plain.c_str(), &end);
  // strtof expects the C locale's decimal point and may stop early; a partly read number counts as
  // failure.
  if (end != plain.c_str() + plain.size()) return std::nullopt;
  // Beyond the float range the base library reports an overflow, which a tolerant parse turns into failure.
  if (errno == ERANGE && std::isinf(value)) return std::nullopt;
  return value;
}

}  // namespace

System::Any CsvColumn::ToInt32(const std::string& text) { return ParseInt32(text).value_or(0); }

System::Any CsvColumn::ToSingle(const std::string& text) { return ParseSingle(text).value_or(0.0f); }

// Yields an integer, not a bool: "1" gives 1, "2" gives 2, and the word "true" gives 0.
System::Any CsvColumn::ToBoolean(const std::string& text) { return ToInt32(text); }
