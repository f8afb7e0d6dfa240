// The script value record: tags, reads, equality, hashing, sizes, constants and the memory report.
#include "host/quickjs/JSValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "HostFixture.h"
#include "host/handles/JsFunction.h"
#include "host/quickjs/QuickJs.h"
#include "platform/system/Any.h"
#include "platform/system/Exception.h"

namespace {

using Quick::JSTag;
using Quick::JSValue;
using Quick::QuickJs;
using Quick::SizeT;

// Checks the 16-byte script value record and the small types beside it against exact bits. Raw and
// Dbl build records from a chosen payload and tag, including combinations the named constants do
// not cover, and the plain tests read, compare and hash these without an engine. A rule that runs
// through them is that the tag is normalised first and then decides which payload bytes count. The
// last tests use HostFixture, because text and object conversions need a live context.
JSValue Raw(uint64_t payload, int32_t tag, int32_t reserved = 0) { return JSValue{payload, tag, reserved}; }
// Copies the double's bits unchanged into the payload. Tag 7 is Float64; another tag can be given
// to test how it is normalised.
JSValue Dbl(double d, int32_t tag = 7) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return Raw(bits, tag);
}

// Bytes 0 to 3 hold the Int, 4 to 7 stay zero, 8 to 11 hold the tag and 12 to 15 the reserved
// field. The value -1 would fill bytes 4 to 7 with FF if it were sign-extended.
TEST(JSValueTest, LayoutIsTheEnginesSixteenBytes) {
  JSValue v = JSValue::JS_MKVAL(JSTag::Int, -1);
  unsigned char bytes[16];
  std::memcpy(bytes, &v, sizeof bytes);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bytes[i], 0xFF) << i;
  for (int i = 4; i < 8; ++i) EXPECT_EQ(bytes[i], 0) << i;  // no sign extension
  int32_t tag;
  std::memcpy(&tag, bytes + 8, 4);
  EXPECT_EQ(tag, 0);
  for (int i = 12; i < 16; ++i) EXPECT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(v, Raw(0xDEADBEEFFFFFFFFFull, 0));  // only bytes 0-3 count for an Int
}

TEST(JSValueTest, ConstantsHoldTheEnginesValues) {
  EXPECT_EQ(JSValue::NaN.payload, 0x7FF8000000000000ull);
  EXPECT_EQ(JSValue::NaN.tag, 7);
  struct Row {
    JSValue v;
    uint64_t payload;
    int32_t tag;
  } rows[] = {{JSValue::Null, 0, 2},      {JSValue::Undefined, 0, 3}, {JSValue::False, 0, 1},
              {JSValue::True, 1, 1},      {JSValue::Exception, 0, 6}, {JSValue::Uninitialized, 0, 4}};
  for (const Row& r : rows) {
    EXPECT_EQ(r.v.payload, r.payload);
    EXPECT_EQ(r.v.tag, r.tag);
    EXPECT_EQ(r.v.reserved, 0);
  }
}

TEST(JSValueTest, TagsOutsideTheKnownRangeReadAsFloat64) {
  for (int32_t tag : {7, 8, 100, -12, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()})
    EXPECT_EQ(Raw(0, tag).Tag(), JSTag::Float64) << tag;
  // The tags from -11 to 6 stand for themselves; -12 and 7 are the first on either side to read as
  // Float64.
  for (int32_t tag = -11; tag <= 6; ++tag) EXPECT_EQ(static_cast<int32_t>(Raw(0, tag).Tag()), tag);
  // A tag-8 double reads and compares like any double.
  JSValue odd = Dbl(2.5, 8);
  EXPECT_EQ(odd.ToDouble(), 2.5);
  EXPECT_EQ(odd.ToNumber(), 2.5);
  EXPECT_EQ(odd, Dbl(2.5));
  // The raw tags differ, but both normalise to Float64, so the doubles decide.
  EXPECT_EQ(Dbl(2.5, -12), Dbl(2.5, 100));
}

