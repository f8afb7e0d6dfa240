// FormatUtil: every multi-byte number little-endian, whatever the host's own order.
#include "app/FormatUtil.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/system/AsciiText.h"
#include "platform/system/Exception.h"
#include "platform/system/Utf16.h"

namespace {

using Bytes = FormatUtil::Bytes;

// Turns numbers and text into byte arrays and back, joins and slices arrays, and writes and reads
// hex text. LittleEndian and ReadLittle do the work for the numeric GetBytes overloads and the
// typed readers; both shift whole values, so the host's byte order has no effect. A reader takes
// the position by reference and moves it past what it read, so successive calls walk through a
// record in the order it was written. Nothing is shared between calls, and results are new arrays.
template <class T>
Bytes LittleEndian(T value) {
  using U = std::make_unsigned_t<std::conditional_t<std::is_floating_point_v<T>, int32_t, T>>;
  // A float travels in a uint32_t. A double would not fit, as the copy below takes just sizeof
  // bits bytes.
  U bits;
  // Copies the bit pattern, where a cast would convert the number: 1.0f becomes 0x3F800000 and
  // then the bytes 00 00 80 3F.
  std::memcpy(&bits, &value, sizeof bits);
  Bytes out(sizeof bits);
  for (size_t i = 0; i < sizeof bits; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
  return out;
}

// The bytes at the position, checked; the position moves past them.
uint32_t ReadLittle(const Bytes& bytes, int32_t& position, int32_t width) {
  // The sign is tested first because a negative position cast to size_t can wrap: -1 plus a width
  // of 4 would come to 3 and pass. On a throw the position has not moved.
  if (position < 0 || static_cast<size_t>(position) + static_cast<size_t>(width) > bytes.size())
    throw System::ArgumentOutOfRangeException(
        "Index was out of range. Must be non-negative and less than the size of the collection.", "startIndex");
  uint32_t value = 0;
  // Each byte is widened to 32 unsigned bits before the shift; otherwise a byte of 0x80 or more
  // moved up by 24 would run into the sign bit of an int.
  for (int32_t i = 0; i < width; ++i) value |= static_cast<uint32_t>(bytes[position + i]) << (8 * i);
  position += width;
  return value;
}

std::string Hex(const std::optional<Bytes>& bytes, bool linefeeds) {
  const char* digits = System::kHexDigitsUpper;
  std::string out;
  if (!bytes) return out;
  for (size_t i = 0; i < bytes->size(); ++i) {
    out += digits[(*bytes)[i] >> 4];
    out += digits[(*bytes)[i] & 15];
    out += ' ';
    // Counts from 1, so the feed follows bytes 16, 32 and so on, even when that byte is the last.
    if (linefeeds && (i + 1) % 16 == 0) out += '\n';
  }
  return out;
}

}  // namespace

Bytes FormatUtil::Reverse(const Bytes& bytes) {
  if (bytes.size() < 2) return bytes;
  return Bytes(bytes.rbegin(), bytes.rend());
}

Bytes FormatUtil::GetBytes(const std::string& text, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Unicode: {
      std::u16string units = System::ToUtf16(text);
      Bytes out;
      out.reserve(units.size() * 2);
      for (char16_t u : units) {
        out.push_back(static_cast<uint8_t>(u & 0xFF));
        out.push_back(static_cast<uint8_t>(u >> 8));
      }
      return out;
    }
    case TextEncoding::ASCII: {
      Bytes out;
      // Works on UTF-16 units, not characters: an accented letter held in one unit gives one '?',
      // an emoji outside the basic plane gives two.
      for (char16_t u : System::ToUtf16(text)) out.push_back(u < 0x80 ? static_cast<uint8_t>(u) : '?');
      return out;
    }
    case TextEncoding::UTF8:
    default: return Bytes(text.begin(), text.end());
  }
}

Bytes FormatUtil::GetBytes(int32_t value) { return LittleEndian(value); }
Bytes FormatUtil::GetBytes(float value) { return LittleEndian(value); }
Bytes FormatUtil::GetBytes(int16_t value) { return LittleEndian(value); }

