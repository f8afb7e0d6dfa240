// JSON field reading: absent and null alike, one kind and range test per host type, the format's own error.
#include "platform/system/JsonFields.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace {

using namespace System;
using Json = nlohmann::json;

// Carries the fault out of the reader as an exception, so the tests can tell a wrong kind from a
// value out of range.
struct Thrown {
  JsonFault fault;
};

// Builds the fault handler passed to the readers. It leaves by throwing, so control does not come
// back to the reader after a fault.
auto Throw() {
  return [](JsonFault fault) { throw Thrown{fault}; };
}

// What reading `text` as T gives: the value's text, or "kind" / "range".
template <class T>
std::string Read(const char* text) {
  try {
    T v = JsonValueAs<T>(Json::parse(text), Throw());
    if constexpr (std::is_same_v<T, std::string>) {
      return v;
    } else {
      // Dumping the value again shows which host type it went through: the text 7 gives "7" from
      // an integer and "7.0" from a double. A float is widened to double first, so its rounding
      // shows in the digits.
      return Json(v).dump();
    }
  } catch (const Thrown& t) {
    return t.fault == JsonFault::WrongKind ? "kind" : "range";
  }
}

TEST(JsonFieldsTest, EachTypeTakesItsKindWithinItsRange) {
  struct Case {
    const char* text;
    std::string asBool, asString, asDouble, asFloat, asInt64, asInt32;
  };
  // Integers are accepted by the floating types, but 1.5 and 1e39 are the wrong kind for the
  // integer types, never truncated. A range fault is about magnitude, not precision: -2147483649
  // read as float rounds to -2147483648.0 and passes, while 1e39 exceeds the largest float and
  // gives "range".
  const Case cases[] = {
      {"true", "true", "kind", "kind", "kind", "kind", "kind"},
      {"\"7\"", "kind", "7", "kind", "kind", "kind", "kind"},
      {"1.5", "kind", "kind", "1.5", "1.5", "kind", "kind"},
      {"7", "kind", "kind", "7.0", "7.0", "7", "7"},
      {"-2147483648", "kind", "kind", "-2147483648.0", "-2147483648.0", "-2147483648", "-2147483648"},
      {"2147483648", "kind", "kind", "2147483648.0", "2147483648.0", "2147483648", "range"},
      {"-2147483649", "kind", "kind", "-2147483649.0", "-2147483648.0", "-2147483649", "range"},
      {"1e39", "kind", "kind", "1e+39", "range", "kind", "kind"},
      {"-3.4e38", "kind", "kind", "-3.4e+38", "-3.3999999521443642e+38", "kind", "kind"},
      // Past the signed 64-bit range: unsigned in the parser, never read as a negative number.
      {"18446744073709551615", "kind", "kind", "1.8446744073709552e+19", "1.8446744073709552e+19", "range",
       "range"},
      {"9223372036854775807", "kind", "kind", "9.223372036854776e+18", "9.223372036854776e+18",
       "9223372036854775807", "range"},
      {"null", "kind", "kind", "kind", "kind", "kind", "kind"},
      {"[1]", "kind", "kind", "kind", "kind", "kind", "kind"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read<bool>(c.text), c.asBool) << c.text;
    EXPECT_EQ(Read<std::string>(c.text), c.asString) << c.text;
    EXPECT_EQ(Read<double>(c.text), c.asDouble) << c.text;
    EXPECT_EQ(Read<float>(c.text), c.asFloat) << c.text;
    EXPECT_EQ(Read<int64_t>(c.text), c.asInt64) << c.text;
    EXPECT_EQ(Read<int32_t>(c.text), c.asInt32) << c.text;
  }
}

TEST(JsonFieldsTest, AnAbsentFieldAndANullOneReadAlike) {
  const Json object = Json::parse(R"({"n": 3, "z": null, "s": "x", "b": "yes"})");
  // Compares addresses: the result points at the member inside the object, so it is usable only
  // while that object lives.
  EXPECT_EQ(JsonField(object, "n"), &object["n"]);
  EXPECT_EQ(JsonField(object, "z"), nullptr);
  EXPECT_EQ(JsonField(object, "missing"), nullptr);
  EXPECT_EQ(JsonField(Json::parse("[1, 2]"), "0"), nullptr);  // not an object: no members
  EXPECT_EQ(JsonField(Json(5), "n"), nullptr);

  EXPECT_EQ(JsonFieldOr(object, "n", 9, Throw()), 3);
  EXPECT_EQ(JsonFieldOr(object, "z", 9, Throw()), 9);
  EXPECT_EQ(JsonFieldOr(object, "missing", 9, Throw()), 9);
  // The default stands in for an absent or null field only. Here "b" holds the string "yes", so
  // asking for a bool reaches the fault handler.
  EXPECT_THROW(JsonFieldOr(object, "b", false, Throw()), Thrown);

  // The readers that keep their default over a value they cannot use.
  EXPECT_EQ(JsonFieldIfValid<std::string>(object, "s"), "x");
  // No handler is passed here, so a wrong kind and a null both come back as an empty optional, and
  // the caller cannot tell them apart.
  EXPECT_EQ(JsonFieldIfValid<bool>(object, "b"), std::nullopt);
  EXPECT_EQ(JsonFieldIfValid<double>(object, "n"), 3.0);
  EXPECT_EQ(JsonFieldIfValid<double>(object, "z"), std::nullopt);

  // ordered_json is a separate type from json, so this also keeps the lookup compiling for both.
  const nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(R"({"k": "v", "z": null})");
  ASSERT_NE(JsonField(ordered, "k"), nullptr);
  EXPECT_EQ(JsonField(ordered, "z"), nullptr);
}

}  // namespace