TEST(JSValueTest, ReadsAcceptOnlyTheirOwnKind) {
  double d = -1;
  // A failed read overwrites the output with zero, so d does not keep its -1.
  EXPECT_FALSE(JSValue::JS_MKVAL(JSTag::Int, 4).TryGetDouble(d));
  EXPECT_EQ(d, 0.0);
  // TryGetNumber takes both Int and Float64, while TryGetDouble refuses an Int.
  EXPECT_TRUE(JSValue::JS_MKVAL(JSTag::Int, 4).TryGetNumber(d));
  EXPECT_EQ(d, 4.0);
  EXPECT_TRUE(JSValue::JS_MKVAL(JSTag::Int, -7).TryGetNumber(d));
  EXPECT_EQ(d, -7.0);

  bool b = true;
  EXPECT_FALSE(JSValue::JS_MKVAL(JSTag::Int, 1).TryGetBoolean(b));
  EXPECT_FALSE(b);
  EXPECT_THROW((void)JSValue::JS_MKVAL(JSTag::Int, 1).ToBoolean(), System::InvalidCastException);
  EXPECT_TRUE(JSValue::True.ToBoolean());
  // The low half is 2, which is not zero and so true. On the next line the low half is 0, and the
  // bit set above it does not count.
  EXPECT_TRUE(Raw(0x100000000ull + 2, 1).ToBoolean());  // bytes 0-3 decide
  EXPECT_FALSE(Raw(0x100000000ull, 1).ToBoolean());

  int32_t i = 9;
  // The tag decides, not the number: 2.0 is refused although it is a whole number, and i falls
  // from 9 to 0.
  EXPECT_FALSE(Dbl(2.0).TryGetInt32(i));
  EXPECT_EQ(i, 0);
  EXPECT_THROW((void)Dbl(2.0).ToInt32(), System::InvalidCastException);
  EXPECT_THROW((void)JSValue::Null.ToNumber(), System::InvalidCastException);
  EXPECT_THROW((void)JSValue::JS_MKVAL(JSTag::Int, 1).ToDouble(), System::InvalidCastException);
  EXPECT_EQ(JSValue::JS_MKVAL(JSTag::Int, -5).ToInt32(), -5);
}

TEST(JSValueTest, EqualityFollowsTheNormalisedTag) {
  struct Row {
    JSValue a, b;
    bool equal;
  } rows[] = {
      {Raw(5, 0), Raw(0xFFFFFFFF00000005ull, 0), true},          // Int: bytes 4-7 ignored
      {Raw(0x1000, -1), Raw(0x0000000100001000ull, -1), false},  // Object: all 8 bytes count
      {Raw(0x1000, -1), Raw(0x1000, -1, 77), true},              // bytes 12-15 never read
      {Raw(5, 0), Raw(5, 1), false},                             // different tags
      {JSValue::NaN, JSValue::NaN, false},
      {Dbl(0.0), Dbl(-0.0), true},
      {Dbl(1.0), JSValue::JS_MKVAL(JSTag::Int, 1), false},
      {JSValue::Null, JSValue::Undefined, false},
      {JSValue::Undefined, Raw(0xABCD00000000ull, 3), true},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.a == r.b, r.equal) << r.a.tag << "/" << r.b.tag;
    EXPECT_EQ(r.a != r.b, !r.equal);
    // Equal values must have equal hashes. The reverse is not required: Null and Undefined differ
    // but both hash to 0.
    if (r.equal) {
      EXPECT_EQ(r.a.GetHashCode(), r.b.GetHashCode());
    }
  }
}

