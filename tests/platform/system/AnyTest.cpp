// System::Any: exact kinds, tests and casts, equality and hashing that agree, text and boxing.
#include "platform/system/Any.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "tests/platform/system/TestTypes.h"

namespace {

using namespace System;
using namespace SystemTest;

// Stands in for the script host's handle classes.
class FakeHandle : public Object {
  DRUNE_CLASS("Host", FakeHandle, System::Object);
};

// One row of the table: a value and the kind and type it must report. The label identifies the row
// in a failure, and type is null for null values.
struct KindCase {
  const char* label;
  Any value;
  AnyKind kind;
  const Type* type;
};

TEST(AnyTest, KeepsTheExactKind) {
  // Every typed null ends up as plain Null and loses its type. Boxes are opened, so a boxed 5
  // reports Int32, not Object. The raw object row also needs the Any to hold its own reference,
  // because the temporary Ref is gone before the loop asks for the type.
  const KindCase cases[] = {
      {"default", Any(), AnyKind::Null, nullptr},
      {"nullptr", Any(nullptr), AnyKind::Null, nullptr},
      {"null char*", Any(static_cast<const char*>(nullptr)), AnyKind::Null, nullptr},
      {"nullopt", Any(std::optional<std::string>()), AnyKind::Null, nullptr},
      {"null Ref", Any(Ref<Cat>()), AnyKind::Null, nullptr},
      {"bool", Any(true), AnyKind::Bool, TypeOf<bool>()},
      {"int8", Any(int8_t{-1}), AnyKind::SByte, TypeOf<int8_t>()},
      {"uint8", Any(uint8_t{1}), AnyKind::Byte, TypeOf<uint8_t>()},
      {"int16", Any(int16_t{1}), AnyKind::Int16, TypeOf<int16_t>()},
      {"uint16", Any(uint16_t{1}), AnyKind::UInt16, TypeOf<uint16_t>()},
      {"int", Any(5), AnyKind::Int32, TypeOf<int32_t>()},
      {"unsigned", Any(5u), AnyKind::UInt32, TypeOf<uint32_t>()},
      {"long long", Any(5LL), AnyKind::Int64, TypeOf<int64_t>()},
      {"size_t", Any(std::size_t{5}), AnyKind::UInt64, TypeOf<uint64_t>()},
      {"float", Any(5.0f), AnyKind::Single, TypeOf<float>()},
      {"double", Any(5.0), AnyKind::Double, TypeOf<double>()},
      {"char16", Any(u'5'), AnyKind::Char, TypeOf<char16_t>()},
      {"literal", Any("5"), AnyKind::String, TypeOf<std::string>()},
      {"string", Any(std::string("5")), AnyKind::String, TypeOf<std::string>()},
      {"optional", Any(std::optional<std::string>("5")), AnyKind::String, TypeOf<std::string>()},
      {"enum", Any(KeyCode::B), AnyKind::Enum, TypeOf<KeyCode>()},
      {"struct", Any(Vector3{1, 2, 3}), AnyKind::Struct, TypeOf<Vector3>()},
      {"Any::Struct", Any::Struct(Size2{1, 2}), AnyKind::Struct, TypeOf<Size2>()},
      {"object", Any(MakeRef<Lion>()), AnyKind::Object, TypeOf<Lion>()},
      {"raw object", Any(static_cast<Object*>(MakeRef<Cat>().get())), AnyKind::Object, TypeOf<Cat>()},
      {"boxed int", Any(MakeBox(5)), AnyKind::Int32, TypeOf<int32_t>()},
      {"boxed double", Any::FromBox(MakeBox(5.0)), AnyKind::Double, TypeOf<double>()},
      {"boxed enum", Any(Ref<Object>(MakeBox(KeyCode::Space))), AnyKind::Enum, TypeOf<KeyCode>()},
      {"boxed string", Any(MakeBox(std::string("5"))), AnyKind::String, TypeOf<std::string>()},
      {"boxed struct", Any(MakeBox(Vector3{1, 2, 3})), AnyKind::Struct, TypeOf<Vector3>()},
      {"function", Any::ScriptFunction(MakeRef<FakeHandle>()), AnyKind::ScriptFunction, TypeOf<FakeHandle>()},
      {"value", Any::ScriptValue(MakeRef<FakeHandle>()), AnyKind::ScriptValue, TypeOf<FakeHandle>()},
      {"null function", Any::ScriptFunction(nullptr), AnyKind::Null, nullptr},
  };
  for (const KindCase& c : cases) {
    EXPECT_EQ(c.value.Kind(), c.kind) << c.label;
    EXPECT_EQ(c.value.GetType(), c.type) << c.label;
    EXPECT_EQ(c.value.IsNull(), c.kind == AnyKind::Null) << c.label;
  }
  // Puts a ceiling of 24 bytes on the size, so a new member that makes every Any larger fails
  // here.
  EXPECT_LE(sizeof(Any), 24u);
}

// Two values and whether they must be equal. The test compares them both ways round, so a pair
// needs only one row.
struct EqualCase {
  Any a;
  Any b;
  bool equal;
};

TEST(AnyTest, EqualityIsExactAndTheHashAgrees) {
  // NaN equals NaN here, whatever its sign, unlike the built-in comparison, and 0.0 equals -0.0.
  // Without the first rule a NaN used as a key could never be found again.
  const float fnan = std::numeric_limits<float>::quiet_NaN();
  const double dnan = std::numeric_limits<double>::quiet_NaN();
  Ref<Lion> lion = MakeRef<Lion>();
  Ref<FakeHandle> handle = MakeRef<FakeHandle>();
  // Numbers are not converted before comparing: an int 5 differs from 5.0, from a 64-bit 5 and
  // from an unsigned 5. The kind counts for handles too, so one handle held as a function and as a
  // value makes two unequal Anys.
  const EqualCase cases[] = {
      {Any(int32_t{5}), Any(5), true},
      {Any(int32_t{5}), Any(5.0), false},
      {Any(int32_t{5}), Any(int64_t{5}), false},
      {Any(int32_t{5}), Any(5u), false},
      {Any(5.0f), Any(5.0), false},
      {Any(int32_t{5}), Any(MakeBox(5)), true},
      {Any(fnan), Any(-fnan), true},
      {Any(dnan), Any(dnan), true},
      {Any(0.0f), Any(-0.0f), true},
      {Any(0.0), Any(-0.0), true},
      {Any(dnan), Any(fnan), false},
      {Any(true), Any(true), true},
      {Any(true), Any(1), false},
      {Any(u'a'), Any(uint16_t{'a'}), false},
      {Any("abc"), Any(std::string("abc")), true},
      {Any("abc"), Any("abd"), false},
      {Any(""), Any(), false},
      {Any(), Any(nullptr), true},
      {Any(KeyCode::A), Any(KeyCode::A), true},
      {Any(KeyCode::A), Any(KeyCode::B), false},
      {Any(KeyCode::A), Any(uint16_t{1}), false},
      {Any(KeyCode::A), Any(MakeBox(KeyCode::A)), true},
      {Any(Vector3{1, -0.0f, fnan}), Any(Vector3{1, 0, fnan}), true},
      {Any(Vector3{1, 2, 3}), Any(Vector3{1, 2, 4}), false},
      {Any(Vector3{1, 2, 3}), Any(MakeBox(Vector3{1, 2, 3})), true},
      {Any(lion), Any(Ref<Cat>(lion)), true},
      {Any(lion), Any(MakeRef<Lion>()), false},
      {Any(MakeRef<Tag>(3)), Any(MakeRef<Tag>(3)), true},  // the class's own Equals
      {Any(MakeRef<Tag>(3)), Any(MakeRef<Tag>(4)), false},
      {Any::ScriptFunction(handle), Any::ScriptFunction(handle), true},
      {Any::ScriptFunction(handle), Any::ScriptValue(handle), false},
      {Any::ScriptFunction(handle), Any(handle), false},
  };
  for (const EqualCase& c : cases) {
    EXPECT_EQ(c.a.Equals(c.b), c.equal) << c.a.ToString() << " vs " << c.b.ToString();
    // Swapping the operands and using the operator checks that equality is symmetric and that both
    // spellings agree.
    EXPECT_EQ(c.b == c.a, c.equal) << c.a.ToString() << " vs " << c.b.ToString();
    // Hashes are compared only for equal pairs, since unequal values are allowed to share one.
    if (c.equal) {
      EXPECT_EQ(c.a.GetHashCode(), c.b.GetHashCode()) << c.a.ToString();
    }
  }
}

TEST(AnyTest, HashesMatchTheBoxedValues) {
  // This value has bits in both 32-bit halves, 1 above and 2 below, so the two sides would differ
  // if only one of them ignored the upper half.
  EXPECT_EQ(Any(int64_t{0x100000002}).GetHashCode(), MakeBox(int64_t{0x100000002})->GetHashCode());
  // The two zeros have different bit patterns but compare equal, so they must hash alike.
  EXPECT_EQ(Any(-0.0).GetHashCode(), MakeBox(0.0)->GetHashCode());
  EXPECT_EQ(Any(KeyCode::Space).GetHashCode(), MakeBox(KeyCode::Space)->GetHashCode());
  const Vector3 v{1, 2, 3};
  EXPECT_EQ(Any(v).GetHashCode(), v.GetHashCode());
  EXPECT_EQ(Any("key").GetHashCode(), MakeBox(std::string("key"))->GetHashCode());
}

TEST(AnyTest, IsTestsTheExactKind) {
  const Any i(5);
  EXPECT_TRUE(i.Is<int32_t>());
  EXPECT_TRUE(i.Is<int>());
  // The test is for the exact kind, with no widening: an int is not a 64-bit integer or a double,
  // even though the value would fit.
  EXPECT_FALSE(i.Is<int64_t>());
  EXPECT_FALSE(i.Is<double>());
  EXPECT_FALSE(i.Is<Ref<Object>>());
  EXPECT_TRUE(i.Is<Any>());
  EXPECT_TRUE(Any("s").Is<std::string>());
  EXPECT_TRUE(Any("s").Is<std::optional<std::string>>());
  // Null passes for an optional string, which has a way to express it, but not for a plain string
  // or a Ref.
  EXPECT_TRUE(Any().Is<std::optional<std::string>>());
  EXPECT_FALSE(Any().Is<std::string>());
  EXPECT_FALSE(Any().Is<Ref<Object>>());
  EXPECT_TRUE(Any(KeyCode::A).Is<KeyCode>());
  EXPECT_FALSE(Any(KeyCode::A).Is<Wide>());
  EXPECT_FALSE(Any(KeyCode::A).Is<uint16_t>());
  EXPECT_TRUE(Any(Vector3{}).Is<Vector3>());
  EXPECT_FALSE(Any(Vector3{}).Is<Size2>());
  EXPECT_TRUE(Any(Vector3{}).Is<Ref<Object>>());  // the box
  const Any lion(MakeRef<Lion>());
  // Objects are matched along their class hierarchy, so a Lion is also a Cat, but not a Dog.
  EXPECT_TRUE(lion.Is<Ref<Cat>>());
  EXPECT_TRUE(lion.Is<Ref<Object>>());
  EXPECT_FALSE(lion.Is<Ref<Dog>>());
  EXPECT_TRUE(Any::ScriptFunction(MakeRef<FakeHandle>()).Is<Ref<FakeHandle>>());
}

TEST(AnyTest, AsReturnsTheValueOrThrowsNamingBothTypes) {
  EXPECT_EQ(Any(5).As<int32_t>(), 5);
  // The largest unsigned 64-bit value would come back changed if it passed through a signed
  // integer or a double on the way.
  EXPECT_EQ(Any(uint64_t{18446744073709551615ull}).As<uint64_t>(), 18446744073709551615ull);
  EXPECT_EQ(Any(int8_t{-3}).As<int8_t>(), -3);
  EXPECT_EQ(Any(2.5f).As<float>(), 2.5f);
  EXPECT_EQ(Any(u'z').As<char16_t>(), u'z');
  EXPECT_EQ(Any("text").As<std::string>(), "text");
  EXPECT_EQ(Any("text").As<std::string_view>(), "text");
  EXPECT_EQ(Any("text").As<std::optional<std::string>>(), "text");
  EXPECT_EQ(Any().As<std::optional<std::string>>(), std::nullopt);
  EXPECT_EQ(Any(KeyCode::Space).As<KeyCode>(), KeyCode::Space);
  EXPECT_EQ(Any(Wide::Top).As<Wide>(), Wide::Top);
  EXPECT_EQ(Any(Vector3{1, 2, 3}).As<Vector3>().z, 3.0f);
  Ref<Lion> lion = MakeRef<Lion>();
  EXPECT_EQ(Any(lion).As<Ref<Animal>>(), lion);
  // Casting null to a Ref gives a null Ref, although Is says false for null and a Ref type. A
  // false Is therefore does not mean that As would throw.
  EXPECT_EQ(Any().As<Ref<Cat>>(), nullptr);

  // The cast is wrapped in a function so that it runs inside the try block below and not while the
  // table is built.
  struct Throws {
    std::function<void()> cast;
    const char* message;
  };
  // Messages name the source type first and the target second. An optional string is reported as
  // System.String, and null has a wording of its own because it has no type to name.
  const Throws cases[] = {
      {[] { (void)Any(5.0).As<int32_t>(); }, "Unable to cast object of type 'System.Double' to type 'System.Int32'."},
      {[] { (void)Any(5).As<int64_t>(); }, "Unable to cast object of type 'System.Int32' to type 'System.Int64'."},
      {[] { (void)Any().As<int32_t>(); }, "Unable to cast null to type 'System.Int32'."},
      {[] { (void)Any(5).As<std::string>(); }, "Unable to cast object of type 'System.Int32' to type 'System.String'."},
      {[] { (void)Any(5).As<std::optional<std::string>>(); },
       "Unable to cast object of type 'System.Int32' to type 'System.String'."},
      {[] { (void)Any(KeyCode::A).As<Wide>(); },
       "Unable to cast object of type 'HalvaneEngine.KeyCode' to type 'Quick.Wide'."},
      {[] { (void)Any(Vector3{}).As<Size2>(); },
       "Unable to cast object of type 'HalvaneEngine.Vector3' to type 'Size2'."},
      {[] { (void)Any(MakeRef<Lion>()).As<Ref<Dog>>(); },
       "Unable to cast object of type 'Quick.Lion' to type 'Quick.Dog'."},
      {[] { (void)Any(3).As<Ref<Object>>(); }, "Unable to cast object of type 'System.Int32' to type 'System.Object'."},
      {[] { (void)Any(3).AsString(); }, "Unable to cast object of type 'System.Int32' to type 'System.String'."},
  };
  for (const Throws& c : cases) {
    try {
      c.cast();
      // Reached only if the cast did not throw, and it lets the remaining rows run.
      ADD_FAILURE() << "no exception for: " << c.message;
    } catch (const InvalidCastException& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

TEST(AnyTest, ToStringPerKind) {
  // Null gives empty text, the same as an empty string would, so the text alone cannot tell the
  // two apart.
  EXPECT_EQ(Any().ToString(), "");
  EXPECT_EQ(Any(false).ToString(), "False");
  EXPECT_EQ(Any(-12).ToString(), "-12");
  // Above the signed 32-bit maximum of 2147483647, so it would print as a negative number if
  // treated as signed.
  EXPECT_EQ(Any(uint32_t{4000000000u}).ToString(), "4000000000");
  EXPECT_EQ(Any(0.5f).ToString(), "0.5");
  EXPECT_EQ(Any(1e20).ToString(), "1E+20");
  // The UTF-16 character comes out as UTF-8, which takes three bytes for the euro sign.
  EXPECT_EQ(Any(u'\u20ac').ToString(), "\xE2\x82\xAC");
  EXPECT_EQ(Any("plain").ToString(), "plain");
  // An enum prints its number, not the name of its member.
  EXPECT_EQ(Any(KeyCode::B).ToString(), "2");
  EXPECT_EQ(Any(Vector3{1, 2.5f, -3}).ToString(), "(1, 2.5, -3)");
  EXPECT_EQ(Any(MakeRef<Lion>()).ToString(), "Quick.Lion");
}

TEST(AnyTest, ToObjectBoxesValuesAndRoundTrips) {
  // Includes edge values: 1 shifted left by 63 is beyond the signed 64-bit range, and -0.0 must
  // hash the same before and after boxing.
  const Any values[] = {Any(true), Any(int8_t{-8}), Any(uint16_t{16}), Any(-32), Any(uint64_t{1} << 63),
                        Any(1.25f), Any(-0.0), Any(u'q'), Any("s"), Any(KeyCode::Space), Any(Wide::Top),
                        Any(Vector3{1, 2, 3})};
  for (const Any& v : values) {
    Ref<Object> boxed = v.ToObject();
    ASSERT_TRUE(boxed) << v.ToString();
    EXPECT_EQ(boxed->GetType(), v.GetType()) << v.ToString();
    EXPECT_EQ(boxed->GetHashCode(), v.GetHashCode()) << v.ToString();
    // Unpacking the box must restore the original kind as well as an equal value, so an int8 does
    // not come back as an int.
    const Any back = Any::FromBox(boxed);
    EXPECT_EQ(back.Kind(), v.Kind()) << v.ToString();
    EXPECT_TRUE(back.Equals(v)) << v.ToString();
  }
  EXPECT_EQ(Any().ToObject(), nullptr);
  Ref<Lion> lion = MakeRef<Lion>();
  // An object is not wrapped in a box: the very same object comes back.
  EXPECT_EQ(Any(lion).ToObject(), lion);
}

TEST(AnyTest, CopiesShareHeldObjects) {
  Ref<Lion> lion = MakeRef<Lion>();
  {
    Any a(lion);
    Any b = a;
    Any c = std::move(b);
    // Moving hands over the reference and leaves the source null, so b no longer counts as an
    // owner.
    EXPECT_TRUE(b.IsNull());
    // The three owners are lion, a and c.
    EXPECT_EQ(lion->RefCount(), 3);
    EXPECT_EQ(c.ObjectPtr(), lion.get());
    // Assigning a number over a held object releases the object, which brings the count from 3 to
    // 2.
    a = Any(1);
    EXPECT_EQ(lion->RefCount(), 2);
    EXPECT_EQ(a.ObjectPtr(), nullptr);
  }
  // Leaving the block destroyed c, so only the local Ref remains.
  EXPECT_EQ(lion->RefCount(), 1);
  const Any text("shared");
  const Any copy = text;
  // The addresses are compared, not the text: a copied Any refers to the same string and does not
  // duplicate it.
  EXPECT_EQ(&text.AsString(), &copy.AsString());
}

}  // namespace
