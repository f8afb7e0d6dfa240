// UTF-8 decoding with U+FFFD for ill-formed sequences, and the UTF-16 unit arithmetic built on it.
#include "platform/system/Utf16.h"

#include <cstdint>
#include <cstring>

#include "platform/system/Exception.h"

namespace System {

namespace {

// Walks UTF-8 text one character at a time and answers in UTF-16 terms by adding up the units each
// character would take, with no UTF-16 copy needed for lengths, lookups or cuts. DecodeUtf8At,
// guided by LeadOf's ranges, decides where a character ends; the UTF-8 loops step by the bytes it
// reports, at least one, so they finish on bad input and agree on character boundaries. FindUnit
// turns a unit index into a place for Utf16CharAt and Utf16IndexToByteOffset. Nothing is kept
// between calls, so each lookup by index walks from the first byte.
constexpr char32_t kReplacement = 0xFFFD;

// The range the second byte must lie in after each lead byte, so that overlong forms, encoded surrogates and
// values beyond U+10FFFF are refused at the byte where they go wrong.
struct Lead {
  unsigned char low, high;
  std::size_t trail;
};

// A trail of 0 means the byte starts no multi-byte character: 80 to C1 and F5 to FF. ASCII gets 0
// too, so DecodeUtf8At must handle it first.
constexpr Lead LeadOf(unsigned char b0) noexcept {
  if (b0 >= 0xC2 && b0 <= 0xDF) return {0x80, 0xBF, 1};
  if (b0 == 0xE0) return {0xA0, 0xBF, 2};
  // Must come before the E1 to EF test, which also covers ED and would let encoded surrogates
  // through.
  if (b0 == 0xED) return {0x80, 0x9F, 2};
  if (b0 >= 0xE1 && b0 <= 0xEF) return {0x80, 0xBF, 2};
  if (b0 == 0xF0) return {0x90, 0xBF, 3};
  if (b0 >= 0xF1 && b0 <= 0xF3) return {0x80, 0xBF, 3};
  if (b0 == 0xF4) return {0x80, 0x8F, 3};
  return {0, 0, 0};
}

constexpr std::size_t UnitsOf(char32_t cp) noexcept { return cp >= 0x10000 ? 2 : 1; }

// Needs cp >= 0x10000, or the subtraction wraps. U+1F600 leaves 0xF600: its top bits 0x3D give
// D83D, and LowSurrogate's low ten bits 0x200 give DE00.
constexpr char16_t HighSurrogate(char32_t cp) noexcept {
  return static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
}
constexpr char16_t LowSurrogate(char32_t cp) noexcept {
  return static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
}

// Where UTF-16 unit `index` falls: the character holding it, its first byte and the units before it. Past the end,
// `found` is false, `byte` is text.size() and `unitsBefore` the text's whole length.
struct UnitPlace {
  bool found;
  std::size_t byte;
  std::size_t unitsBefore;
  char32_t codePoint;
};

UnitPlace FindUnit(std::string_view text, std::size_t index) noexcept {
  std::size_t units = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    Utf8Char d = DecodeUtf8At(text, i);
    const std::size_t n = UnitsOf(d.codePoint);
    // Earlier characters have failed this test, so index >= units here. In "a" followed by
    // U+1F600, index 2 gives byte 1 and unitsBefore 1, as does index 1.
    if (index < units + n) return {true, i, units, d.codePoint};
    units += n;
    i += d.bytes;
  }
  return {false, text.size(), units, 0};
}

}  // namespace

Utf8Char DecodeUtf8At(std::string_view text, std::size_t i) noexcept {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) return {b0, 1, true};
  const Lead lead = LeadOf(b0);
  if (lead.trail == 0) return {kReplacement, 1, false};
  // Keeps the lead byte's payload bits: the mask is 0x1F, 0x0F or 0x07 for one, two or three
  // trailing bytes.
  char32_t cp = b0 & (0x3F >> lead.trail);
  // An ill-formed sequence ends before the first byte that cannot continue it; that byte starts the next one.
  for (std::size_t k = 1; k <= lead.trail; ++k) {
    if (i + k >= text.size()) return {kReplacement, k, false};
    const auto b = static_cast<unsigned char>(text[i + k]);
    // Only the second byte has a narrowed range. ED A0 80 fails at k = 1, so ED is one unit, and
    // A0 and 80 then count as one each.
    const bool fits = k == 1 ? b >= lead.low && b <= lead.high : (b & 0xC0) == 0x80;
    if (!fits) return {kReplacement, k, false};
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, lead.trail + 1, true};
}

