// StringUtils' text templates, zero padding, thousands format and URL root.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/util/StringUtils.h"
#include "platform/system/AsciiText.h"
#include "platform/system/Exception.h"
#include "platform/system/Utf16.h"

namespace Quick {

namespace {

// Fills numbered and named placeholders, pads text with zeros, groups a number's thousands and
// finds the root of a URL. Both template fillers scan the unchanged format while ReplaceAll
// rewrites a separate result, so positions in the scan stay valid whatever the values contain. The
// named filler and the URL search measure their names with WordRun, which relies on
// IsWordCodePoint. Nothing is kept between calls.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // An empty pattern matches everywhere without moving start forward, so the loop would never end.
  if (from.empty()) return;
  std::string out;
  size_t start = 0;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
    out.append(text, start, at - start);
    out += to;
    // The search goes on behind the match in the old text, so inserted text is not searched again
    // within this call.
    start = at + from.size();
  }
  out.append(text, start, std::string::npos);
  text = std::move(out);
}

bool InRange(char32_t c, char32_t from, char32_t to) { return c >= from && c <= to; }

// The regular-expression word class (letters, digits, combining marks, connector punctuation): exact for ASCII
// and Latin-1; above that, every code point except the punctuation, symbol and space blocks.
bool IsWordCodePoint(char32_t c) {
  if (c < 0x80) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  }
  if (c < 0xC0) return c == 0xAA || c == 0xB5 || c == 0xBA;
  // Only code points from 0xC0 up arrive here, and the multiplication and division signs are the
  // two in Latin-1's remainder that are not letters.
  if (c == 0xD7 || c == 0xF7) return false;
  if (InRange(c, 0x2000, 0x206F)) return c == 0x203F || c == 0x2040 || c == 0x2054;
  if (InRange(c, 0x20A0, 0x20CF) || InRange(c, 0x2190, 0x2BFF) || InRange(c, 0x2E00, 0x2E7F)) return false;
  if (InRange(c, 0x3000, 0x303F)) return c == 0x3005 || c == 0x3006 || InRange(c, 0x3031, 0x3035) || c == 0x303B || c == 0x303C;
  if (InRange(c, 0xFE30, 0xFE4F)) return c == 0xFE33 || c == 0xFE34 || InRange(c, 0xFE4D, 0xFE4F);
  if (InRange(c, 0xFF00, 0xFF0F) || InRange(c, 0xFF1A, 0xFF20) || InRange(c, 0xFF5B, 0xFF65)) return false;
  if (InRange(c, 0xFF3B, 0xFF40)) return c == 0xFF3F;
  if (InRange(c, 0xFFF0, 0xFFFF) || InRange(c, 0x1F000, 0x1FAFF)) return false;
  return true;
}

// The length of the run of word characters (or also dots) at `at`.
size_t WordRun(std::string_view text, size_t at, bool dots) {
  size_t end = at;
  while (end < text.size()) {
    // Moves by whole code points but counts bytes, so callers can add the result straight to an
    // offset in the text.
    const System::Utf8Char c = System::DecodeUtf8At(text, end);
    if (!(IsWordCodePoint(c.codePoint) || (dots && c.codePoint == '.'))) break;
    end += c.bytes;
  }
  return end - at;
}

std::string ValueText(const System::Any& value) { return value.IsNull() ? std::string() : value.ToString(); }

}  // namespace

std::string StringUtils::fmt(std::string_view format, std::span<const System::Any> values) {
  std::string result(format);
  size_t at = 0;
  // With format "$<1> $<2>" and the values "$<2>" and "x", the first round makes "$<2> $<2>" and
  // the second makes "x x".
  while ((at = format.find("$<", at)) != std::string_view::npos) {
    size_t end = at + 2;
    while (end < format.size() && format[end] >= '0' && format[end] <= '9') ++end;
    if (end == at + 2 || end >= format.size() || format[end] != '>') {
      // Moves on by one character only, so that in "$<$<1>" the inner placeholder is still found.
      ++at;
      continue;
    }
    const std::string_view placeholder = format.substr(at, end + 1 - at);
    const std::string_view digits = format.substr(at + 2, end - at - 2);
    int64_t n = 0;
    for (char c : digits) {
      n = n * 10 + (c - '0');
      // Stopping here keeps n within 64 bits however many digits follow, and the range test below
      // then rejects it. Leading zeros are accepted: "$<01>" takes value 1.
      if (n > INT32_MAX) break;
    }
    if (n >= 1 && n <= INT32_MAX && static_cast<uint64_t>(n) <= values.size()) {
      ReplaceAll(result, placeholder, ValueText(values[static_cast<size_t>(n - 1)]));
    }
    at = end + 1;
  }
  return result;
}

std::string StringUtils::fmt(std::string_view format, std::initializer_list<System::Any> values) {
  return fmt(format, std::span<const System::Any>(values.begin(), values.size()));
}

