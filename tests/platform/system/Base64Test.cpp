// Base64: the standard padded encoding, the strict decoder with its two faults, and the tolerant peer reading.
#include "platform/system/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace System;

struct Pair {
  std::string bytes, text;
};

const Pair kPairs[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {std::string("\0\xFF\xFE\xFB\xEF", 5), "AP/+++8="},  // the last two digits of the alphabet
};

TEST(Base64Test, EncodesWithTheStandardAlphabetAndPadding) {
  for (const Pair& p : kPairs) EXPECT_EQ(Base64Encode(p.bytes), p.text) << p.text;
}

TEST(Base64Test, StrictDecodingReadsBackWhatWasEncoded) {
  for (const Pair& p : kPairs) {
    std::string bytes = "stale";
    EXPECT_EQ(Base64Decode(p.text, bytes, false), Base64Fault::None) << p.text;
    EXPECT_EQ(bytes, p.bytes) << p.text;
  }
}

TEST(Base64Test, StrictDecodingNamesItsFault) {
  struct Case {
    const char* text;
    bool skipWhiteSpace;
    Base64Fault fault;
    const char* bytes;  // when it decodes
  };
  const Case cases[] = {
      {"Zm9", false, Base64Fault::Length, nullptr},
      {"Zm9vY", false, Base64Fault::Length, nullptr},
      {"Zm 9v", false, Base64Fault::Length, nullptr},
      {"Zm9 ", false, Base64Fault::Character, nullptr},
      {" Zm9v\r\nYmFy\t", true, Base64Fault::None, "foobar"},
      {" Zm9v\r\nYmFy\t", false, Base64Fault::Character, nullptr},
      {"Zm9v\vYmFy", true, Base64Fault::Length, nullptr},  // only space, tab, CR and LF are passed over
      {"a!==", false, Base64Fault::Character, nullptr},
      {"Z===", false, Base64Fault::Character, nullptr},  // at most two padding characters
      {"====", false, Base64Fault::Character, nullptr},
      {"Zg=a", false, Base64Fault::Character, nullptr},  // padding only at the end
      {"Zg==Zg==", false, Base64Fault::Character, nullptr},
      {"Zm-_", false, Base64Fault::Character, nullptr},  // the URL alphabet is not standard Base64
      {"Zh==", false, Base64Fault::None, "f"},           // bits past the last byte are dropped
  };
  for (const Case& c : cases) {
    std::string bytes;
    EXPECT_EQ(Base64Decode(c.text, bytes, c.skipWhiteSpace), c.fault) << c.text;
    if (c.bytes != nullptr) {
      EXPECT_EQ(bytes, c.bytes) << c.text;
    }
  }
}

TEST(Base64Test, TolerantDecodingTakesEitherAlphabetAndAnyLength) {
  struct Case {
    const char* text;
    std::optional<std::string> bytes;
  };
  const Case cases[] = {
      {"Zm9vYmFy", "foobar"},
      {"Zm9vYg==", "foob"},
      {"Zm9vYg", "foob"},                                     // no padding needed
      {"AP/+++8=", std::string("\0\xFF\xFE\xFB\xEF", 5)},
      {"AP_-__8", std::string("\0\xFF\xFE\xFF\xFF", 5)},      // '-' and '_' read as '+' and '/'
      {"Zg==!!", "f"},                                         // reading stops at the first '='
      {"Zm9v YmFy", std::nullopt},
      {"Zm9v*", std::nullopt},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Base64DecodeTolerant(c.text), c.bytes) << c.text;
}

}  // namespace
