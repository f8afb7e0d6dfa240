// ASCII text helpers: case folding, white-space trimming and hex digits, the same in every locale.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace System {

// Only A-Z and a-z change case; every other byte, UTF-8 included, stays as it is.
constexpr char AsciiToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char AsciiToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
std::string AsciiToLower(std::string_view text);
std::string AsciiToUpper(std::string_view text);
bool AsciiEqualsIgnoreCase(std::string_view a, std::string_view b);
bool AsciiStartsWithIgnoreCase(std::string_view text, std::string_view prefix);

// The C white space: space, tab, line feed, vertical tab, form feed, carriage return.
inline constexpr std::string_view kAsciiWhiteSpace = " \t\n\v\f\r";
constexpr bool IsAsciiWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// The text without the given characters at either end.
std::string_view TrimAscii(std::string_view text, std::string_view characters = kAsciiWhiteSpace);

// 0 to 15 for a hex digit of either case, -1 for anything else.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
inline constexpr char kHexDigitsUpper[] = "0123456789ABCDEF";
inline constexpr char kHexDigitsLower[] = "0123456789abcdef";
// Two digits a byte, no separator.
std::string BytesToHex(std::span<const uint8_t> bytes, bool upperCase);

}  // namespace System