std::string StringUtils::fmt(std::string_view format, const std::map<std::string, System::Any>* values) {
  std::string result(format);
  size_t at = 0;
  while ((at = format.find("${", at)) != std::string_view::npos) {
    const size_t nameStart = at + 2;
    const size_t nameLength = WordRun(format, nameStart, false);
    const size_t close = nameStart + nameLength;
    if (nameLength == 0 || close >= format.size() || format[close] != '}') {
      ++at;
      continue;
    }
    const std::string name(format.substr(nameStart, nameLength));
    std::string text;
    if (values != nullptr) {
      // When the name is absent, text stays empty and the placeholder is erased, whereas the
      // numbered form leaves a placeholder without a value in place.
      if (auto found = values->find(name); found != values->end()) text = ValueText(found->second);
    }
    ReplaceAll(result, format.substr(at, close + 1 - at), text);
    at = close + 1;
  }
  return result;
}

std::string StringUtils::fmt(std::string_view format, const std::map<std::string, System::Any>& values) {
  return fmt(format, &values);
}

std::string StringUtils::AddZero(int32_t number, int32_t totalLength) {
  return AddZero(std::string_view(std::to_string(number)), totalLength);
}

std::string StringUtils::AddZero(std::string_view text, int32_t totalLength) {
  if (totalLength < 0) {
    throw System::ArgumentOutOfRangeException("Non-negative number required.", "totalWidth");
  }
  // The width counts UTF-16 units, not bytes: "é" is two bytes but one unit, so a width of 3 gives
  // "00é".
  const size_t length = System::Utf16Length(text);
  const size_t width = static_cast<size_t>(totalLength);
  return length >= width ? std::string(text) : std::string(width - length, '0') + std::string(text);
}

std::string StringUtils::FormatNumberThousands(double number, int32_t decimals) {
  if (decimals < 0 || decimals > 99) {
    throw System::ArgumentOutOfRangeException("Decimal digits must be 0 to 99.", "decimals");
  }
  if (std::isnan(number)) return "NaN";
  if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";

  // Fifteen significant digits, as the base library takes a double before it formats it: 0.ddd × 10^point.
  char buffer[40];
  // The sign is left to the end. For 1234567.891 the buffer holds "1.23456789100000e+06", so
  // digits becomes "123456789100000" and point 7.
  std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(number));
  std::string digits;
  digits += buffer[0];
  digits.append(buffer + 2, 14);
  int point = std::atoi(std::strchr(buffer, 'e') + 1) + 1;
  if (number == 0) point = 1;

  // Rounded at the last shown decimal, halves away from zero.
  const int keep = point + decimals;
  if (keep < 0) {
    digits.clear();
  } else if (keep < static_cast<int>(digits.size())) {
    const bool up = digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep));
    if (up) {
      int i = keep - 1;
      while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
      if (i >= 0) {
        ++digits[static_cast<size_t>(i)];
      } else {
        // The carry ran through every kept digit: 999.5 without decimals turns "999" into "000",
        // then "1000", and point grows from 3 to 4. With no digits kept it also makes the first
        // one: 0.05 to one decimal becomes 0.1.
        digits.insert(digits.begin(), '1');
        ++point;
      }
    }
  }
  // Tested after rounding, so -0.001 with two decimals gives "0.00" without a sign. Empty digits
  // count as zero too.
  const bool zero = digits.find_first_not_of('0') == std::string::npos;
  // Positions outside the digits read as "0". This fills the places after the point in 0.05, where
  // point is -1, and the tail of numbers longer than 15 digits.
  auto digitAt = [&](int i) { return i >= 0 && i < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(i)] : '0'; };

  std::string integer;
  for (int i = 0; i < point; ++i) integer += digitAt(i);
  if (integer.empty()) integer = "0";
  std::string out = zero || number > 0 ? "" : "-";
  for (size_t i = 0; i < integer.size(); ++i) {
    // A comma goes where the digits still to come are a multiple of three: in "1234567" before
    // index 1, with six left, and before index 4, with three left.
    if (i > 0 && (integer.size() - i) % 3 == 0) out += ',';
    out += integer[i];
  }
  if (decimals > 0) {
    out += '.';
    for (int i = 0; i < decimals; ++i) out += digitAt(point + i);
  }
  return out;
}

std::string StringUtils::GetRootUrl(std::string_view url) {
  for (size_t at = 0; at + 4 <= url.size(); ++at) {
    if (!(System::AsciiToLower(url[at]) == 'h' && System::AsciiToLower(url[at + 1]) == 't' && System::AsciiToLower(url[at + 2]) == 't' && System::AsciiToLower(url[at + 3]) == 'p')) {
      continue;
    }
    size_t next = at + 4;
    if (next < url.size() && System::AsciiToLower(url[next]) == 's') ++next;
    // next is at most the text's length, so substr cannot throw; near the end it is just shorter
    // and fails the comparison.
    if (url.substr(next, 3) != "://") continue;
    const size_t run = WordRun(url, next + 3, true);
    // The result keeps the input's own case. An empty run does not end the search, so a later
    // address in the text can still match.
    if (run > 0) return std::string(url.substr(at, next + 3 + run - at));
  }
  return {};
}

}  // namespace Quick
