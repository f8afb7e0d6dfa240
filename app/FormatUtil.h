// FormatUtil: byte-array helpers: numbers to and from little-endian bytes, concatenation, slices, hex dumps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class FormatUtil {
public:
  using Bytes = std::vector<uint8_t>;
  // The text encodings the helpers know: UTF-8, UTF-16 little-endian ("Unicode") and 7-bit ASCII ('?' for
  // anything else, as the base library's encoder replaces it).
  enum class TextEncoding : int32_t { UTF8 = 0, Unicode = 1, ASCII = 2 };

  FormatUtil() = delete;

  // The same array when it has fewer than 2 bytes.
  static Bytes Reverse(const Bytes& bytes);
  static Bytes GetBytes(const std::string& text, TextEncoding encoding);
  static Bytes GetBytes(int32_t value);
  static Bytes GetBytes(float value);
  static Bytes GetBytes(int16_t value);
  static std::string GetString(const Bytes& bytes, TextEncoding encoding);

  // Readers advance the position; ArgumentOutOfRangeException when the value does not lie within the array.
  static uint32_t GetUint(const Bytes& bytes, int32_t& position);
  static int32_t GetInt(const Bytes& bytes, int32_t& position);
  static float GetFloat(const Bytes& bytes, int32_t& position);
  static int16_t GetShort(const Bytes& bytes, int32_t& position);

  static Bytes Combine(const Bytes& first, const Bytes& second);
  static Bytes Combine(const std::vector<Bytes>& arrays);
  static Bytes Combine(const std::vector<int32_t>& values);
  static Bytes Combine(const std::vector<int16_t>& values);
  // ArgumentOutOfRangeException for a range outside the array.
  static Bytes Sub(const Bytes& bytes, int32_t start);
  static Bytes Sub(const Bytes& bytes, int32_t start, int32_t length);

  // "0A FF " per byte, a line feed after every 16th; "" for none.
  static std::string Bytes2HexStrLinefeed(const std::optional<Bytes>& bytes);
  static std::string Bytes2HexStr(const std::optional<Bytes>& bytes);
  // Blanks removed, then pairs of hex digits; FormatException for an odd count or a digit that is not hex.
  static Bytes HexStr2Bytes(const std::string& text);
};
