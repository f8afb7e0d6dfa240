// Boxed values: equality and hashing by the base library's rules (NaN, -0), and their text.
#include "platform/system/Box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/platform/system/TestTypes.h"

namespace {

using namespace System;
using namespace SystemTest;

// Checks that boxed values compare, hash, report their type and print by fixed rules. The typed
// suite runs once for float and once for double and holds the free functions FloatEquals and
// FloatHash to the same table as the boxes. The remaining tests build boxes with MakeBox and query
// them directly, without shared state.
template <class F>
class FloatBoxTest : public ::testing::Test {};
using FloatTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(FloatBoxTest, FloatTypes);

TYPED_TEST(FloatBoxTest, EqualityAndHashAgreeIncludingNaNAndNegativeZero) {
  using F = TypeParam;
  // NaN compares unequal to itself under ==, so the table's expectations cannot be met by the
  // built-in operator alone. The rows also vary the sign and the signaling kind of NaN, which are
  // different bit patterns that must still count as one value.
  const F nan = std::numeric_limits<F>::quiet_NaN();
  const F inf = std::numeric_limits<F>::infinity();
  struct Case {
    F a, b;
    bool equal;
  };
  const Case cases[] = {
      {F(1.5), F(1.5), true},
      {F(1.5), F(2.5), false},
      {nan, nan, true},
      {nan, -nan, true},
      {nan, std::numeric_limits<F>::signaling_NaN(), true},
      {F(0), -F(0), true},
      {inf, inf, true},
      {inf, -inf, false},
      {nan, F(0), false},
      {std::numeric_limits<F>::denorm_min(), F(0), false},
  };
  for (const Case& c : cases) {
    auto a = MakeBox(c.a);
    auto b = MakeBox(c.b);
    EXPECT_EQ(FloatEquals(c.a, c.b), c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(a->Equals(b.get()), c.equal) << c.a << " vs " << c.b;
    // Both directions are checked because equality has to be symmetric.
    EXPECT_EQ(b->Equals(a.get()), c.equal) << c.a << " vs " << c.b;
    // Only equal pairs must share a hash. Unequal values may collide, so nothing is asked of their
    // hashes.
    if (c.equal) {
      EXPECT_EQ(a->GetHashCode(), b->GetHashCode()) << c.a << " vs " << c.b;
      EXPECT_EQ(FloatHash(c.a), FloatHash(c.b));
    }
  }
}

TEST(BoxTest, BoxesOfDifferentTypesAreNeverEqual) {
  // The numeric value is the same on both sides; the differing type alone makes the boxes unequal.
  EXPECT_FALSE(MakeBox(1.0f)->Equals(MakeBox(1.0).get()));
  EXPECT_FALSE(MakeBox(int32_t{1})->Equals(MakeBox(int64_t{1}).get()));
  EXPECT_FALSE(MakeBox(int32_t{1})->Equals(nullptr));
  EXPECT_TRUE(MakeBox(std::string("a"))->Equals(MakeBox(std::string("a")).get()));
  EXPECT_FALSE(MakeBox(std::string("a"))->Equals(MakeBox(std::string("b")).get()));
  EXPECT_TRUE(MakeBox(KeyCode::A)->Equals(MakeBox(KeyCode::A).get()));
  EXPECT_FALSE(MakeBox(KeyCode::A)->Equals(MakeBox(uint16_t{1}).get()));
  // long long and int64_t are one host type, so their boxes are one C++ type too.
  static_assert(std::is_same_v<decltype(MakeBox(1LL)), decltype(MakeBox(int64_t{1}))>);
  EXPECT_TRUE(MakeBox(1LL)->Equals(MakeBox(int64_t{1}).get()));
}

TEST(BoxTest, TypeOfTheBoxIsTheValueType) {
  EXPECT_EQ(MakeBox(3)->GetType(), TypeOf<int32_t>());
  EXPECT_EQ(MakeBox(u'x')->GetType(), TypeOf<char16_t>());
  EXPECT_EQ(MakeBox(std::string("s"))->GetType(), TypeOf<std::string>());
  EXPECT_EQ(MakeBox(Vector3{1, 2, 3})->GetType(), TypeOf<Vector3>());
  EXPECT_EQ(MakeBox(KeyCode::B)->GetType(), TypeOf<KeyCode>());
}

TEST(BoxTest, IntegerHashesAreTheBaseLibrarys) {
  EXPECT_EQ(MakeBox(int32_t{-7})->GetHashCode(), -7);
  EXPECT_EQ(MakeBox(true)->GetHashCode(), 1);
  EXPECT_EQ(MakeBox(false)->GetHashCode(), 0);
  // Both halves count: the low half 2 and the high half 1 give 3, where cutting the value to 32
  // bits would give 2.
  EXPECT_EQ(MakeBox(int64_t{0x100000002})->GetHashCode(), 3);
  // The sign survives widening to the 32-bit hash, so the result is -1 and not 65535.
  EXPECT_EQ(MakeBox(int16_t{-1})->GetHashCode(), -1);
  // The character code stands in both 16-bit halves: 0x41 in the low one and 0x41 in the high one
  // make 0x410041.
  EXPECT_EQ(MakeBox(char16_t{0x41})->GetHashCode(), 0x410041);
  EXPECT_EQ(MakeBox(KeyCode::Space)->GetHashCode(), 32);
}

// The text is produced while the table is being built, so boxes of many types fit one row type and
// the loop only compares strings.
struct TextCase {
  std::string actual;
  const char* expected;
};

TEST(BoxTest, ToStringFormatsAsTheBaseLibrary) {
  // The rows sit on both sides of the switch to exponent form. For float, 1234567 stays plain and
  // 1e7 becomes "1E+07"; for double, 1e14 stays plain and 1e15 does not. At the small end 0.0001
  // stays plain and 1e-5 becomes "1E-05". Exponents have at least two digits, and 0.1f prints as
  // "0.1" instead of showing its binary rounding error.
  const TextCase cases[] = {
      {MakeBox(0)->ToString(), "0"},
      {MakeBox(-42)->ToString(), "-42"},
      {MakeBox(std::numeric_limits<int64_t>::min())->ToString(), "-9223372036854775808"},
      {MakeBox(std::numeric_limits<uint64_t>::max())->ToString(), "18446744073709551615"},
      {MakeBox(uint8_t{255})->ToString(), "255"},
      {MakeBox(int8_t{-128})->ToString(), "-128"},
      {MakeBox(true)->ToString(), "True"},
      {MakeBox(false)->ToString(), "False"},
      {MakeBox(u'\u00e9')->ToString(), "\xC3\xA9"},
      {MakeBox(std::string("text"))->ToString(), "text"},
      {MakeBox(KeyCode::B)->ToString(), "2"},
      {MakeBox(1.0f)->ToString(), "1"},
      {MakeBox(0.1f)->ToString(), "0.1"},
      {MakeBox(1.0f / 3.0f)->ToString(), "0.33333334"},
      {MakeBox(-2.5f)->ToString(), "-2.5"},
      {MakeBox(1234567.0f)->ToString(), "1234567"},
      {MakeBox(1e7f)->ToString(), "1E+07"},
      {MakeBox(16777216.0f)->ToString(), "1.6777216E+07"},
      {MakeBox(3.4028235e38f)->ToString(), "3.4028235E+38"},
      {MakeBox(1e-5f)->ToString(), "1E-05"},
      {MakeBox(0.0001f)->ToString(), "0.0001"},
      {MakeBox(0.1)->ToString(), "0.1"},
      {MakeBox(0.1 + 0.2)->ToString(), "0.30000000000000004"},
      {MakeBox(100.0)->ToString(), "100"},
      {MakeBox(123.456)->ToString(), "123.456"},
      {MakeBox(1e14)->ToString(), "100000000000000"},
      {MakeBox(1e15)->ToString(), "1E+15"},
      {MakeBox(1.5e300)->ToString(), "1.5E+300"},
      {MakeBox(1e-5)->ToString(), "1E-05"},
      {MakeBox(0.00012)->ToString(), "0.00012"},
      {MakeBox(5e-324)->ToString(), "5E-324"},
      {MakeBox(-0.0)->ToString(), "-0"},
      {MakeBox(0.0)->ToString(), "0"},
      {MakeBox(std::numeric_limits<double>::quiet_NaN())->ToString(), "NaN"},
      {MakeBox(std::numeric_limits<double>::infinity())->ToString(), "Infinity"},
      {MakeBox(-std::numeric_limits<float>::infinity())->ToString(), "-Infinity"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(c.actual, c.expected);
  }
}

}  // namespace