std::string FormatUtil::GetString(const Bytes& bytes, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Unicode: {
      std::u16string units;
      for (size_t i = 0; i + 1 < bytes.size(); i += 2) units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
      // An odd last byte has no partner and becomes one replacement character: 41 00 42 reads as
      // "A" followed by U+FFFD.
      if (bytes.size() % 2) units.push_back(u'\uFFFD');
      return System::ToUtf8(units);
    }
    case TextEncoding::ASCII: {
      std::string out;
      for (uint8_t b : bytes) out += b < 0x80 ? static_cast<char>(b) : '?';
      return out;
    }
    case TextEncoding::UTF8:
    default: return System::ToWellFormedUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
}

uint32_t FormatUtil::GetUint(const Bytes& bytes, int32_t& position) { return ReadLittle(bytes, position, 2); }
int32_t FormatUtil::GetInt(const Bytes& bytes, int32_t& position) {
  return static_cast<int32_t>(ReadLittle(bytes, position, 4));
}
float FormatUtil::GetFloat(const Bytes& bytes, int32_t& position) {
  uint32_t bits = ReadLittle(bytes, position, 4);
  return std::bit_cast<float>(bits);
}
int16_t FormatUtil::GetShort(const Bytes& bytes, int32_t& position) {
  // The narrowing cast brings the sign back: FF FF is read as 65535 and returned as -1.
  return static_cast<int16_t>(ReadLittle(bytes, position, 2));
}

Bytes FormatUtil::Combine(const Bytes& first, const Bytes& second) {
  Bytes out(first);
  out.insert(out.end(), second.begin(), second.end());
  return out;
}

Bytes FormatUtil::Combine(const std::vector<Bytes>& arrays) {
  Bytes out;
  for (const Bytes& a : arrays) out.insert(out.end(), a.begin(), a.end());
  return out;
}

Bytes FormatUtil::Combine(const std::vector<int32_t>& values) {
  Bytes out;
  // Combine returns a temporary whose storage is swapped into out; the previous array goes with
  // the temporary.
  for (int32_t v : values) Combine(out, GetBytes(v)).swap(out);
  return out;
}

Bytes FormatUtil::Combine(const std::vector<int16_t>& values) {
  Bytes out;
  // The type of v picks the two-byte GetBytes, so {1, 2} gives 01 00 02 00. Declared as int32_t,
  // it would give four bytes per value.
  for (int16_t v : values) Combine(out, GetBytes(v)).swap(out);
  return out;
}

Bytes FormatUtil::Sub(const Bytes& bytes, int32_t start) {
  // A start equal to the size gives an empty array. One past that makes the length negative, which
  // the other overload rejects.
  return Sub(bytes, start, static_cast<int32_t>(bytes.size()) - start);
}

Bytes FormatUtil::Sub(const Bytes& bytes, int32_t start, int32_t length) {
  if (start < 0 || length < 0 || static_cast<size_t>(start) + static_cast<size_t>(length) > bytes.size())
    throw System::ArgumentException("Offset and length were out of bounds for the array or count is greater than the number of elements from index to the end of the source collection.");
  return Bytes(bytes.begin() + start, bytes.begin() + start + length);
}

std::string FormatUtil::Bytes2HexStrLinefeed(const std::optional<Bytes>& bytes) { return Hex(bytes, true); }
std::string FormatUtil::Bytes2HexStr(const std::optional<Bytes>& bytes) { return Hex(bytes, false); }

Bytes FormatUtil::HexStr2Bytes(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c != ' ') digits += c;
  // Counted after the blanks are gone, so blanks need not fall between pairs: "A BC D" reads as AB
  // CD.
  if (digits.size() % 2) throw System::FormatException("Could not find any recognizable digits.");
  Bytes out;
  out.reserve(digits.size() / 2);
  for (size_t i = 0; i < digits.size(); i += 2) {
    int hi = System::HexDigitValue(digits[i]), lo = System::HexDigitValue(digits[i + 1]);
    if (hi < 0 || lo < 0) throw System::FormatException("Could not find any recognizable digits.");
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return out;
}
