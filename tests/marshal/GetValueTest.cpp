// Script values to host values: every requested kind against every kind of script value, arrays and maps.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>
#include <unordered_map>

#include "MarshalFixture.h"
#include "host/handles/JsArray.h"
#include "host/handles/JsFunction.h"
#include "host/handles/JsObject.h"
#include "platform/engine/Vector4.h"

namespace MarshalTest {
namespace {

using Quick::JsFunction;
using Quick::JsObject;
using System::Any;
using System::AnyKind;
using System::MakeRef;

// Evaluates script expressions and reads them back with GetValue. Each value is kept in held, so
// the raw JSValue that Value returns, and that Get and Fails pass on, stays valid until TearDown
// even when a test makes many of them.
class GetValueTest : public MarshalFixture {
protected:
  // A script value of the expression, released by the test's end.
  JSValue Value(const std::string& source) {
    // The parentheses make the source an expression: without them "{ k: 1 }" would parse as a
    // block with a label, and "function () {}" as a declaration that lacks its name.
    held.push_back(std::make_unique<Owned>(ctx, Eval("(" + source + ")")));
    // An EXPECT, since gtest's ASSERT macros work only in functions that return void. A source
    // that raises is reported with its text, and the exception marker is still returned to the
    // caller.
    EXPECT_FALSE(held.back()->get().IsException()) << source;
    return held.back()->get();
  }
  template <class T>
  T Get(const std::string& source) {
    return rt->GetValue<T>(Value(source));
  }
  // The error text from ErrorOf, in the form "Type: message". The tests compare it whole, so they
  // pin both the exception type and its wording.
  template <class T>
  std::string Fails(const std::string& source) {
    return ErrorOf([&] { rt->GetValue<T>(Value(source)); });
  }
  // The held values must be released while their context still exists. The base teardown frees the
  // engine, so clearing the vector after it would release values into a freed context.
  void TearDown() override {
    held.clear();
    MarshalFixture::TearDown();
  }
  // Holding each Owned by pointer lets the vector grow without moving or copying the objects that
  // own a reference.
  std::vector<std::unique_ptr<Owned>> held;
};

// Nil is settled before any conversion is looked for: Vector3, uint8_t and Ref<Animal> raise
// NotImplementedException for the number 5 further down, yet give their default here. An optional
// string keeps nil apart from an empty text, by giving nullopt.
TEST_F(GetValueTest, NilGivesTheDefault) {
  for (const char* nil : {"null", "undefined"}) {
    EXPECT_EQ(Get<int32_t>(nil), 0);
    EXPECT_EQ(Get<bool>(nil), false);
    EXPECT_EQ(Get<double>(nil), 0.0);
    EXPECT_EQ(Get<uint8_t>(nil), 0);
    EXPECT_EQ(Get<std::optional<std::string>>(nil), std::nullopt);
    EXPECT_EQ(Get<Vector3>(nil), Vector3(0, 0, 0));
    EXPECT_EQ(Get<Ref<Animal>>(nil), nullptr);
    EXPECT_EQ(Get<Animal*>(nil), nullptr);
    EXPECT_EQ(Get<IPet*>(nil), nullptr);
    EXPECT_TRUE(Get<Any>(nil).IsNull());
    EXPECT_EQ(Get<Ref<JsFunction>>(nil), nullptr);
    EXPECT_EQ(Get<Ref<JsObject>>(nil), nullptr);
    EXPECT_TRUE(Get<std::vector<int32_t>>(nil).empty());
    EXPECT_EQ(Get<Mode>(nil), Mode::Off);
  }
}

// A single value is converted by the script's own number rules, which is looser than the rule for
// array elements below: the text '12' is read as the number 12 here, while ['1'] is refused for a
// vector of int32_t.
TEST_F(GetValueTest, PrimitivesThroughTheTranslator) {
  // Wraps modulo 2^32: -1 + 4294967296 = 4294967295.
  EXPECT_EQ(Get<uint32_t>("-1"), 4294967295u);
  EXPECT_EQ(Get<int32_t>("'12'"), 12);
  // 2^53 + 2 is still exact as a double, whose steps are 2 wide from 2^53 on; 2^53 + 1 would be
  // rounded before the host saw it.
  EXPECT_EQ(Get<int64_t>("2 ** 53 + 2"), (int64_t{1} << 53) + 2);
  EXPECT_EQ(Get<long long>("-3"), -3);
  EXPECT_EQ(Get<float>("0.1"), 0.1f);
  EXPECT_EQ(Get<double>("0.1"), 0.1);
  EXPECT_EQ(Get<bool>("1"), true);
  EXPECT_EQ(Get<std::string>("'a'"), "a");
  EXPECT_EQ(Get<std::string>("12"), "12");
  EXPECT_EQ(Get<Mode>("7"), Mode::On);
  // With Any the script value picks the host kind: the whole number 42 becomes Int32 and 1.5
  // becomes Double. A symbol has no host kind and comes back as null instead of raising.
  Any a = Get<Any>("42");
  EXPECT_EQ(a.Kind(), AnyKind::Int32);
  EXPECT_EQ(Get<Any>("1.5").As<double>(), 1.5);
  EXPECT_EQ(Get<Any>("'a'").As<std::string>(), "a");
  EXPECT_EQ(Get<Any>("true").As<bool>(), true);
  EXPECT_TRUE(Get<Any>("Symbol()").IsNull());
  EXPECT_EQ(Get<Ref<System::Object>>("3")->GetType(), System::TypeOf<int32_t>());
}

// Reading a primitive as one of these types logs one error line with the host type's name and then
// throws. The names are those of the host type system, so uint8_t shows as Byte and a vector of
// int32_t as Int32[]. A one-character string is no char16_t, and a string is no byte array.
TEST_F(GetValueTest, PrimitivesForTypesWithoutAConverter) {
  struct Case {
    std::function<void()> get;
    const char* name;
  } cases[] = {
      {[&] { Get<Vector3>("5"); }, "Vector3"},
      {[&] { Get<uint8_t>("5"); }, "Byte"},
      {[&] { Get<char16_t>("'a'"); }, "Char"},
      {[&] { Get<uint64_t>("5"); }, "UInt64"},
      {[&] { Get<Ref<Animal>>("5"); }, "Animal"},
      {[&] { Get<Animal*>("'a'"); }, "Animal"},
      {[&] { Get<Ref<JsObject>>("5"); }, "JsObject"},
      {[&] { Get<Ref<JsFunction>>("5"); }, "JsFunction"},
      {[&] { Get<std::vector<int32_t>>("5"); }, "Int32[]"},
      {[&] { Get<std::vector<uint8_t>>("'bytes'"); }, "Byte[]"},
      {[&] { Get<std::map<std::string, int32_t>>("5"); }, "Dictionary`2"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, because the comparison below expects exactly one error line and would
    // otherwise also see the lines of the cases before.
    log.Clear();
    EXPECT_THROW(c.get(), System::NotImplementedException) << c.name;
    EXPECT_EQ(ErrorLines(), (std::vector<std::string>{std::string("Get failed:    ") + c.name}));
  }
}

// A function can be read as a JsFunction or as an Any that holds one. Every other type tried here,
// JsObject included, is refused with a cast message that names no types, unlike the message for a
// mismatched host object.
TEST_F(GetValueTest, Functions) {
  Ref<JsFunction> f = Get<Ref<JsFunction>>("function () { return 3; }");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->CallFunc<int32_t>(), 3);
  Any any = Get<Any>("function () { return 4; }");
  EXPECT_EQ(any.Kind(), AnyKind::ScriptFunction);
  for (const std::string& wrong : {Fails<Ref<JsObject>>("function () {}"), Fails<int32_t>("function () {}"),
                                   Fails<Vector3>("function () {}"), Fails<Animal*>("function () {}"),
                                   Fails<Ref<Animal>>("function () {}"),
                                   Fails<std::vector<int32_t>>("function () {}")}) {
    EXPECT_EQ(wrong, "InvalidCastException: Specified cast is not valid.");
  }
}

// JsObject wraps a plain object without needing a host record. The other types look for the record
// behind the object and find none: class reads report the class id, 0 as the object carries no
// such property, and the struct read reports the requested type.
TEST_F(GetValueTest, PlainObjects) {
  Ref<JsObject> o = Get<Ref<JsObject>>("{ k: 1 }");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->GetProperty<int32_t>("k"), 1);
  const std::string zero = "Exception: [quick_class] Zero pointer exception. (classId: 0)";
  EXPECT_EQ(Fails<Any>("{}"), zero);
  EXPECT_EQ(Fails<std::string>("{}"), zero);
  EXPECT_EQ(Fails<int32_t>("{}"), zero);
  EXPECT_EQ(Fails<Ref<Animal>>("{}"), zero);
  EXPECT_EQ(Fails<Vector3>("{}"), "Exception: [quick_struct] Zero pointer exception. (Type: HalvaneEngine.Vector3)");
}

TEST_F(GetValueTest, HostObjects) {
  auto cat = MakeRef<Cat>("tom");
  SetGlobal("cat", rt->NewJsValue(cat));
  SetGlobal("v2", rt->NewJsValue(Vector2(1, 2)));
  EXPECT_EQ(Get<Ref<Cat>>("cat"), cat);
  // Compared after a static_cast because a base or interface part may lie at another address than
  // the Cat itself; the read has to return the pointer adjusted to the requested type.
  EXPECT_EQ(Get<Ref<Animal>>("cat").get(), static_cast<Animal*>(cat.get()));
  EXPECT_EQ(Get<Animal*>("cat"), static_cast<Animal*>(cat.get()));
  EXPECT_EQ(Get<IPet*>("cat"), static_cast<IPet*>(cat.get()));
  EXPECT_EQ(Get<Any>("cat").As<Ref<Cat>>(), cat);
  EXPECT_EQ(Get<Ref<System::Object>>("cat").get(), static_cast<System::Object*>(cat.get()));
  EXPECT_EQ(Fails<Ref<Stone>>("cat"),
            "InvalidCastException: Unable to cast object of type 'MarshalTest.Cat' to type 'MarshalTest.Stone'.");
  EXPECT_EQ(Fails<std::string>("cat"),
            "InvalidCastException: Unable to cast object of type 'MarshalTest.Cat' to type 'System.String'.");
  EXPECT_EQ(Fails<Vector3>("cat"),
            "InvalidCastException: Unable to cast object of type 'MarshalTest.Cat' to type 'HalvaneEngine.Vector3'.");
  // Struct copies: exactly their own type.
  EXPECT_EQ(Get<Vector2>("v2"), Vector2(1, 2));
  // Structs are not converted into one another: a Vector2 is refused as a Vector4, although its
  // fields would fit.
  EXPECT_THROW(Get<HalvaneEngine::Vector4>("v2"), System::InvalidCastException);
  // Requested as the root object type, a struct object gives a copy of its value (Equals(object) relies on it).
  EXPECT_EQ(Get<Any>("v2").As<Vector2>(), Vector2(1, 2));
  // A struct copy holds no host object, so a class reference comes back null without an error. An
  // int32_t cannot be null, and the same object raises NullReferenceException for it.
  EXPECT_EQ(Get<Ref<Animal>>("v2"), nullptr);
  EXPECT_THROW(Get<int32_t>("v2"), System::NullReferenceException);
}

// These numbers cross as script objects that hold the boxed value, and reading one back needs its
// exact type. The uint8_t 200 is refused as uint32_t although it would fit, since nothing is
// widened on this road.
TEST_F(GetValueTest, PrimitivesWithoutANumberFormComeBackFromTheirObjects) {
  SetGlobal("u64", rt->NewJsValue(uint64_t{1} << 60));
  SetGlobal("u8", rt->NewJsValue(uint8_t{200}));
  SetGlobal("u32", rt->NewJsValue(uint32_t{4000000000u}));
  SetGlobal("c", rt->NewJsValue(char16_t{u'x'}));
  EXPECT_EQ(Get<uint64_t>("u64"), uint64_t{1} << 60);
  // On platforms where uint64_t is unsigned long, unsigned long long is a distinct C++ type, so
  // this checks that it reads the same object.
  EXPECT_EQ(Get<unsigned long long>("u64"), uint64_t{1} << 60);
  EXPECT_EQ(Get<uint8_t>("u8"), 200);
  EXPECT_EQ(Get<uint32_t>("u32"), 4000000000u);
  EXPECT_EQ(Get<Any>("u32").Kind(), AnyKind::UInt32);
  EXPECT_THROW(Get<int32_t>("u64"), System::InvalidCastException);
  EXPECT_THROW(Get<uint32_t>("u8"), System::InvalidCastException);
  // A character crosses as a one-character string, which is not read back as a character.
  EXPECT_EQ(EvalText("typeof c + c.length + c"), "string1x");
  EXPECT_THROW(Get<char16_t>("c"), System::NotImplementedException);
}

// Covers the overload that takes an argument array and an index. GetValue only borrows the
// arguments: JS_GetPropertyUint32 gave this test a reference to each, and the loop at the end
// releases them.
TEST_F(GetValueTest, ArgumentsAreReadInPlace) {
  Owned args(ctx, Eval("[5, 'x', null]"));
  JSValue argv[3];
  for (uint32_t i = 0; i < 3; ++i) argv[i] = QuickJs::JS_GetPropertyUint32(ctx, args, i);
  EXPECT_EQ(rt->GetValue<int32_t>(argv, 0), 5);
  EXPECT_EQ(rt->GetValue<std::string>(argv, 1), "x");
  EXPECT_EQ(rt->GetValue<Ref<Animal>>(argv, 2), nullptr);
  for (JSValue v : argv) QuickJs::JS_FreeValue(ctx, v);
}

TEST_F(GetValueTest, Arrays) {
  EXPECT_EQ(Get<std::vector<float>>("[1, 2.5]"), (std::vector<float>{1.0f, 2.5f}));
  EXPECT_EQ(Get<std::vector<double>>("[1, 2.5]"), (std::vector<double>{1.0, 2.5}));
  EXPECT_EQ(Get<std::vector<int64_t>>("[1, -2]"), (std::vector<int64_t>{1, -2}));
  // A hole reads as undefined and so gives the element type's default, 0. In the same way null
  // gives an empty string, an empty inner vector or a null reference in the lines below.
  EXPECT_EQ(Get<std::vector<int32_t>>("[1, , 3]"), (std::vector<int32_t>{1, 0, 3}));
  EXPECT_EQ(Get<std::vector<std::string>>("['a', null, 'b']"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(Get<std::vector<bool>>("[true, false]"), (std::vector<bool>{true, false}));
  // An object with a length and index properties is read like an array; its being a real Array is
  // not required.
  EXPECT_EQ(Get<std::vector<int32_t>>("{ length: 2, 0: 7, 1: 8 }"), (std::vector<int32_t>{7, 8}));
  EXPECT_EQ(Get<std::vector<std::vector<int32_t>>>("[[1], [], null]"),
            (std::vector<std::vector<int32_t>>{{1}, {}, {}}));
  std::vector<Any> any = Get<std::vector<Any>>("[1, 'a', null, true, 2.5]");
  ASSERT_EQ(any.size(), 5u);
  EXPECT_EQ(any[0].Kind(), AnyKind::Int32);
  EXPECT_EQ(any[1].As<std::string>(), "a");
  EXPECT_TRUE(any[2].IsNull());
  EXPECT_EQ(any[3].As<bool>(), true);
  EXPECT_EQ(any[4].Kind(), AnyKind::Double);
  // Host objects and structs inside arrays.
  SetGlobal("cat", rt->NewJsValue(MakeRef<Cat>("tom")));
  std::vector<Ref<Animal>> animals = Get<std::vector<Ref<Animal>>>("[cat, null, new MarshalTest.Animal('a')]");
  ASSERT_EQ(animals.size(), 3u);
  EXPECT_EQ(animals[0]->name, "tom");
  EXPECT_EQ(animals[1], nullptr);
  EXPECT_EQ(animals[2]->name, "a");
  EXPECT_EQ(Get<std::vector<Vector3>>("[new MarshalTest.Vector3(1, 2, 3), null]"),
            (std::vector<Vector3>{Vector3(1, 2, 3), Vector3()}));
  std::vector<Ref<JsObject>> objects = Get<std::vector<Ref<JsObject>>>("[{ a: 1 }, null]");
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0]->GetProperty<int32_t>("a"), 1);
  EXPECT_EQ(objects[1], nullptr);
}

// Elements are taken as host objects first and then stored under the array's rules, so the loose
// conversions for single values do not apply. When source and target are both primitives, a misfit
// gives the widen message (2.5 or true into int32_t); when either is not, the store message (1
// into a string, '1' into an int32_t). One bad element fails the whole read.
TEST_F(GetValueTest, ArrayElementsAreStoredOnlyByWidening) {
  const std::string widen =
      "ArgumentException: Cannot widen from source type to target type either because the source type is a not a "
      "primitive type or the conversion cannot be accomplished.";
  const std::string store = "InvalidCastException: Object cannot be stored in an array of this type.";
  EXPECT_EQ(Fails<std::vector<int32_t>>("[1, 2.5]"), widen);
  EXPECT_EQ(Fails<std::vector<std::string>>("['a', 1]"), store);
  EXPECT_EQ(Fails<std::vector<int32_t>>("[true]"), widen);
  EXPECT_EQ(Fails<std::vector<bool>>("[1]"), widen);
  EXPECT_EQ(Fails<std::vector<int32_t>>("['1']"), store);
  EXPECT_EQ(Fails<std::vector<Vector3>>("[1]"), store);
  EXPECT_EQ(Fails<std::vector<Ref<Cat>>>("[new MarshalTest.Animal('a')]"), store);
  // A struct copy holds no host object: the element stays null.
  EXPECT_EQ(Get<std::vector<Ref<Cat>>>("[new MarshalTest.Vector3(1, 2, 3)]"), (std::vector<Ref<Cat>>{nullptr}));
  // Integer elements narrower than 32 bits or unsigned take the numbers that fit them.
  EXPECT_EQ(Get<std::vector<uint8_t>>("[0, 255]"), (std::vector<uint8_t>{0, 255}));
  // The values sit on the edges of their ranges: 65535 is the largest uint16_t, 2147483647 the
  // largest int32_t and -128 the smallest int8_t. Just outside, 256 and -1 are refused for
  // uint8_t; -1 is not wrapped as it is for a single uint32_t.
  EXPECT_EQ(Get<std::vector<uint16_t>>("[65535]"), (std::vector<uint16_t>{65535}));
  EXPECT_EQ(Get<std::vector<uint32_t>>("[2147483647]"), (std::vector<uint32_t>{2147483647u}));
  EXPECT_EQ(Get<std::vector<int8_t>>("[-128]"), (std::vector<int8_t>{-128}));
  EXPECT_EQ(Fails<std::vector<uint8_t>>("[256]"), widen);
  EXPECT_EQ(Fails<std::vector<uint8_t>>("[-1]"), widen);
  EXPECT_EQ(Fails<std::vector<uint64_t>>("[-1]"), widen);
  EXPECT_EQ(Fails<std::vector<uint8_t>>("[1.5]"), widen);
}

TEST_F(GetValueTest, ArraysOfRawValuesAndOddArrays) {
  std::vector<JSValue> raw = Get<std::vector<JSValue>>("[{ a: 1 }, 'x']");
  ASSERT_EQ(raw.size(), 2u);
  EXPECT_TRUE(raw[0].IsObject());
  EXPECT_TRUE(raw[1].IsString());
  // Each raw element holds one reference for the receiver.
  rt->FreeValues(raw);

  // A function among root objects has no host object; alone it is a function handle.
  EXPECT_EQ(Fails<std::vector<Any>>("[function () {}]"),
            "Exception: [quick_class] Zero pointer exception. (classId: 0)");
  EXPECT_EQ(Fails<std::vector<Ref<JsFunction>>>("[function () {}]"),
            "Exception: [quick_class] Zero pointer exception. (classId: 0)");

  // A length that cannot be read.
  log.Clear();
  // The getter's error is logged, not passed on; what the caller sees is the complaint about a
  // negative length.
  EXPECT_EQ(Fails<std::vector<int32_t>>("{ get length() { throw new Error('no length'); } }"),
            "ArgumentOutOfRangeException: Non-negative number required.\nParameter name: length");
  ASSERT_EQ(ErrorLines().size(), 1u);
  // rfind with position 0 tests for a prefix, so whatever follows the message, such as a script
  // stack, is left out of the comparison.
  EXPECT_EQ(ErrorLines()[0].rfind("[JS_GetLength] JsException: Error: no length", 0), 0u) << ErrorLines()[0];

  // An element whose read raises keeps the default, with one error line, and leaves no error pending.
  log.Clear();
  EXPECT_EQ(Get<std::vector<int32_t>>("{ length: 2, 0: 4, get 1() { throw new Error('bad'); } }"),
            (std::vector<int32_t>{4, 0}));
  EXPECT_EQ(ErrorLines(), (std::vector<std::string>{"[ToPrimitiveObject] Unsupported tag:    Exception"}));
  // JS_GetException takes the pending error and gives null when there is none; an error left over
  // here would surface in some later, unrelated call.
  Owned pending(ctx, QuickJs::JS_GetException(ctx));
  EXPECT_TRUE(pending.get().IsNull());

  log.Clear();
  EXPECT_EQ(Get<std::vector<Any>>("[Symbol()]").at(0).IsNull(), true);
  EXPECT_EQ(ErrorLines(), (std::vector<std::string>{"[ToPrimitiveObject] Unsupported tag:    Symbol"}));
}

// An array-like may claim any length: beyond the limit nothing is read or allocated, for every road that reads
// one (typed arrays, byte arrays, raw values, the array handle).
TEST_F(GetValueTest, ArrayLikesLongerThanTheLimitAreRefused) {
  const std::string limit = std::to_string(Quick::ScriptRuntime::MaxArrayLength);
  const std::string refused = "ArgumentOutOfRangeException: An array of length 2147483647 is longer than the host "
                              "reads (at most " + limit + " elements).\nParameter name: length";
  for (const char* source : {"{ length: 2147483647 }", "new Array(2147483647)"}) {
    EXPECT_EQ(Fails<std::vector<int32_t>>(source), refused) << source;
    EXPECT_EQ(Fails<std::vector<uint8_t>>(source), refused) << source;
    EXPECT_EQ(Fails<std::vector<JSValue>>(source), refused) << source;
    // Making the handle reads nothing, so it succeeds even for this length; the refusal comes when
    // ToList asks for the elements.
    auto handle = MakeRef<Quick::JsArray<Any>>(ctx, Value(source));
    EXPECT_THROW(handle->ToList(), System::ArgumentOutOfRangeException) << source;
  }
  // At the limit a sparse array-like still reads, its holes as defaults.
  std::vector<uint8_t> full = Get<std::vector<uint8_t>>("{ length: " + limit + ", 0: 7 }");
  ASSERT_EQ(full.size(), Quick::ScriptRuntime::MaxArrayLength);
  EXPECT_EQ(full[0], 7);
  EXPECT_EQ(full.back(), 0);
}

// Every map read lists the keys once, whatever their number: a proxy counts how often they are listed.
TEST_F(GetValueTest, KeysAreListedOncePerRead) {
  // The ownKeys trap runs each time the keys are listed, and counts before passing on to the real
  // object. Listing once per key instead of once per read would show as 8000 or more.
  Run("var listed = 0; var big = {}; for (var i = 0; i < 8000; i++) big['k' + i] = i;"
      "var counted = new Proxy(big, { ownKeys: function (t) { listed++; return Reflect.ownKeys(t); } });");
  auto listings = [&] { return rt->GetValue<int32_t>(Value("listed")); };
  JSValue counted = Value("counted");
  auto typed = rt->GetValue<std::map<std::string, int32_t>>(counted);
  EXPECT_EQ(typed.size(), 8000u);
  EXPECT_EQ(typed["k7999"], 7999);
  EXPECT_EQ(listings(), 1);
  EXPECT_EQ(rt->GetDictionary(counted)->size(), 8000u);
  EXPECT_EQ(listings(), 2);
  auto handle = MakeRef<JsObject>(ctx, counted);
  EXPECT_EQ(handle->GetPropertyNames().size(), 8000u);
  EXPECT_EQ(handle->ToDictionary().size(), 8000u);
  // Two more than before: one listing for GetPropertyNames and one for ToDictionary.
  EXPECT_EQ(listings(), 4);
}

// GetDictionary turns each value into text, so 5 becomes "5" and true becomes "true", while null
// stays nullopt. A value that is no object gives no map at all, which differs from the empty map
// for {}.
TEST_F(GetValueTest, Dictionaries) {
  auto map = rt->GetDictionary(Value("{ a: 'x', c: null, n: 5, 1: true }"));
  ASSERT_TRUE(map.has_value());
  EXPECT_EQ(*map, (std::map<std::string, std::optional<std::string>>{
                      {"1", "true"}, {"a", "x"}, {"c", std::nullopt}, {"n", "5"}}));
  EXPECT_FALSE(rt->GetDictionary(Value("'text'")).has_value());
  EXPECT_FALSE(rt->GetDictionary(Value("null")).has_value());
  EXPECT_TRUE(rt->GetDictionary(Value("{}"))->empty());
  EXPECT_EQ(ErrorOf([&] { rt->GetDictionary(Value("{ a: {} }")); }),
            "Exception: [quick_class] Zero pointer exception. (classId: 0)");
  // A property getter that raises reaches the caller as JsException, whereas a raising array
  // element is only logged and left at its default.
  EXPECT_EQ(ErrorOf([&] { rt->GetDictionary(Value("{ get a() { throw new TypeError('no a'); } }")); })
                .rfind("JsException: TypeError: no a", 0),
            0u);

  // Typed maps: each value by its type.
  EXPECT_EQ((Get<std::map<std::string, int32_t>>("{ b: 2, a: 1 }")), (std::map<std::string, int32_t>{{"a", 1}, {"b", 2}}));
  EXPECT_EQ((Get<std::unordered_map<std::string, Vector3>>("{ p: new MarshalTest.Vector3(1, 2, 3) }")),
            (std::unordered_map<std::string, Vector3>{{"p", Vector3(1, 2, 3)}}));
  EXPECT_TRUE((Get<std::map<std::string, int32_t>>("null")).empty());
  // Map values are converted like single values, not stored like array elements: 'x' is not a
  // number and gives 0, and 1.5 is cut to 1, where a vector of int32_t would refuse both.
  EXPECT_EQ((Get<std::map<std::string, int32_t>>("{ a: 'x', b: 1.5 }")),
            (std::map<std::string, int32_t>{{"a", 0}, {"b", 1}}));
  EXPECT_EQ((Fails<std::map<std::string, Ref<Animal>>>("{ a: {} }")),
            "Exception: [quick_class] Zero pointer exception. (classId: 0)");
}

// The host reads a script value no deeper than the host type asks for: a value nested 70,000 deep is read one or
// two levels down, and what lies below is no value of the element type asked for.
TEST_F(GetValueTest, DeepValuesAreReadNoDeeperThanTheTypeAsks) {
  Run("var deep = []; for (var i = 0; i < 70000; i++) deep = [deep];"
      "var deepObject = {}; for (var i = 0; i < 70000; i++) deepObject = { a: deepObject };");
  const std::string zero = "Exception: [quick_class] Zero pointer exception. (classId: 0)";
  EXPECT_EQ(Fails<Any>("deep"), zero);
  EXPECT_EQ(Fails<std::optional<std::string>>("deep"), zero);
  EXPECT_EQ(Fails<std::vector<Any>>("deep"), zero);
  // The outer two levels are read as vectors; the elements of the second are arrays where int32_t
  // is asked for, and an array has no host record, hence class id 0.
  EXPECT_EQ(Fails<std::vector<std::vector<int32_t>>>("deep"), zero);
  EXPECT_EQ((Fails<std::map<std::string, Any>>("deepObject")), zero);
  EXPECT_EQ((Fails<std::map<std::string, std::map<std::string, int32_t>>>("deepObject")), zero);
  EXPECT_EQ(ErrorOf([&] { rt->GetDictionary(Value("deepObject")); }), zero);
  // The handle wraps the value without descending into it. The outermost array has a single
  // element, so its only name is "0".
  EXPECT_EQ(Get<Ref<JsObject>>("deep")->GetPropertyNames(), (std::vector<std::string>{"0"}));
}

}  // namespace
}  // namespace MarshalTest
