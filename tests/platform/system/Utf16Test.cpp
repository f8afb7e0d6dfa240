// UTF-16 unit counting and cutting of UTF-8 text: astral characters, lone surrogates and invalid bytes.
#include "platform/system/Utf16.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/system/Exception.h"

namespace {

using namespace System;

// Checks conversion between UTF-8 bytes and UTF-16 units, and the cutting and indexing of UTF-8
// text by unit positions. Tables pair an input with its exact result, and a label or index is
// printed when a row fails. The decoding rows also hold the functions to one another, so counting,
// converting, repairing and validating must agree on the same bytes. The cutting and indexing
// tests share one constant whose astral character takes four bytes but two units, which makes byte
// and unit positions drift apart.
struct DecodeCase {
  const char* label;
  // A string built from a plain literal ends at its first NUL, so the "nul" row passes the length
  // 3 to keep the byte after it.
  std::string utf8;
  std::u16string utf16;
};

TEST(Utf16Test, LengthAndConversionAgree) {
  const DecodeCase cases[] = {
      {"empty", "", u""},
      {"ascii", "abc", u"abc"},
      {"two-byte", "\xC3\xA9", u"\u00e9"},
      {"three-byte", "\xE2\x82\xAC", u"\u20ac"},
      {"astral", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
      {"mixed", "a\xF0\x9F\x98\x80" "b\xC3\xA9", u"a\xD83D\xDE00" u"b\u00e9"},
      {"highest", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
      {"nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      // Each ill-formed sequence is one U+FFFD; the byte that ends it starts the next character.
      {"stray continuation", "\x80", u"\xFFFD"},
      {"stray continuation keeps the next byte", "A\x80\n", u"A\xFFFD\n"},
      {"two stray continuations", "\x80\xBF", u"\xFFFD\xFFFD"},
      {"bad lead", "\xFF", u"\xFFFD"},
      {"bad leads", "\xFE\xFF", u"\xFFFD\xFFFD"},
      {"cut two-byte", "\xC3", u"\xFFFD"},
      {"two-byte lead before a line feed", "\xC3\n", u"\xFFFD\n"},
      {"lead before a lead", "\xC2\xC3\xA9", u"\xFFFD\u00e9"},
      {"cut three-byte", "a\xE2\x82", u"a\xFFFD"},
      {"cut then ascii", "\xE2\x82z", u"\xFFFDz"},
      {"cut three-byte before a character", "\xE2\x82\xC3\xA9", u"\xFFFD\u00e9"},
      {"cut four-byte", "\xF0\x9F\x98", u"\xFFFD"},
      {"cut four-byte then ascii", "\xF0\x9F\x98z", u"\xFFFDz"},
      {"cut four-byte then more", "\xF1\x80\x80\xE2\x82\xAC", u"\xFFFD\u20ac"},
      {"overlong", "\xC0\xAF", u"\xFFFD\xFFFD"},
      {"overlong three-byte", "\xE0\x80\xAF", u"\xFFFD\xFFFD\xFFFD"},
      {"overlong four-byte", "\xF0\x8F\xBF\xBF", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
      {"five-byte form", "\xF8\x88\x80\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD\xFFFD"},
      {"invalid inside", "x\xFFy", u"x\xFFFDy"},
      {"lowest three-byte after E0", "\xE0\xA0\x80", u"\u0800"},
      {"last before surrogates", "\xED\x9F\xBF", u"\uD7FF"},
      {"literal replacement character", "\xEF\xBF\xBD", u"\xFFFD"},
  };
  for (const DecodeCase& c : cases) {
    // The count is in units, not bytes or characters: the astral row has 4 bytes and 2 units,
    // while "cut then ascii" has 3 bytes and 2 units, one for the cut sequence and one for the z.
    EXPECT_EQ(Utf16Length(c.utf8), c.utf16.size()) << c.label;
    EXPECT_EQ(ToUtf16(c.utf8), c.utf16) << c.label;
    // The other readings agree with the decoding.
    EXPECT_EQ(ToWellFormedUtf8(c.utf8), ToUtf8(c.utf16)) << c.label;
    // Well-formed input is input that survives decoding and encoding unchanged. The literal EF BF
    // BD row guards against taking a U+FFFD in the result as proof of bad bytes, since that row
    // must be reported as well formed.
    EXPECT_EQ(IsWellFormedUtf8(c.utf8), ToUtf8(c.utf16) == c.utf8) << c.label;
    // Goes the long way round by code points, encoding them one by one, and must reach the same
    // units. An astral point has to come back as its surrogate pair.
    std::u32string points = ToUtf32(c.utf8);
    std::u16string back;
    for (char32_t p : points) {
      std::string one;
      AppendUtf8(one, p);
      back += ToUtf16(one);
    }
    EXPECT_EQ(back, c.utf16) << c.label;
  }
}

TEST(Utf16Test, DecodeAtGivesTheSpanOfEachSequence) {
  // The steps walk the text without gaps: 1 + 1 + 1 + 2 + 1 + 3 bytes make its 9, and adding
  // `bytes` to `at` gives the next `at`.
  const std::string text = "A\x80\n\xE2\x82z\xEF\xBF\xBD";
  const struct {
    std::size_t at;
    char32_t codePoint;
    std::size_t bytes;
    // Tells a replacement from the real character: offsets 3 and 6 both give U+FFFD, but the first
    // is a cut sequence of 2 bytes and the second a genuine one of 3.
    bool valid;
  } steps[] = {{0, U'A', 1, true}, {1, 0xFFFD, 1, false}, {2, U'\n', 1, true},
               {3, 0xFFFD, 2, false}, {5, U'z', 1, true}, {6, 0xFFFD, 3, true}};
  for (const auto& s : steps) {
    Utf8Char c = DecodeUtf8At(text, s.at);
    EXPECT_EQ(c.codePoint, s.codePoint) << s.at;
    EXPECT_EQ(c.bytes, s.bytes) << s.at;
    EXPECT_EQ(c.valid, s.valid) << s.at;
  }
}

struct EncodeCase {
  const char* label;
  std::u16string utf16;
  std::string utf8;
};

// A surrogate without its partner becomes the three bytes EF BF BD. In "high high low" the first
// high is replaced and the second still pairs with the low, giving 3 + 4 bytes.
TEST(Utf16Test, ToUtf8ReplacesLoneSurrogates) {
  const EncodeCase cases[] = {
      {"ascii", u"abc", "abc"},
      {"pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
      {"bmp", u"\u00e9\u20ac", "\xC3\xA9\xE2\x82\xAC"},
      {"lone high", u"\xD83D", "\xEF\xBF\xBD"},
      {"lone low", u"\xDE00", "\xEF\xBF\xBD"},
      {"high then letter", u"\xD83Dx", "\xEF\xBF\xBDx"},
      {"reversed pair", u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"high high low", u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
  };
  for (const EncodeCase& c : cases) {
    EXPECT_EQ(ToUtf8(c.utf16), c.utf8) << c.label;
  }
  EXPECT_EQ(ToUtf8(u'A'), "A");
  EXPECT_EQ(ToUtf8(u'\u00e9'), "\xC3\xA9");
  // A single unit has no neighbour to pair with, so half of a pair is replaced here too.
  EXPECT_EQ(ToUtf8(char16_t{0xD800}), "\xEF\xBF\xBD");
  const std::string text = "a\xF0\x9F\x98\x80\xE2\x82\xAC";
  EXPECT_EQ(ToUtf8(ToUtf16(text)), text);
}

// "a😀b": units a, high, low, b.
const std::string kAstral = "a\xF0\x9F\x98\x80" "b";

struct SubstringCase {
  // Start and length count UTF-16 units; the shared text has 4 of them in 6 bytes.
  std::size_t start;
  std::size_t length;
  std::string expected;
};

TEST(Utf16Test, SubstringCutsByUnits) {
  const SubstringCase cases[] = {
      {0, 4, kAstral},
      {0, 1, "a"},
      {1, 2, "\xF0\x9F\x98\x80"},
      {1, 1, "\xEF\xBF\xBD"},       // the high half alone
      {2, 1, "\xEF\xBF\xBD"},       // the low half alone
      {2, 2, "\xEF\xBF\xBD" "b"},
      {3, 1, "b"},
      {4, 0, ""},
      {0, 0, ""},
  };
  for (const SubstringCase& c : cases) {
    const std::string cut = Utf16Substring(kAstral, c.start, c.length);
    EXPECT_EQ(cut, c.expected) << c.start << "," << c.length;
    // A half cut from a pair turns into U+FFFD, which is again one unit, so the cut keeps the
    // requested length. For {2, 2} the result is 4 bytes but 2 units.
    EXPECT_EQ(Utf16Length(cut), c.length) << c.start << "," << c.length;
  }
  EXPECT_EQ(Utf16Substring(kAstral, 3), "b");
  // A start equal to the length is allowed and gives an empty text; one step further throws, as
  // the next test shows.
  EXPECT_EQ(Utf16Substring(kAstral, 4), "");
  // Invalid bytes are units of their own and are copied as they are.
  EXPECT_EQ(Utf16Substring("x\xFFy", 1, 1), "\xFF");
  EXPECT_EQ(Utf16Substring("x\xFFy", 1), "\xFFy");
}

TEST(Utf16Test, SubstringOutOfRangeThrows) {
  // A start past the end is refused even when nothing is asked for.
  EXPECT_THROW((void)Utf16Substring(kAstral, 5, 0), ArgumentOutOfRangeException);
  EXPECT_THROW((void)Utf16Substring(kAstral, 3, 2), ArgumentOutOfRangeException);
  // 1 plus the largest size_t wraps to 0, so a range check that simply adds start and length would
  // let this through.
  EXPECT_THROW((void)Utf16Substring(kAstral, 1, std::numeric_limits<std::size_t>::max()),
               ArgumentOutOfRangeException);
  EXPECT_THROW((void)Utf16Substring(kAstral, 5), ArgumentOutOfRangeException);
  try {
    (void)Utf16Substring("abc", 4, 0);
    // Without this the test would pass when nothing is thrown.
    FAIL();
  } catch (const ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ParamName(), "startIndex");
  }
}

TEST(Utf16Test, CharAtAndByteOffsets) {
  EXPECT_EQ(Utf16CharAt(kAstral, 0), u'a');
  EXPECT_EQ(Utf16CharAt(kAstral, 1), char16_t{0xD83D});
  EXPECT_EQ(Utf16CharAt(kAstral, 2), char16_t{0xDE00});
  EXPECT_EQ(Utf16CharAt(kAstral, 3), u'b');
  EXPECT_EQ(Utf16CharAt("\xFF", 0), char16_t{0xFFFD});
  // Reading a unit needs an index below the length, so 4 throws here although it is a valid start
  // for a cut.
  EXPECT_THROW((void)Utf16CharAt(kAstral, 4), IndexOutOfRangeException);

  // Units 1 and 2 are the halves of one character and share its first byte, 1. Unit 3 follows at 1
  // + 4 = 5, and index 4, one past the last unit, gives the byte size 6. Beyond that the answer is
  // npos.
  const std::size_t offsets[] = {0, 1, 1, 5, 6};
  for (std::size_t i = 0; i < std::size(offsets); ++i) {
    EXPECT_EQ(Utf16IndexToByteOffset(kAstral, i), offsets[i]) << i;
  }
  EXPECT_EQ(Utf16IndexToByteOffset(kAstral, 5), std::string_view::npos);
  EXPECT_EQ(Utf16IndexToByteOffset("", 0), 0u);
  EXPECT_EQ(Utf16IndexToByteOffset("\xC3\xA9z", 1), 2u);
}

}  // namespace
