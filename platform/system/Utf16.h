// UTF-8 text measured and cut in UTF-16 code units, as the scripts count characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace System {

// Host text is UTF-8; script indices and lengths count UTF-16 code units (a character outside the Basic
// Multilingual Plane is two). These helpers never fail on bad input:
// - an ill-formed UTF-8 sequence (stray continuation, overlong form, encoded surrogate, beyond U+10FFFF, cut
//   short) is one unit, read as U+FFFD: the sequence is its longest start that could still begin a well-formed
//   character, or the one byte that begins none, and decoding resumes at the byte after it, so a byte that can
//   start a character is never swallowed (41 80 0A reads as 41 FFFD 0A; E2 82 41 as FFFD 41);
// - a lone surrogate in UTF-16 becomes U+FFFD (EF BF BD) in UTF-8, since UTF-8 cannot carry it.
// This is the tree's one UTF-8 decoder: everything that reads UTF-8 bytes goes through it.

// One character read from UTF-8: its code point (U+FFFD for an ill-formed sequence), the bytes it spans, and
// whether it was well formed (a literal EF BF BD is).
struct Utf8Char {
  char32_t codePoint;
  std::size_t bytes;
  bool valid;
};

// The character at text[i]; i < text.size().
Utf8Char DecodeUtf8At(std::string_view text, std::size_t i) noexcept;
bool IsWellFormedUtf8(std::string_view text) noexcept;
// Well-formed text unchanged; each ill-formed sequence becomes U+FFFD (EF BF BD).
std::string ToWellFormedUtf8(std::string_view text);
std::u32string ToUtf32(std::string_view text);

// Appends one code point as UTF-8; a surrogate or a value beyond U+10FFFF is written as U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

// Number of UTF-16 code units the text decodes to.
std::size_t Utf16Length(std::string_view text) noexcept;

std::u16string ToUtf16(std::string_view text);
std::string ToUtf8(std::u16string_view text);
// One code unit; a surrogate on its own gives U+FFFD.
std::string ToUtf8(char16_t unit);

// The code unit at `index`; throws IndexOutOfRangeException when index >= Utf16Length(text).
char16_t Utf16CharAt(std::string_view text, std::size_t index);

// The units [start, start + length) as UTF-8, as the base library's Substring cuts them. Whole characters are
// copied byte for byte (an invalid byte stays as it was); half of a surrogate pair cut by either end becomes
// U+FFFD. Throws ArgumentOutOfRangeException when start > Utf16Length(text) or the range runs past the end.
std::string Utf16Substring(std::string_view text, std::size_t start, std::size_t length);
// From `start` to the end.
std::string Utf16Substring(std::string_view text, std::size_t start);

// Byte offset of the character holding UTF-16 unit `index` (for the second unit of a pair, the pair's first
// byte); text.size() for index == Utf16Length(text); std::string_view::npos beyond that.
std::size_t Utf16IndexToByteOffset(std::string_view text, std::size_t index) noexcept;

}  // namespace System
