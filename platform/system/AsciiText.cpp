// ASCII case folding, trimming and hex text.
#include "platform/system/AsciiText.h"

namespace System {

// Builds the whole-string helpers from the header's per-character functions and digit tables, so
// bytes outside A-Z and a-z, UTF-8 included, come through folding and comparison unchanged.
std::string AsciiToLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiToLower(c);
  return out;
}

std::string AsciiToUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiToUpper(c);
  return out;
}

bool AsciiEqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiToLower(a[i]) != AsciiToLower(b[i])) return false;
  return true;
}

bool AsciiStartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && AsciiEqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

std::string_view TrimAscii(std::string_view text, std::string_view characters) {
  std::size_t begin = text.find_first_not_of(characters);
  // With nothing left to keep, the result is an empty view at the end of text, so its pointer
  // still lies within the caller's buffer.
  if (begin == std::string_view::npos) return text.substr(text.size());
  return text.substr(begin, text.find_last_not_of(characters) - begin + 1);
}

std::string BytesToHex(std::span<const uint8_t> bytes, bool upperCase) {
  const char* digits = upperCase ? kHexDigitsUpper : kHexDigitsLower;
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    // High half first: 0xAF gives digits 10 and 15, "AF" or "af".
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

}  // namespace System