TEST(JSValueTest, HashMasksThePayloadWithTheShiftedTag) {
  // The payload is masked with the tag shifted left by 17, then its halves are combined. Int has
  // tag 0, so the mask is 0 and so is the hash of any Int.
  EXPECT_EQ(JSValue::JS_MKVAL(JSTag::Int, 123456).GetHashCode(), 0);
  // True has payload 1, but its mask is 1 << 17 = 0x20000, which does not cover bit 0; the other
  // three have a payload of 0.
  for (JSValue v : {JSValue::False, JSValue::True, JSValue::Null, JSValue::Undefined}) EXPECT_EQ(v.GetHashCode(), 0);
  EXPECT_EQ(Dbl(0.0).GetHashCode(), 0);
  // The sign of -0.0 is bit 63, outside the mask, so the two zeros, which compare equal, also hash
  // alike.
  EXPECT_EQ(Dbl(-0.0).GetHashCode(), 0);
  // Float64 (7 << 17) keeps payload bits 17 to 19 only.
  EXPECT_EQ(Raw(0xFFFFFFFFFFFFFFFFull, 7).GetHashCode(), 0xE0000);
  // Object (-1 << 17) keeps everything but the low 17 bits: low half ^ high half.
  uint64_t p = 0x00007F12345FFFFFull;
  // Clearing the low 17 bits leaves 0x00007F12345E0000, and 0x345E0000 ^ 0x00007F12 gives
  // 0x345E7F12.
  uint64_t masked = p & ~0x1FFFFull;
  int32_t expected = static_cast<int32_t>(static_cast<uint32_t>(masked) ^ static_cast<uint32_t>(masked >> 32));
  EXPECT_EQ(Raw(p, -1).GetHashCode(), expected);
}

TEST(JSValueTest, SizeTKeepsWithinThirtyTwoBits) {
  // The argument's type picks the rule: a plain int of -1 wraps to 4294967295, while the same
  // number as a 64-bit integer is range-checked and throws.
  EXPECT_EQ(SizeT(-1).Value(), 4294967295u);
  EXPECT_THROW((void)SizeT(-1).ToInt32(), System::OverflowException);
  EXPECT_THROW(SizeT(static_cast<int64_t>(-1)), System::OverflowException);
  // 4294967296 is 2^32, the first value that does not fit; 4294967295 below is the last that does.
  EXPECT_THROW(SizeT(static_cast<int64_t>(4294967296ll)), System::OverflowException);
  EXPECT_THROW(SizeT(static_cast<uint64_t>(4294967296ull)), System::OverflowException);
  EXPECT_EQ(SizeT(static_cast<int64_t>(4294967295ll)).Value(), 4294967295u);
  EXPECT_EQ(SizeT(static_cast<uint64_t>(4294967295ull)).ToUInt32(), 4294967295u);
  EXPECT_EQ(SizeT(2147483647u).ToInt32(), 2147483647);
  EXPECT_THROW((void)SizeT(2147483648u).ToInt32(), System::OverflowException);
  // Widening keeps the unsigned value, so the -1 that went in does not come back.
  int64_t widened = SizeT(-1);
  EXPECT_EQ(widened, 4294967295ll);
  int32_t narrow = SizeT(12);
  EXPECT_EQ(narrow, 12);
}

TEST(JSValueTest, AtomAndModuleRecords) {
  Quick::JSAtom a{-42}, b{-42}, c{7};
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);
  EXPECT_EQ(a.GetHashCode(), -42);
  EXPECT_EQ(a.ToString(), "-42");
  EXPECT_TRUE(a.Equals(System::Any(b)));
  // The boxed value must itself be an atom; an int with the same number is not equal.
  EXPECT_FALSE(a.Equals(System::Any(-42)));
  int x = 0;
  // The address of x merely serves as a pointer that is not null; two records with the same
  // pointer are equal.
  Quick::JSModuleDef m(&x), n(&x);
  EXPECT_TRUE(m.Equals(n));
  EXPECT_FALSE(m.Equals(Quick::JSModuleDef::Null));
  EXPECT_TRUE(JSValue::True.Equals(System::Any(JSValue::True)));
  EXPECT_FALSE(JSValue::True.Equals(System::Any(true)));
  // Equals follows the == operator here, so a boxed NaN is not equal to itself either.
  EXPECT_FALSE(JSValue::NaN.Equals(System::Any(JSValue::NaN)));
}

