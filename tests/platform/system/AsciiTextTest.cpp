// ASCII case folding, trimming and hex digits: only ASCII letters fold, and every locale reads the same.
#include "platform/system/AsciiText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace System;

// Checks the ASCII text helpers through tables of literal cases, plus one loop over every byte
// value. Each test builds its own table and passes a row's input to the helpers that share the
// rule, so one row fixes lower with upper case, or equality with prefix. The tests share no state
// and need no order.
TEST(AsciiTextTest, CaseFoldsOnlyAsciiLetters) {
  struct Case {
    std::string text, lower, upper;
  };
  const Case cases[] = {
      {"", "", ""},
      {"Content-Length", "content-length", "CONTENT-LENGTH"},
      {"@[`{", "@[`{", "@[`{"},  // the neighbours of A-Z and a-z
      {"\xC3\x89t\xC3\xA9", "\xC3\x89t\xC3\xA9", "\xC3\x89T\xC3\xA9"},  // UTF-8 bytes stay as they are
      {std::string("A\0b", 3), std::string("a\0b", 3), std::string("A\0B", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AsciiToLower(c.text), c.lower) << c.text;
    EXPECT_EQ(AsciiToUpper(c.text), c.upper) << c.text;
  }
}

TEST(AsciiTextTest, ComparesIgnoringAsciiCase) {
  struct Case {
    const char *a, *b;
    bool equal, prefix;
  };
  // The prefix column asks whether a starts with b, so the order of the pair matters:
  // "content-types" starts with "content-type" without being equal to it, while "Content-Typ" is
  // too short for both.
  const Case cases[] = {
      {"", "", true, true},
      {"Content-Type", "content-type", true, true},
      {"content-type", "CONTENT-TYPE", true, true},
      {"Content-Typ", "content-type", false, false},
      {"content-types", "content-type", false, true},
      {"file:///x", "FILE://", false, true},
      {"\xC3\xA9", "\xC3\x89", false, false},  // only ASCII folds
      {"[", "{", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AsciiEqualsIgnoreCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(AsciiStartsWithIgnoreCase(c.a, c.b), c.prefix) << c.a << " / " << c.b;
  }
}

TEST(AsciiTextTest, TrimsTheGivenCharacters) {
  struct Case {
    std::string text;
    std::string_view characters;
    std::string trimmed;
  };
  // The characters form a set, not a sequence. In the last row '\n' is outside " \t" and stops
  // trimming at the front, while the trailing space still goes.
  const Case cases[] = {
      {"", kAsciiWhiteSpace, ""},
      {" \t\n\v\f\r", kAsciiWhiteSpace, ""},
      {" \t a b \r\n", kAsciiWhiteSpace, "a b"},
      {"\vx\f", kAsciiWhiteSpace, "x"},
      {"\xC2\xA0x\xC2\xA0", kAsciiWhiteSpace, "\xC2\xA0x\xC2\xA0"},  // no-break space is not ASCII white space
      {std::string("\0x\0", 3), kAsciiWhiteSpace, std::string("\0x\0", 3)},
      {" \tSystem.Int32\t ", " \t", "System.Int32"},
      {"\nSystem.Int32 ", " \t", "\nSystem.Int32"},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimAscii(c.text, c.characters), c.trimmed) << c.text;
  EXPECT_EQ(TrimAscii("  x "), "x");
  // Going through std::string leaves out the literal's terminating NUL, which a loop over the bare
  // array would also visit.
  for (char c : std::string("\t\n\v\f\r ")) EXPECT_TRUE(IsAsciiWhiteSpace(c)) << int(c);
  // The literal is split before "a" because a hex escape swallows every hex digit after it.
  for (char c : std::string("\b\x0e\x1f\x7f" "a")) EXPECT_FALSE(IsAsciiWhiteSpace(c)) << int(c);
}

TEST(AsciiTextTest, HexDigitsOfEitherCase) {
  for (int c = 0; c < 256; ++c) {
    // Values from 128 up turn negative where char is signed. They match none of the ranges below
    // either way, so -1 stays expected.
    const char ch = static_cast<char>(c);
    int expected = -1;
    if (ch >= '0' && ch <= '9') expected = ch - '0';
    if (ch >= 'a' && ch <= 'f') expected = ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') expected = ch - 'A' + 10;
    EXPECT_EQ(HexDigitValue(ch), expected) << c;
  }
  const std::vector<uint8_t> bytes = {0x00, 0x0f, 0xa5, 0xff};
  // Every byte gives two digits, so 0x00 and 0x0f keep their leading zeros.
  EXPECT_EQ(BytesToHex(bytes, false), "000fa5ff");
  EXPECT_EQ(BytesToHex(bytes, true), "000FA5FF");
  EXPECT_EQ(BytesToHex({}, true), "");
}

}  // namespace