bool IsWellFormedUtf8(std::string_view text) noexcept {
  std::size_t i = 0;
  while (i < text.size()) {
    // Host text is mostly ASCII: eight bytes at a time while no high bit is set.
    if (text.size() - i >= 8) {
      uint64_t word;
      // Copied because the text may start at any address; the mask tests the high bit of all eight
      // bytes, so byte order does not matter.
      std::memcpy(&word, text.data() + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    Utf8Char c = DecodeUtf8At(text, i);
    if (!c.valid) return false;
    i += c.bytes;
  }
  return true;
}

std::string ToWellFormedUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    Utf8Char c = DecodeUtf8At(text, i);
    if (c.valid) {
      out.append(text.substr(i, c.bytes));
    } else {
      AppendUtf8(out, kReplacement);
    }
    i += c.bytes;
  }
  return out;
}

std::u32string ToUtf32(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    Utf8Char c = DecodeUtf8At(text, i);
    out += c.codePoint;
    i += c.bytes;
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  // Replaced before the length is chosen, so U+FFFD takes the three-byte branch.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::size_t Utf16Length(std::string_view text) noexcept {
  std::size_t units = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++units;
      ++i;
      continue;
    }
    Utf8Char d = DecodeUtf8At(text, i);
    units += UnitsOf(d.codePoint);
    i += d.bytes;
  }
  return units;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    Utf8Char d = DecodeUtf8At(text, i);
    if (d.codePoint >= 0x10000) {
      out += HighSurrogate(d.codePoint);
      out += LowSurrogate(d.codePoint);
    } else {
      out += static_cast<char16_t>(d.codePoint);
    }
    i += d.bytes;
  }
  return out;
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t u = text[i];
    // The bound is tested before text[i + 1] is read. A high surrogate without its low half is
    // replaced alone, and the next unit is looked at afresh.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      AppendUtf8(out, cp);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

std::string ToUtf8(char16_t unit) { return ToUtf8(std::u16string_view(&unit, 1)); }

char16_t Utf16CharAt(std::string_view text, std::size_t index) {
  const UnitPlace at = FindUnit(text, index);
  if (!at.found) throw IndexOutOfRangeException();
  if (UnitsOf(at.codePoint) == 1) return static_cast<char16_t>(at.codePoint);
  return index == at.unitsBefore ? HighSurrogate(at.codePoint) : LowSurrogate(at.codePoint);
}

std::string Utf16Substring(std::string_view text, std::size_t start, std::size_t length) {
  const std::size_t total = Utf16Length(text);
  if (start > total) {
    throw ArgumentOutOfRangeException("startIndex cannot be larger than length of string.", "startIndex");
  }
  // Compared by subtraction since start + length could wrap; start <= total holds by now, and
  // after this check end is at most total.
  if (length > total - start) {
    throw ArgumentOutOfRangeException("Index and length must refer to a location within the string.", "length");
  }
  std::string out;
  std::size_t units = 0;  // units before text[i]
  std::size_t i = 0;
  const std::size_t end = start + length;
  while (i < text.size() && units < end) {
    Utf8Char d = DecodeUtf8At(text, i);
    std::size_t n = UnitsOf(d.codePoint);
    if (units + n > start) {
      // The part of this character inside [start, end): all of it, or one half of a pair.
      std::size_t from = start > units ? start - units : 0;
      std::size_t to = end - units < n ? end - units : n;
      if (from == 0 && to == n) {
        out.append(text.substr(i, d.bytes));
      } else {
        AppendUtf8(out, kReplacement);
      }
    }
    units += n;
    i += d.bytes;
  }
  return out;
}

std::string Utf16Substring(std::string_view text, std::size_t start) {
  const std::size_t total = Utf16Length(text);
  // Checked here because total - start would wrap for a larger start.
  if (start > total) {
    throw ArgumentOutOfRangeException("startIndex cannot be larger than length of string.", "startIndex");
  }
  return Utf16Substring(text, start, total - start);
}

std::size_t Utf16IndexToByteOffset(std::string_view text, std::size_t index) noexcept {
  const UnitPlace at = FindUnit(text, index);
  if (at.found) return at.byte;
  // When nothing is found, unitsBefore is the full length, so "a" then U+1F600 gives 5 for index 3
  // and npos for 4.
  return index == at.unitsBefore ? text.size() : std::string_view::npos;
}

}  // namespace System
