// Host values to script values: numbers, text, host objects with their one script object each, structs,
// collections and maps.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <optional>
#include <unordered_map>

#include "MarshalFixture.h"
#include "host/handles/JsFunction.h"
#include "host/handles/JsObject.h"
#include "platform/system/Collections.h"
#include "platform/system/Exception.h"
#include "platform/system/JsonDepth.h"

namespace MarshalTest {
namespace {

using Quick::JsFunction;
using Quick::JsObject;
using System::Any;
using System::MakeBox;
using System::MakeRef;

// Turns host values into script values with rt->NewJsValue and checks the result from script code,
// by engine tag or by object pointer. Show and TagOf look at one value and let it go, while
// SetGlobal keeps a value alive under a name so that later expressions can compare identities.
// Many tests depend on that: equal host values meet in one script object only while the earlier
// one is still alive, and Cache().Count() tells how many such objects there are. The failure tests
// first empty the binding registry and then expect the error text. The last ones cover "__proto__"
// keys and the nesting limit.
class NewJsValueTest : public MarshalFixture {
protected:
  // In the expression, $ stands for the converted value, and the default "$" gives the value's own
  // text. With takes over the reference it is given, so callers have nothing to release.
  template <class T>
  std::optional<std::string> Show(const T& value, const std::string& expression = "$") {
    return With(rt->NewJsValue(value), expression);
  }
  // The engine tag of the value made for it.
  template <class T>
  Quick::JSTag TagOf(const T& value) {
    // Owned releases the value at the end of the call; the tag is read before that and returned as
    // a plain copy.
    Owned v(ctx, rt->NewJsValue(value));
    return v.get().Tag();
  }
  // Which sample class's prototype the value has: Vector3, Animal, Cat, the root class (Object) or none.
  std::string ClassOf(const std::string& what) {
    // The global needs a reference of its own, so the prototype is duplicated and the binding
    // keeps the one it holds.
    SetGlobal("RootProto", QuickJs::JS_DupValue(ctx, B().object.prototype()));
    // Only the direct prototype is compared, so a cat gives 'Cat' although Animal's prototype is
    // further up its chain. An object with no prototype gives 'object' in lower case, since typeof
    // null is "object", and so can't be mistaken for the root class.
    return EvalText("(function (p) { return p === MarshalTest.Vector3.prototype ? 'Vector3' : p === "
                    "MarshalTest.Animal.prototype ? 'Animal' : p === MarshalTest.Cat.prototype ? 'Cat' : p === "
                    "RootProto ? 'Object' : typeof p; })(Object.getPrototypeOf(" + what + "))")
        .value_or("?");
  }
};

TEST_F(NewJsValueTest, NumbersCrossByTheirWidth) {
  EXPECT_EQ(TagOf(int32_t{5}), Quick::JSTag::Int);
  EXPECT_EQ(TagOf(Mode::On), Quick::JSTag::Int);
  EXPECT_EQ(Show(Mode::On), "7");
  // A 64-bit integer becomes a double even when, like 5, it would fit the engine's 32-bit integer
  // form.
  EXPECT_EQ(TagOf(int64_t{5}), Quick::JSTag::Float64);
  EXPECT_EQ(Show(int64_t{5}), "5");
  // 2^53 + 1 is 9007199254740993, which a double can't hold; it rounds to the even neighbour
  // 9007199254740992.
  EXPECT_EQ(Show((int64_t{1} << 53) + 1), "9007199254740992");
  EXPECT_EQ(TagOf(static_cast<long long>(5)), Quick::JSTag::Float64);
  // The float is widened to a double unchanged, so the script shows the float's real value, not
  // 0.1 as for the double below.
  EXPECT_EQ(Show(0.1f), "0.10000000149011612");
  EXPECT_EQ(Show(0.1), "0.1");
  EXPECT_EQ(TagOf(1.0f), Quick::JSTag::Float64);
  // The strict comparison also rules out the numbers 1 and 0, which would print differently but
  // pass a loose test.
  EXPECT_EQ(Show(true, "$ === true"), "true");
  EXPECT_EQ(Show(false, "$ === false"), "true");
  // A UTF-16 unit crosses as a string of length 1, not as its character code.
  EXPECT_EQ(Show(char16_t{u'\u00e9'}, "typeof $ + $.length + $"), "string1\u00e9");
}

TEST_F(NewJsValueTest, NumbersWithoutAScriptFormAreObjectsOfTheRootClass) {
  SetGlobal("u32", rt->NewJsValue(uint32_t{5}));
  SetGlobal("again", rt->NewJsValue(uint32_t{5}));
  SetGlobal("u8", rt->NewJsValue(uint8_t{5}));
  SetGlobal("u64", rt->NewJsValue(uint64_t{5}));
  SetGlobal("i16", rt->NewJsValue(int16_t{5}));
  for (const char* name : {"u32", "u8", "u64", "i16"}) EXPECT_EQ(ClassOf(name), "Object") << name;
  EXPECT_EQ(EvalText("u32 === again"), "true");
  // The type is part of the identity: a 5 of another width is another object, although the numbers
  // are equal.
  EXPECT_EQ(EvalText("u32 === u64 || u32 === u8"), "false");
  // Held as a root-object-typed value, the same.
  Owned fromAny(ctx, rt->NewJsValue(Any(uint32_t{5})));
  Owned u32(ctx, Eval("u32"));
  EXPECT_EQ(fromAny.get().pointer(), u32.get().pointer());
  // Four entries for six crossings: u32, again and fromAny share one, and u8, u64 and i16 have one
  // each.
  EXPECT_EQ(Cache().Count(), 4u);
}

TEST_F(NewJsValueTest, TextAndNone) {
  // The host string has three bytes in UTF-8, while the script counts two characters.
  EXPECT_EQ(Show(std::string("h\u00e9"), "typeof $ + $.length + $"), "string2h\u00e9");
  // A missing string is strictly null, neither undefined nor the empty string.
  EXPECT_EQ(Show(std::optional<std::string>(), "$ === null"), "true");
  EXPECT_EQ(Show(std::string_view("view")), "view");
  EXPECT_EQ(Show("literal"), "literal");
  EXPECT_EQ(Show(Ref<Animal>(), "$ === null"), "true");
  EXPECT_EQ(Show(static_cast<Animal*>(nullptr), "$ === null"), "true");
  EXPECT_EQ(Show(Any(), "$ === null"), "true");
  EXPECT_EQ(Show(Ref<JsFunction>(), "$ === null"), "true");
  // Bytes are text read as UTF-8.
  EXPECT_EQ(Show(std::vector<uint8_t>{'a', 0xC3, 0xA9}, "typeof $ + $.length + $"), "string2a\u00e9");
  // An empty byte list is still text, so it gives '' and not null.
  EXPECT_EQ(Show(std::vector<uint8_t>{}, "$ === ''"), "true");
}

TEST_F(NewJsValueTest, OneScriptObjectPerHostObject) {
  auto rex = MakeRef<Animal>("rex");
  // The same animal crosses under five static types: its own reference, a root-object reference,
  // an Any and a raw pointer, with the first one repeated. Identity must follow the object and not
  // the type it is held by.
  SetGlobal("a", rt->NewJsValue(rex));
  SetGlobal("b", rt->NewJsValue(rex));
  SetGlobal("c", rt->NewJsValue(Ref<System::Object>(rex)));
  SetGlobal("d", rt->NewJsValue(Any(rex)));
  SetGlobal("e", rt->NewJsValue(rex.get()));
  EXPECT_EQ(EvalText("a === b && b === c && c === d && d === e"), "true");
  // GetThis sends the host object through the conversion once more, from inside a script call, and
  // must find the same script object.
  EXPECT_EQ(EvalText("a.GetThis() === a"), "true");
  EXPECT_EQ(Cache().Count(), 1u);
  // A cat is its own class's object, a stone (no binding of its own) one of the root class.
  SetGlobal("cat", rt->NewJsValue(MakeRef<Cat>()));
  SetGlobal("stone", rt->NewJsValue(MakeRef<Stone>()));
  EXPECT_EQ(EvalText("cat instanceof MarshalTest.Cat && cat instanceof MarshalTest.Animal"), "true");
  EXPECT_EQ(ClassOf("stone"), "Object");
  // Objects that compare by value share one script object.
  SetGlobal("m1", rt->NewJsValue(MakeRef<Money>(3)));
  // This is a second host object, equal to the first; m1 is still held by its global, so its entry
  // is there to be found.
  SetGlobal("m2", rt->NewJsValue(MakeRef<Money>(3)));
  EXPECT_EQ(EvalText("m1 === m2"), "true");
}

TEST_F(NewJsValueTest, EqualStructsShareOneFrozenObject) {
  Vector3 v(1, 2, 3);
  SetGlobal("a", rt->NewJsValue(v));
  SetGlobal("b", rt->NewJsValue(Vector3(1, 2, 3)));
  SetGlobal("c", rt->NewJsValue(Any(Vector3(1, 2, 3))));
  // Passed by value, in an Any or in a box, the struct has the same type and fields and so the
  // same key.
  SetGlobal("d", rt->NewJsValue(Ref<System::Object>(MakeBox(Vector3(1, 2, 3)))));
  EXPECT_EQ(EvalText("a === b && b === c && c === d"), "true");
  EXPECT_EQ(ClassOf("a"), "Vector3");
  // -0 and +0, and every NaN, are one value.
  SetGlobal("z1", rt->NewJsValue(Vector3(0.0f, std::nanf(""), 0)));
  SetGlobal("z2", rt->NewJsValue(Vector3(-0.0f, -std::nanf("1"), 0)));
  EXPECT_EQ(EvalText("z1 === z2"), "true");
  // The copy was made when the object was: changing the host value makes another object.
  v.x = 9;
  // The key is now (9, 2, 3), which matches no entry, so a new object is made while a keeps its 1.
  SetGlobal("changed", rt->NewJsValue(v));
  EXPECT_EQ(EvalText("changed === a"), "false");
  EXPECT_EQ(EvalText("a.x + ',' + changed.x"), "1,9");
  // Scripts may add properties; the copy does not change.
  Run("a.x2 = 5;");
  Owned a(ctx, Eval("a"));
  // The added x2 exists on the script object alone; reading the struct back gives the host copy,
  // untouched.
  EXPECT_EQ(rt->GetValue<Vector3>(a), Vector3(1, 2, 3));
  // A struct without a binding: the root class, holding its copy.
  auto rex = MakeRef<Animal>("rex");
  SetGlobal("h", rt->NewJsValue(Holder{rex}));
  EXPECT_EQ(ClassOf("h"), "Object");
  Owned h(ctx, Eval("h"));
  // The copy of the struct holds a reference to the same animal, so reading it back gives rex
  // itself.
  EXPECT_EQ(rt->GetValue<Holder>(h).animal, rex);
}

TEST_F(NewJsValueTest, StructsAreLookedUpWithoutBeingBoxed) {
  SetGlobal("a", rt->NewJsValue(Vector3(1, 2, 3)));
  Vector3 same(1, 2, 3);
  JSValue cached;
  // The lookup takes the plain struct and finds the entry made from a temporary that is already
  // gone. It has to succeed here, because cached is read next.
  ASSERT_TRUE(Cache().TryGetValue(same, cached));
  {
    // The block ends this extra reference before the global is cleared. If it lived on, the object
    // would survive Collect and its entry would stay in the cache.
    Owned a(ctx, Eval("a"));
    EXPECT_EQ(cached.pointer(), a.get().pointer());
  }
  Run("a = null;");
  Collect();
  // Collecting the script object takes its cache entry away too, so an equal struct finds nothing.
  EXPECT_FALSE(Cache().TryGetValue(same, cached));
  EXPECT_EQ(Cache().Count(), 0u);
}

TEST_F(NewJsValueTest, ScriptValuesComeBackAsThemselves) {
  Owned obj(ctx, Eval("({ k: 1 })"));
  {
    // The result carries a reference of its own. If it didn't, the end of this block would use up
    // the one obj holds, and the read of $.k below would hit a freed object.
    Owned again(ctx, rt->NewJsValue(obj.get()));
    EXPECT_EQ(again.get().pointer(), obj.get().pointer());
  }
  // The caller's reference is still good.
  EXPECT_EQ(With(QuickJs::JS_DupValue(ctx, obj), "$.k"), "1");
  Ref<JsObject> handle = MakeRef<JsObject>(ctx, obj);
  // A handle to a script object is unwrapped to that object, not wrapped as a host object; the
  // same holds when it sits in an Any or behind a root-object reference.
  Owned viaHandle(ctx, rt->NewJsValue(handle));
  EXPECT_EQ(viaHandle.get().pointer(), obj.get().pointer());
  Owned viaAny(ctx, rt->NewJsValue(Any::ScriptValue(handle)));
  EXPECT_EQ(viaAny.get().pointer(), obj.get().pointer());
  Owned viaObject(ctx, rt->NewJsValue(Ref<System::Object>(handle)));
  EXPECT_EQ(viaObject.get().pointer(), obj.get().pointer());
}

TEST_F(NewJsValueTest, TypesWithoutABindingHaveNoBindingInfo) {
  // Without the root binding nothing is bound.
  for (TestBinding* b : B().All()) b->Release(ctx);
  // The bindings let go of what they hold in this context before the registry forgets them.
  // Afterwards even the root class, which otherwise takes types without a binding, can't be found.
  Quick::JsBindingRegistry::Reset();
  EXPECT_EQ(ErrorOf([&] { rt->NewJsValue(MakeRef<Stone>()); }),
            "Exception: Can not found the binding info: MarshalTest.Stone");
  EXPECT_EQ(ErrorOf([&] { rt->NewJsValue(uint32_t{5}); }), "Exception: Can not found the binding info: System.UInt32");
  EXPECT_EQ(ErrorOf([&] { rt->NewJsValue(Vector3()); }),
            "Exception: Can not found the binding info: HalvaneEngine.Vector3");
  // The three failed conversions left no entry behind.
  EXPECT_EQ(Cache().Count(), 0u);
}

TEST_F(NewJsValueTest, EnumerationsHeldAsRootObjects) {
  EXPECT_EQ(Show(Any(Mode::On)), "7");
  // The enum value is checked against 32 bits instead of being cut: the low 32 bits of 2^40 are
  // all zero, so a cut would silently give 0.
  EXPECT_EQ(ErrorOf([&] { rt->NewJsValue(Any::Enum(System::TypeOf<Mode>(), int64_t{1} << 40)); }),
            "OverflowException: Arithmetic operation resulted in an overflow.");
}

TEST_F(NewJsValueTest, Collections) {
  EXPECT_EQ(Show(std::vector<std::string>{"a", "b"}, "Array.isArray($) + JSON.stringify($)"), "true[\"a\",\"b\"]");
  EXPECT_EQ(Show(std::vector<int32_t>{1, 2}, "JSON.stringify($)"), "[1,2]");
  EXPECT_EQ(Show(std::vector<float>{0.5f, 0.1f}, "$[1]"), "0.10000000149011612");
  EXPECT_EQ(Show(std::vector<int32_t>{}, "Array.isArray($) && $.length === 0"), "true");
  // A missing element keeps its place as null, so the length stays 2.
  EXPECT_EQ(Show(std::vector<std::optional<std::string>>{"a", std::nullopt}, "$.length + ':' + ($[1] === null)"),
            "2:true");
  EXPECT_EQ(Show(std::vector<Ref<Animal>>{MakeRef<Animal>("x"), nullptr}, "$[0].name + ':' + ($[1] === null)"),
            "x:true");
  // Elements go through the same cache as single values, so two equal structs in one list are one
  // script object.
  EXPECT_EQ(Show(std::vector<Vector3>{Vector3(1, 2, 3), Vector3(1, 2, 3)},
                 "($[0] instanceof MarshalTest.Vector3) + ':' + ($[0] === $[1])"),
            "true:true");
  EXPECT_EQ(Show(std::vector<std::vector<int32_t>>{{1}, {2, 3}}, "JSON.stringify($)"), "[[1],[2,3]]");
  // std::vector<bool> hands out proxy objects instead of bool references; the elements must still
  // arrive as booleans.
  EXPECT_EQ(Show(std::vector<bool>{true, false}, "JSON.stringify($)"), "[true,false]");
  EXPECT_EQ(Show(std::vector<Any>{Any(1), Any("a"), Any(), Any(2.5)}, "JSON.stringify($)"), "[1,\"a\",null,2.5]");
  EXPECT_EQ(Show(std::deque<int32_t>{3, 4}, "JSON.stringify($)"), "[3,4]");
  EXPECT_EQ(Show(std::list<std::string>{"q"}, "JSON.stringify($)"), "[\"q\"]");
  // Elements without a script number form are objects, each value one object.
  EXPECT_EQ(Show(std::vector<uint32_t>{7, 7}, "typeof $[0] + ($[0] === $[1])"), "objecttrue");
}

TEST_F(NewJsValueTest, Maps) {
  // std::map walks its keys in order, so "a" comes before "b" whatever the order of the
  // initializer. The && gives the JSON text only if the prototype test holds.
  EXPECT_EQ(Show(std::map<std::string, int32_t>{{"b", 2}, {"a", 1}},
                 "Object.getPrototypeOf($) === Object.prototype && JSON.stringify($)"),
            "{\"a\":1,\"b\":2}");
  // Integer keys become property names, so $[1] finds "1"; adding ':' to the key list joins the
  // names with a comma.
  EXPECT_EQ(Show(std::map<int32_t, Vector3>{{1, Vector3(1, 2, 3)}, {2, Vector3()}},
                 "Object.keys($) + ':' + ($[1] instanceof MarshalTest.Vector3)"),
            "1,2:true");
  EXPECT_EQ(Show(std::map<std::string, std::vector<int32_t>>{{"l", {1}}}, "JSON.stringify($)"), "{\"l\":[1]}");
  EXPECT_EQ(Show(std::unordered_map<std::string, std::string>{}, "JSON.stringify($)"), "{}");
  EXPECT_EQ(Show(std::vector<std::map<std::string, int32_t>>{{{"k", 1}}}, "JSON.stringify($)"), "[{\"k\":1}]");
  // Keys by their text: two keys with one text give one property, the later entry's.
  EXPECT_EQ(Show(std::map<Mode, int32_t>{{Mode::Off, 1}, {Mode::On, 2}}, "JSON.stringify($)"), "{\"0\":1,\"7\":2}");
  EXPECT_EQ(Show(std::map<int64_t, int32_t>{{1, 1}, {2, 2}}, "JSON.stringify($)"), "{\"1\":1,\"2\":2}");
}

TEST_F(NewJsValueTest, AFailingItemReleasesThePartlyBuiltCollection) {
  for (TestBinding* b : B().All()) b->Release(ctx);
  Quick::JsBindingRegistry::Reset();
  // The null element converts first, so the array already has an item when the stone fails.
  EXPECT_EQ(ErrorOf([&] { rt->NewJsValue(std::vector<Ref<Stone>>{nullptr, MakeRef<Stone>()}); }),
            "Exception: Can not found the binding info: MarshalTest.Stone");
  EXPECT_EQ(ErrorOf([&] {
              // Key order puts "a" first: its string is already in the object when "b" fails.
              rt->NewJsValue(std::map<std::string, Any>{{"a", Any("x")}, {"b", Any(MakeRef<Stone>())}});
            }),
            "Exception: Can not found the binding info: MarshalTest.Stone");
  // The fixture's teardown finds no leaked array or object.
}

// Decoded JSON (string maps and object lists) and host maps become objects whose keys are own properties,
// as JSON.parse makes them: a key "__proto__" is data and never changes what the object inherits.
TEST_F(NewJsValueTest, AProtoKeyIsAnOwnPropertyNotThePrototype) {
  using System::Collections::Generic::StringMap;
  // If "__proto__" were set by plain assignment, this map would become the prototype and
  // $.polluted would read 1.
  auto polluting = MakeRef<StringMap>();
  polluting->Set("polluted", Any(int32_t{1}));
  auto decoded = MakeRef<StringMap>();
  decoded->Set("__proto__", Any(polluting));
  auto nulled = MakeRef<StringMap>();
  nulled->Set("__proto__", Any());
  decoded->Set("inner", Any(nulled));
  // join writes null and undefined as empty text. So $.polluted is the empty second part, the
  // inner null the empty sixth, and ({}).polluted the empty last one, which shows that
  // Object.prototype gained nothing.
  const std::string shape =
      "[Object.getPrototypeOf($) === Object.prototype, $.polluted, Object.keys($).join(), $.__proto__.polluted, "
      "Object.getPrototypeOf($.inner) === Object.prototype, $.inner.__proto__, ({}).polluted].join('|')";
  EXPECT_EQ(Show(Any(decoded), shape), "true||__proto__,inner|1|true||");
  std::map<std::string, int32_t> map{{"__proto__", 5}};
  // A plain assignment of a number to __proto__ is ignored by the engine, so the 5 would be lost;
  // here it must be readable as data.
  EXPECT_EQ(Show(map, "Object.getPrototypeOf($) === Object.prototype && $.__proto__ === 5"), "true");
}

TEST_F(NewJsValueTest, ListsAndMapsNestedPastTheLimitFailToConvert) {
  using System::Collections::Generic::ObjectList;
  using System::Collections::Generic::StringMap;
  // Builds exactly depth containers, starting from an empty list and wrapping it in a map for odd
  // i and in a list for even i. For nest(3) that is [], then {"a":[]}, then [{"a":[]}].
  auto nest = [](size_t depth) {
    Ref<System::Object> inner = MakeRef<ObjectList>();
    for (size_t i = 1; i < depth; ++i) {
      if (i % 2 == 0) {
        inner = MakeRef<ObjectList>(std::vector<Any>{Any(inner)});
      } else {
        auto map = MakeRef<StringMap>();
        map->Set("a", Any(inner));
        inner = map;
      }
    }
    return Any(inner);
  };
  // The limit itself is still allowed; one level more, as tried next, fails.
  EXPECT_EQ(Show(nest(System::kMaxJsonDepth), "typeof $"), "object");
  try {
    Owned v(ctx, rt->NewJsValue(nest(System::kMaxJsonDepth + 1)));
    FAIL() << "converted";
  } catch (const System::InvalidOperationException& e) {
    EXPECT_EQ(e.Message(), "The value is nested deeper than 256 levels of lists and maps");
  }
  // The guard unwinds with the error: a shallow value converts as before on the same thread.
  EXPECT_EQ(Show(nest(3), "JSON.stringify($)"), "[{\"a\":[]}]");
}

}  // namespace
}  // namespace MarshalTest