TEST(JSValueTest, MemoryReportOfZeroes) {
  Quick::JSMemoryUsage usage{};
  // The whole text is compared, so the leading line break, the column widths and the second
  // binary_object line are part of the format.
  EXPECT_EQ(usage.ToString(),
            "\n"
            "malloc_limit:        0\n"
            "malloc_size:         0\n"
            "memory_used_size:    0\n"
            "malloc_count:        0\n"
            "memory_used_count:   0\n"
            "c_func_count:        0\n"
            "array_count:         0\n"
            "atom:                0, 0\n"
            "string:              0, 0\n"
            "object:              0, 0\n"
            "prop:                0, 0\n"
            "shape:               0, 0\n"
            "binary_object:       0, 0\n"
            "js_func_count:       0, 0, 0\n"
            "js_func_pc2line:     0, 0\n"
            "fast_array:          0, 0\n"
            "binary_object:       0, 0\n");
  // Different numbers show the order within a line: count, size, then code size.
  usage.js_func_count = 1;
  usage.js_func_size = 2;
  usage.js_func_code_size = 3;
  usage.binary_object_count = 4;
  EXPECT_NE(usage.ToString().find("js_func_count:       1, 2, 3\n"), std::string::npos);
  EXPECT_NE(usage.ToString().find("binary_object:       4, 0\n"), std::string::npos);
}

// Gives the tests below a live runtime and context, which the plain tests above do without.
class JSValueEngineTest : public HostTest::HostFixture {};

TEST_F(JSValueEngineTest, TextOfValues) {
  // The script engine decodes the escape, and the text comes back as UTF-8, where this letter
  // takes the two bytes C3 A9.
  HostTest::Owned s(ctx, Eval("'h\\u00e9llo'"));
  EXPECT_EQ(s.get().ToString(ctx), "h\xC3\xA9llo");
  EXPECT_TRUE(s.get().IsString());
  EXPECT_EQ(JSValue::JS_MKVAL(JSTag::Int, 42).ToString(ctx), "42");
  EXPECT_EQ(JSValue::Null.ToString(ctx), "null");
  HostTest::Owned sym(ctx, Eval("Symbol('s')"));
  EXPECT_EQ(sym.get().ToString(ctx), std::nullopt);  // the engine gives no text; its error stays pending
  // Fetching the exception clears it from the context and hands over a reference, which must be
  // freed before teardown.
  QuickJs::JS_FreeValue(ctx, QuickJs::JS_GetException(ctx));
}

TEST_F(JSValueEngineTest, PrimitiveObjects) {
  System::Any f = Dbl(0.1).ToPrimitiveObject(ctx, nullptr);
  ASSERT_TRUE(f.Is<double>());
  EXPECT_EQ(f.As<double>(), 0.1);
  // Without a requested type a Float64 stays a double; asking for float narrows it, hence the
  // comparison with 0.1f.
  System::Any single = Dbl(0.1).ToPrimitiveObject(ctx, System::TypeOf<float>());
  ASSERT_TRUE(single.Is<float>());
  EXPECT_EQ(single.As<float>(), 0.1f);
  EXPECT_TRUE(JSValue::JS_MKVAL(JSTag::Int, 3).ToPrimitiveObject(ctx, nullptr).Is<int32_t>());
  EXPECT_TRUE(JSValue::True.ToPrimitiveObject(ctx, nullptr).As<bool>());
  HostTest::Owned s(ctx, Eval("'abc'"));
  EXPECT_EQ(s.get().ToPrimitiveObject(ctx, nullptr).As<std::string>(), "abc");

  // Undefined is an expected case and gives null silently. The plain object below also gives null
  // but logs one error, so the count must still be 0 here.
  EXPECT_TRUE(JSValue::Undefined.ToPrimitiveObject(ctx, nullptr).IsNull());
  EXPECT_EQ(log.Count(), 0u);

  HostTest::Owned obj(ctx, Eval("({})"));
  EXPECT_TRUE(obj.get().ToPrimitiveObject(ctx, nullptr).IsNull());
  ASSERT_EQ(log.Count(), 1u);
  EXPECT_EQ(HostTest::Body(log.Lines()[0].text), "[ToPrimitiveObject] Unsupported tag:    Object");
  EXPECT_EQ(log.Lines()[0].type, HalvaneEngine::LogType::Error);

  HostTest::Owned fn(ctx, Eval("(function () {})"));
  System::Any handle = fn.get().ToPrimitiveObject(ctx, nullptr);
  ASSERT_EQ(handle.Kind(), System::AnyKind::ScriptFunction);
  // The handle refers to the same function object, not a copy, and has its own reference beside
  // the one fn releases.
  EXPECT_EQ(handle.As<System::Ref<Quick::JsFunction>>()->funcVal(), fn.get());
}

}  // namespace
