// Text templates, zero padding, the thousands format and the URL root.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "host/util/StringUtils.h"
#include "platform/system/Exception.h"

namespace {

using Quick::StringUtils;
using System::Any;

TEST(StringUtils, NumberedTemplate) {
  struct Case {
    std::string format;
    std::vector<Any> values;
    std::string text;
  };
  // Indexes count from 1, and a placeholder whose index has no value stays as written; that covers
  // 0 and a number too large to parse. In the row with "<$<2>>", filling $<1> gives "<$<2>> then
  // $<2>", and filling $<2> then replaces both copies. In "$$<1>>" only the middle "$<1>" is a
  // placeholder.
  const std::vector<Case> cases = {
      {"$<1> has $<2> coins", {Any("ann"), Any(3)}, "ann has 3 coins"},
      {"$<3> stays with two values", {Any("a"), Any("b")}, "$<3> stays with two values"},
      {"$<0> stays", {Any("a")}, "$<0> stays"},
      {"$<99999999999> stays", {Any("a")}, "$<99999999999> stays"},
      {"$<1>$<1> every copy", {Any("x")}, "xx every copy"},
      {"$<01> leading zero", {Any("x")}, "x leading zero"},
      // The first value brings a placeholder that a later match fills.
      {"$<1> then $<2>", {Any("<$<2>>"), Any("two")}, "<two> then two"},
      {"a null value: [$<1>]", {Any()}, "a null value: []"},
      {"$<> $< 1> $<1 not placeholders", {Any("x")}, "$<> $< 1> $<1 not placeholders"},
      {"$$<1>>", {Any(2.5)}, "$2.5>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringUtils::fmt(c.format, c.values), c.text) << c.format;
  }
  // Booleans print with a capital letter, as in .NET. Of the two dashes one is the template's
  // separator and the other the sign of -7.
  EXPECT_EQ(StringUtils::fmt("$<1>-$<2>", {Any(true), Any(int64_t{-7})}), "True--7");
}

TEST(StringUtils, NamedTemplate) {
  // "none" is present with a null value, unlike "absent", which has no entry. Both come out empty,
  // whereas the numbered form leaves an unknown placeholder standing.
  const std::map<std::string, Any> values = {{"name", Any("ann")}, {"n", Any(5)}, {"none", Any()},
                                             {"名前", Any("jp")}};
  struct Case {
    std::string format;
    std::string text;
  };
  // A name with a space, an empty name and an unclosed brace are no placeholders and stay. In
  // "${${name}}" only the inner part matches, and the resulting "${ann}" is not expanded again.
  const std::vector<Case> cases = {
      {"${name} has ${n}", "ann has 5"},
      {"[${absent}]", "[]"},
      {"[${none}]", "[]"},
      {"${名前}!", "jp!"},
      {"${na me} ${} ${name", "${na me} ${} ${name"},
      {"${${name}}", "${ann}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringUtils::fmt(c.format, values), c.text) << c.format;
  }
  // A null map acts like an empty one: the placeholder vanishes and nothing is thrown.
  EXPECT_EQ(StringUtils::fmt("x${name}y", nullptr), "xy");
}

TEST(StringUtils, AddZero) {
  // The width is a minimum, so longer text is never cut. Zeros go in front of the whole text, sign
  // included: "-5" has two characters, and width 4 puts two zeros before it.
  EXPECT_EQ(StringUtils::AddZero(7, 3), "007");
  EXPECT_EQ(StringUtils::AddZero(1234, 3), "1234");
  EXPECT_EQ(StringUtils::AddZero(-5, 4), "00-5");
  EXPECT_EQ(StringUtils::AddZero(0, 0), "0");
  EXPECT_EQ(StringUtils::AddZero("ab", 4), "00ab");
  EXPECT_EQ(StringUtils::AddZero("é", 2), "0é");  // one UTF-16 unit, two bytes
  EXPECT_EQ(StringUtils::AddZero("😀", 2), "😀");   // two UTF-16 units
  EXPECT_THROW(StringUtils::AddZero(1, -1), System::ArgumentOutOfRangeException);
}

TEST(StringUtils, FormatNumberThousands) {
  struct Case {
    double number;
    int32_t decimals;
    std::string text;
  };
  // Halves round away from zero, so 2.5 gives 3 and -1234.5 gives -1,235. A result that rounds to
  // zero loses its minus sign. The double nearest to 1.005 lies slightly below it, so rounding it
  // directly to two places would give 1.00. In 999.995 the carry adds a digit, and with it a
  // separator.
  const std::vector<Case> cases = {
      {1234567.891, 2, "1,234,567.89"},
      {0, 2, "0.00"},
      {-1234.5, 0, "-1,235"},
      {2.5, 0, "3"},
      {0.5, 0, "1"},
      {999.995, 2, "1,000.00"},
      {1.005, 2, "1.01"},  // 15 significant digits first: 1.00500000000000
      {-0.001, 2, "0.00"},
      {-0.0, 1, "0.0"},
      {123, 0, "123"},
      {1000, 3, "1,000.000"},
      {0.000123, 5, "0.00012"},
      {1e20, 1, "100,000,000,000,000,000,000.0"},
      {123456789.123456789, 6, "123,456,789.123457"},
      {NAN, 2, "NaN"},
      {INFINITY, 2, "Infinity"},
      {-INFINITY, 2, "-Infinity"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringUtils::FormatNumberThousands(c.number, c.decimals), c.text) << c.number << " " << c.decimals;
  }
  EXPECT_THROW(StringUtils::FormatNumberThousands(1, -1), System::ArgumentOutOfRangeException);
}

TEST(StringUtils, GetRootUrl) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"https://cdn.example.com/a/b.png", "https://cdn.example.com"},
      {"http://example.com:8080/x", "http://example.com"},
      {"https://my-host.example.com/", "https://my"},
      {"see HTTPS://Example.COM/path", "HTTPS://Example.COM"},
      {"ftp://example.com", ""},
      {"https://", ""},
      {"httpx://a https://b.c", "https://b.c"},
      {"", ""},
  };
  for (const auto& [url, root] : cases) {
    EXPECT_EQ(StringUtils::GetRootUrl(url), root) << url;
  }
}

}  // namespace
